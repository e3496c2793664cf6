// libFuzzer target for the INI reader behind the language files: arbitrary
// bytes as a language file, looked up the way the interface does (section
// "LAN", decimal keys, the 259-character cut) and with names taken from the
// input itself. Every text that comes back must be valid UTF-8 of at most
// 259 code points, and the index of a file must answer as the plain lookup.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "platform/IniFile.h"
#include "platform/Localization.h"
#include "platform/Text.h"

namespace {

size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

bool ValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

void CheckText(const std::string& text) {
  if (!ValidUtf8(text) || CodePoints(text) > zq::kProfileBufferChars - 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    const std::string f = zq::fuzz::ScratchFolder("lan_fuzzer");
    std::filesystem::create_directories(f + "language");
    setenv("ZQ_PROGRAM_FOLDER", f.c_str(), 1);
    zq::SetCurrentLanguageId(zq::kLanguageEnglish);
    return f;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Section and key names as the input spells them, from its first line.
  const size_t eol = bytes.find('\n');
  const std::string_view first = bytes.substr(0, std::min<size_t>(eol, 64));
  const size_t eq = first.find('=');
  // The index the language texts are read through must answer exactly as the plain lookup.
  const zq::IniIndex index(bytes);
  auto same = [&](std::string_view section, std::string_view key) {
    if (index.Find(section, key) != zq::FindIniValue(bytes, section, key)) std::abort();
  };
  same(first, first);
  if (eq != std::string_view::npos) same(first.substr(0, eq), first.substr(eq + 1));
  for (const char* key : {"0", "1", "51", "210", "676"}) same(zq::kLanSection, key);

  if (!zq::fuzz::WriteScratchFile(zq::LanguageFilePath(zq::kLanguageEnglish), bytes)) return 0;
  for (int key : {0, 1, 51, 210, 676}) CheckText(zq::LoadLanText(zq::kLanSection, key));
  CheckText(zq::ReadProfileString(zq::LanguageFilePath(zq::kLanguageEnglish), first, "1"));
  (void)zq::LocalizeDefaultName(std::string(first));
  return 0;
}
