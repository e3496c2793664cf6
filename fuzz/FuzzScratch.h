#pragma once
// A scratch folder per fuzzing process, in memory where possible: targets
// that read files write each input there first, and a file on disk that is
// rewritten for every input would make the disk most of the cost.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace zq::fuzz {

// "<base>/<name>_<pid>/", created on first use.
inline std::string ScratchFolder(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  const std::filesystem::path folder = base / (name + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder, ec);
  return folder.string() + "/";
}

inline bool WriteScratchFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace zq::fuzz
