#include "platform/IniFile.h"

#include <fstream>
#include <iterator>
#include <unordered_set>

#include "platform/Text.h"

namespace zq {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Files written by Windows editors are often UTF-16 with a BOM; convert them
// so the scanner below sees UTF-8 in every case.
std::string ToUtf8Text(std::string_view bytes) {
  auto has = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
  if (has("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  const bool le = has("\xFF\xFE");
  const bool be = has("\xFE\xFF");
  if (!le && !be) return std::string(bytes);
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[le ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(bytes[le ? i + 1 : i]);
    units.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  return Utf16ToUtf8(units);
}

// A section header or a key line of INI text: names and values trimmed, a value's matching
// quotes removed, and a key line without '=' read as a key with an empty value.
struct IniLine {
  bool section = false;
  std::string_view name;
  std::string_view value;
};

// Calls `visit` with every header and key line in order, skipping blanks and comments, until it
// returns false. Both lookups read the text through this, so they cannot differ on what a line is.
template <class Visit>
void ScanIni(std::string_view text, Visit&& visit) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;
    IniLine parsed;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      parsed.section = true;
      parsed.name = Trim(
          line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else {
      const size_t eq = line.find('=');
      parsed.name = Trim(line.substr(0, eq));
      if (eq != std::string_view::npos) {
        std::string_view value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
          value = value.substr(1, value.size() - 2);
        }
        parsed.value = value;
      }
    }
    if (!visit(parsed)) return;
  }
}

std::optional<std::string> FindInUtf8(std::string_view text, std::string_view section,
                                      std::string_view key) {
  const std::string_view want_section = Trim(section);
  const std::string_view want_key = Trim(key);
  bool in_section = false;
  std::optional<std::string> found;
  ScanIni(text, [&](const IniLine& line) {
    if (line.section) {
      // Only the first section of a name counts: once it has ended, a later
      // section of the same name is not searched.
      if (in_section) return false;
      in_section = EqualsNoCase(line.name, want_section);
      return true;
    }
    if (!in_section || !EqualsNoCase(line.name, want_key)) return true;
    found = std::string(line.value);
    return false;
  });
  return found;
}

std::string IndexKey(std::string_view section, std::string_view key) {
  return ToLowerAscii(Trim(section)) + '\n' + ToLowerAscii(Trim(key));
}

}  // namespace

IniIndex::IniIndex(std::string_view text) {
  // FindInUtf8's reading, once for every key: only the first section of a name counts, and in
  // it the first line of a key.
  const std::string utf8 = ToUtf8Text(text);
  std::unordered_set<std::string> seen_sections;
  std::string section;
  bool counting = false;
  ScanIni(utf8, [&](const IniLine& line) {
    if (line.section) {
      section = ToLowerAscii(line.name);
      counting = seen_sections.insert(section).second;
    } else if (counting) {
      values_.emplace(section + '\n' + ToLowerAscii(line.name), std::string(line.value));
    }
    return true;
  });
}

std::optional<std::string> IniIndex::Find(std::string_view section, std::string_view key) const {
  auto it = values_.find(IndexKey(section, key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  const std::string utf8 = ToUtf8Text(text);
  return FindInUtf8(utf8, section, key);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, size_t max_bytes) {
  bytes.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char buf[8192];
  while (in) {
    in.read(buf, sizeof(buf));
    const auto got = static_cast<size_t>(in.gcount());
    if (bytes.size() + got > max_bytes) {
      bytes.clear();
      return false;
    }
    bytes.append(buf, got);
  }
  return !in.bad();
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, size_t buffer_chars) {
  if (buffer_chars == 0) return {};
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return {};
  const std::optional<std::string> value = FindIniValue(bytes, section, key);
  if (!value) return {};
  return CutProfileValue(*value, buffer_chars);
}

std::string CutProfileValue(std::string_view value, size_t buffer_chars) {
  // Re-encode while cutting: a stray invalid byte in the file becomes U+FFFD
  // instead of reaching the interface as broken UTF-8.
  std::string out;
  out.reserve(value.size());
  size_t at = 0;
  for (size_t n = 0; n + 1 < buffer_chars && at < value.size(); ++n) {
    const char32_t cp = DecodeUtf8(value, at);
    if (cp == 0) break;  // the caller's text ends at a NUL, as a C string would
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace zq
