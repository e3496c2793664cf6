#include "sim/UsbFrameBus.h"

#include <cstdlib>
#include <cstring>
#include <thread>

namespace zq::sim {
namespace {

class FramedConnection final : public HidConnection {
 public:
  FramedConnection(UsbFrameBus& bus, std::unique_ptr<HidConnection> inner)
      : bus_(bus), inner_(std::move(inner)) {}

  // The request leaves in the next frame.
  int Write(const uint8_t* data, size_t length) override {
    bus_.Cross();
    return inner_->Write(data, length);
  }
  // The mouse has its reply at once; the host collects it in the frame after. A read that
  // finds nothing cost no frame of ours: its timeout is the mouse's silence.
  int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) override {
    const int n = inner_->ReadTimeout(data, length, timeout_ms);
    if (n > 0) bus_.Cross();
    return n;
  }
  // Feature reports go over the control endpoint, one frame for each stage that carries data.
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    bus_.Cross();
    return inner_->SendFeatureReport(data, length);
  }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    bus_.Cross();
    return inner_->GetFeatureReport(data, length);
  }
  std::string ProductString() override { return inner_->ProductString(); }
  std::string ManufacturerString() override { return inner_->ManufacturerString(); }
  void Close() override { inner_->Close(); }

 private:
  UsbFrameBus& bus_;
  std::unique_ptr<HidConnection> inner_;
};

}  // namespace

UsbFrameBus::UsbFrameBus(std::shared_ptr<SimBackend> inner, BusTiming timing, FrameWait wait)
    : inner_(std::move(inner)),
      timing_(timing),
      wait_(std::move(wait)),
      epoch_(std::chrono::steady_clock::now()) {
  if (!wait_) {
    wait_ = [this](std::chrono::microseconds extra) {
      // Sleeping until an absolute boundary keeps a run of reports on the frame grid instead of
      // adding each sleep's overshoot to the next.
      const auto now = std::chrono::steady_clock::now();
      const auto frames = (now - epoch_) / timing_.frame + 1;
      std::this_thread::sleep_until(epoch_ + frames * timing_.frame + extra);
    };
  }
}

std::vector<HidDeviceInfo> UsbFrameBus::Enumerate() { return inner_->Enumerate(); }

std::unique_ptr<HidConnection> UsbFrameBus::Open(const std::string& path) {
  std::unique_ptr<HidConnection> connection = inner_->Open(path);
  if (!connection) return nullptr;
  return std::make_unique<FramedConnection>(*this, std::move(connection));
}

void UsbFrameBus::Cross() {
  const SimMode mode = inner_->Mouse().Mode();
  const bool radio = mode == SimMode::Receiver || mode == SimMode::SecondReceiver;
  ++reports_;
  if (observer_) observer_();
  wait_(radio ? timing_.radio : std::chrono::microseconds{0});
}

std::unique_ptr<BusTiming> BusTimingFromEnvironment() {
  const char* on = std::getenv("ZQ_SIM_USB_FRAMES");
  if (on == nullptr || std::strcmp(on, "1") != 0) return nullptr;
  auto timing = std::make_unique<BusTiming>();
  if (const char* radio = std::getenv("ZQ_SIM_RADIO_US")) {
    const long us = std::strtol(radio, nullptr, 10);
    if (us > 0 && us < 1000000) timing->radio = std::chrono::microseconds(us);
  }
  return timing;
}

}  // namespace zq::sim
