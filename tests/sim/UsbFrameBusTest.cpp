// The USB bus model between the host and the simulated mouse: which reports wait for a frame,
// what the radio adds behind the receiver, and how the environment switches it on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "sim/SimBackend.h"
#include "sim/SimulatedMouse.h"
#include "sim/UsbFrameBus.h"

namespace zq::sim {
namespace {

using std::chrono::microseconds;

class UsbFrameBusTest : public ::testing::Test {
 protected:
  UsbFrameBusTest()
      : mouse_(std::make_shared<SimulatedMouse>(clock_)),
        bus_(std::make_shared<SimBackend>(mouse_), BusTiming{microseconds(1000), microseconds(300)},
             [this](microseconds extra) { waits_.push_back(extra.count()); }) {}

  std::unique_ptr<HidConnection> Connect(SimMode mode) {
    mouse_->SetMode(mode);
    mouse_->Plug();
    for (const HidDeviceInfo& info : bus_.Enumerate()) {
      if (info.usage_page >= 0xFF00) return bus_.Open(info.path);
    }
    return nullptr;
  }

  // A battery read; `seal` false leaves a wrong checksum, which the mouse does not answer.
  static std::array<uint8_t, 65> BatteryRead(bool seal = true) {
    std::array<uint8_t, 65> r{};
    r[1] = 0x55;
    r[2] = 0x30;
    r[3] = 0xA5;
    r[5] = 0x2E;
    r[4] = seal ? 0x2E : 0x00;
    return r;
  }

  VirtualClock clock_;
  std::shared_ptr<SimulatedMouse> mouse_;
  std::vector<long> waits_;  // the extra delay of each frame wait, in microseconds
  UsbFrameBus bus_;
};

TEST_F(UsbFrameBusTest, RequestAndReplyEachWaitForAFrameAndTheRadioAddsItsDelay) {
  const struct {
    SimMode mode;
    long extra;
  } cases[] = {{SimMode::Cable, 0}, {SimMode::Receiver, 300}, {SimMode::SecondReceiver, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    waits_.clear();
    auto connection = Connect(c.mode);
    ASSERT_NE(connection, nullptr);
    auto request = BatteryRead();
    ASSERT_EQ(connection->Write(request.data(), request.size()), 65);
    uint8_t reply[65] = {};
    ASSERT_EQ(connection->ReadTimeout(reply, sizeof reply, 1000), 64);
    EXPECT_EQ(reply[0], 0xAA);  // the reply itself passes unchanged
    EXPECT_EQ(reply[1], 0x30);
    EXPECT_EQ(waits_, (std::vector<long>{c.extra, c.extra}));
    mouse_->Unplug();
  }
  EXPECT_EQ(bus_.Reports(), 6u);
}

TEST_F(UsbFrameBusTest, ASilentMouseCostsOnlyTheRequestsFrame) {
  auto connection = Connect(SimMode::Cable);
  ASSERT_NE(connection, nullptr);
  auto request = BatteryRead(false);
  ASSERT_EQ(connection->Write(request.data(), request.size()), 65);
  uint8_t reply[65] = {};
  EXPECT_EQ(connection->ReadTimeout(reply, sizeof reply, 50), 0);
  EXPECT_EQ(waits_.size(), 1u);
  // Gone: the write fails as it does without the bus, after its frame.
  mouse_->Unplug();
  EXPECT_EQ(connection->Write(request.data(), request.size()), -1);
  EXPECT_EQ(connection->ReadTimeout(reply, sizeof reply, 0), -1);
  EXPECT_EQ(waits_.size(), 2u);
}

TEST(UsbFrameBusEnvironment, OffUnlessAskedForAndTheRadioDelayIsTakenOnlyWhenSane) {
  const struct {
    const char* frames;
    const char* radio;
    bool on;
    long radio_us;
  } cases[] = {
      {nullptr, "500", false, 0}, {"0", nullptr, false, 0}, {"1", nullptr, true, 0},
      {"1", "500", true, 500},    {"1", "-3", true, 0},     {"1", "lots", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.frames ? c.frames : "unset") + "/" + (c.radio ? c.radio : "unset"));
    c.frames ? setenv("ZQ_SIM_USB_FRAMES", c.frames, 1) : unsetenv("ZQ_SIM_USB_FRAMES");
    c.radio ? setenv("ZQ_SIM_RADIO_US", c.radio, 1) : unsetenv("ZQ_SIM_RADIO_US");
    const auto timing = BusTimingFromEnvironment();
    ASSERT_EQ(timing != nullptr, c.on);
    if (timing) {
      EXPECT_EQ(timing->frame.count(), 1000);
      EXPECT_EQ(timing->radio.count(), c.radio_us);
    }
  }
  unsetenv("ZQ_SIM_USB_FRAMES");
  unsetenv("ZQ_SIM_RADIO_US");
}

}  // namespace
}  // namespace zq::sim
