#pragma once
// A reader for Windows-style initialisation files with the contract of the
// profile-string function the language files were designed for:
//   - sections "[name]" and keys "key=value", both compared without regard to
//     ASCII case; the first matching section and, in it, the first matching
//     key win;
//   - blanks around names and values are dropped, and a value wrapped in a
//     pair of matching quotes (' or ") loses them;
//   - lines end in LF, CR LF or CR; lines starting with ';' are comments;
//   - the file is UTF-8 with or without BOM (UTF-16 with BOM is accepted too,
//     as the Windows tools write it);
//   - a missing file, section or key reads as an empty text, never an error.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zq {

// The size of the read buffer the program's lookups use, in characters with
// the terminator: a longer value arrives cut to 259 characters.
inline constexpr size_t kProfileBufferChars = 260;

// Looks `key` up in `section` of INI text (raw file bytes, BOM allowed).
// Returns the value uncut, or nullopt when the section or key is missing.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// The same lookup for many keys of one text: the text is read once, and each key is then found
// without going through the text again. Every answer equals FindIniValue's on the same text.
class IniIndex {
 public:
  IniIndex() = default;
  explicit IniIndex(std::string_view text);
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

 private:
  // Section and key names folded to lower case, joined by a newline (no name holds one).
  std::unordered_map<std::string, std::string> values_;
};

// A value as the profile-string lookup returns it: cut to `buffer_chars - 1` code points, made
// valid UTF-8, ended at a NUL.
std::string CutProfileValue(std::string_view value, size_t buffer_chars = kProfileBufferChars);

// Reads a whole file into `bytes`; false when it cannot be read. Files larger
// than `max_bytes` are refused rather than loaded, so a wrong path can never
// pull an enormous file into memory.
bool ReadWholeFile(const std::string& path, std::string& bytes,
                   size_t max_bytes = 16 * 1024 * 1024);

// The profile-string lookup: the value of `key` in `section` of the file at
// `path`, cut to `buffer_chars - 1` code points (and made valid UTF-8). The
// file is read anew at every call, so a changed file is seen at once.
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key,
                              size_t buffer_chars = kProfileBufferChars);

}  // namespace zq
