#pragma once
// A file's bytes, read or written whole, for tests that compare files byte for byte.

#include <fstream>
#include <sstream>
#include <string>

namespace zq::test {

// Empty when the file cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace zq::test
