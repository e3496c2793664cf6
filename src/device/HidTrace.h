#pragma once
// A trace of the HID traffic, for bug reports and for comparing the program with what the
// firmware expects. TracingBackend wraps any backend (hidapi or the simulated mouse) and writes
// one line per report written or read, in the order the calls return:
//
//   12.345 write 00 55 0f a5 ...
//
// milliseconds since the trace started (three decimals), the direction (write, read,
// feature-write, feature-read), then the bytes exactly as passed to or returned by the facility:
// a write starts with its report id, an input report comes without one. A write is traced as it
// was asked for, whatever the facility answered; a read only when it returned bytes (a read that
// timed out or failed has no report to show).
//
// The trace is shared by every connection the backend opens; lines are written whole under a
// lock and flushed at once, so a trace survives a crash of the program.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "device/HidBackend.h"

namespace zq {

// One line of the trace, without its line end.
std::string FormatTraceLine(double milliseconds, std::string_view direction, const uint8_t* data,
                            size_t length);

class HidTrace {
 public:
  // Appends to nothing: Write is a no-op. Use Open to start tracing.
  HidTrace() = default;
  ~HidTrace();
  HidTrace(const HidTrace&) = delete;
  HidTrace& operator=(const HidTrace&) = delete;

  // Creates (or truncates) the file; false with the system's reason in `error` when it cannot.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view direction, const uint8_t* data, size_t length);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class TracingBackend final : public HidBackend {
 public:
  TracingBackend(std::shared_ptr<HidBackend> inner, std::shared_ptr<HidTrace> trace);
  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<HidConnection> Open(const std::string& path) override;

 private:
  std::shared_ptr<HidBackend> inner_;
  std::shared_ptr<HidTrace> trace_;
};

}  // namespace zq
