/*
 * Wraps a HID backend so that every report exchanged through its opened connections is appended,
 * as a timestamped hex line, to a trace file. TracingBackend passes enumeration straight through
 * and wraps each connection Open returns in a TracingConnection, and all of them share one
 * HidTrace. HidTrace serialises writes with a mutex, so lines from several threads never
 * interleave, and stamps each with milliseconds since the file was last opened; until Open
 * succeeds, Write drops everything.
 */
#include "device/HidTrace.h"

#include <cerrno>
#include <cstring>

namespace zq {
namespace {

class TracingConnection final : public HidConnection {
 public:
  TracingConnection(std::unique_ptr<HidConnection> inner, std::shared_ptr<HidTrace> trace)
      : inner_(std::move(inner)), trace_(std::move(trace)) {}

  int Write(const uint8_t* data, size_t length) override {
    // Logged before the call, so a write that then fails still appears in the trace.
    trace_->Write("write", data, length);
    return inner_->Write(data, length);
  }
  int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) override {
    const int got = inner_->ReadTimeout(data, length, timeout_ms);
    // Only bytes actually read are traced; timeouts (0) and errors (-1) leave no line.
    if (got > 0) trace_->Write("read", data, static_cast<size_t>(got));
    return got;
  }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    trace_->Write("feature-write", data, length);
    return inner_->SendFeatureReport(data, length);
  }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    const int got = inner_->GetFeatureReport(data, length);
    if (got > 0) trace_->Write("feature-read", data, static_cast<size_t>(got));
    return got;
  }
  std::string ProductString() override { return inner_->ProductString(); }
  std::string ManufacturerString() override { return inner_->ManufacturerString(); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<HidConnection> inner_;
  std::shared_ptr<HidTrace> trace_;
};

}  // namespace

std::string FormatTraceLine(double milliseconds, std::string_view direction, const uint8_t* data,
                            size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  char stamp[32];
  const int n = std::snprintf(stamp, sizeof(stamp), "%.3f", milliseconds);
  // A failed snprintf yields an empty stamp rather than a negative length. Example: 12.5 ms,
  // "read", bytes AA 01 gives "12.500 read aa 01".
  std::string line(stamp, n > 0 ? static_cast<size_t>(n) : 0);
  line += ' ';
  line += direction;
  line.reserve(line.size() + length * 3);
  for (size_t i = 0; i < length; ++i) {
    line += ' ';
    line += kHex[data[i] >> 4];
    line += kHex[data[i] & 0x0F];
  }
  return line;
}

HidTrace::~HidTrace() {
  if (file_ != nullptr) std::fclose(file_);
}

bool HidTrace::Open(const std::string& path, std::string& error) {
  std::lock_guard lock(mutex_);
  std::FILE* file = std::fopen(path.c_str(), "we");
  if (file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  // The new file is opened before the old one is closed, so a failed reopen keeps tracing to the
  // previous file.
  if (file_ != nullptr) std::fclose(file_);
  file_ = file;
  start_ = std::chrono::steady_clock::now();
  return true;
}

void HidTrace::Write(std::string_view direction, const uint8_t* data, size_t length) {
  std::lock_guard lock(mutex_);
  if (file_ == nullptr) return;
  const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - start_;
  std::string line = FormatTraceLine(since.count(), direction, data, length);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  // Flushed after each line so the trace is complete up to the last report even if the program
  // dies.
  std::fflush(file_);
}

TracingBackend::TracingBackend(std::shared_ptr<HidBackend> inner, std::shared_ptr<HidTrace> trace)
    : inner_(std::move(inner)), trace_(std::move(trace)) {}

std::vector<HidDeviceInfo> TracingBackend::Enumerate() { return inner_->Enumerate(); }

std::unique_ptr<HidConnection> TracingBackend::Open(const std::string& path) {
  std::unique_ptr<HidConnection> connection = inner_->Open(path);
  if (!connection) return nullptr;
  return std::make_unique<TracingConnection>(std::move(connection), trace_);
}

}  // namespace zq
