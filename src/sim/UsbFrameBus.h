#pragma once
// The wire between the host and the simulated mouse, for runs that should cost what an exchange
// with the real mouse costs. On its own the simulated mouse answers the moment a request arrives;
// the real one sits on a full-speed USB interrupt endpoint, where a report in either direction
// travels in the next 1 ms frame, so a request and its reply take two frames. Behind the
// receiver, each report also crosses the radio link, which adds its own delay.
//
// Off by default: the program uses it only when ZQ_SIM_USB_FRAMES=1 (see DeviceLink), and the
// tests keep the instant mouse, whose virtual clock must not see these waits.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "device/HidBackend.h"
#include "sim/SimBackend.h"

namespace zq::sim {

struct BusTiming {
  std::chrono::microseconds frame{1000};
  // Added to each report in either direction while the mouse is behind a receiver.
  std::chrono::microseconds radio{0};
};

class UsbFrameBus final : public HidBackend {
 public:
  // Waits until the next frame boundary, then `extra` longer. The default one sleeps on the
  // steady clock with frames counted from the bus's construction; tests pass their own.
  using FrameWait = std::function<void(std::chrono::microseconds extra)>;

  UsbFrameBus(std::shared_ptr<SimBackend> inner, BusTiming timing = {}, FrameWait wait = {});

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<HidConnection> Open(const std::string& path) override;

  // Reports that crossed the bus (each waited for a frame).
  uint64_t Reports() const { return reports_.load(); }
  const BusTiming& Timing() const { return timing_; }

  // Called before a report crosses the bus: waits for its frame (and the radio hop).
  void Cross();

  // Told of each report as it starts waiting for its frame, on the thread that sends or reads
  // it (a benchmark marks when a task's first exchange begins). Set it before the bus is used.
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  std::shared_ptr<SimBackend> inner_;
  BusTiming timing_;
  FrameWait wait_;
  std::function<void()> observer_;
  std::chrono::steady_clock::time_point epoch_;
  std::atomic<uint64_t> reports_{0};
};

// The timing the environment asks for: ZQ_SIM_USB_FRAMES=1 switches the bus on,
// ZQ_SIM_RADIO_US the receiver's delay per report (microseconds). Null when off.
std::unique_ptr<BusTiming> BusTimingFromEnvironment();

}  // namespace zq::sim
