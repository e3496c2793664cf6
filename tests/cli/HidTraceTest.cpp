// The HID trace: one line per report, in order, with the bytes exactly as they crossed the
// facility, and nothing for a read that brought nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "../platform/TempDir.h"
#include "device/HidTrace.h"

namespace zq {
namespace {

// A device that answers every read with two bytes, then times out.
class TwoByteConnection final : public HidConnection {
 public:
  int Write(const uint8_t*, size_t length) override { return static_cast<int>(length); }
  // The first read fills two bytes and later reads return 0, which gives the trace one line with
  // data and one empty read.
  int ReadTimeout(uint8_t* data, size_t, int) override {
    if (reads_++ > 0) return 0;
    data[0] = 0xAA;
    data[1] = 0x0F;
    return 2;
  }
  int SendFeatureReport(const uint8_t*, size_t) override { return -1; }
  // Sets only byte 1 and reports three bytes, so the trace shows 51 (the caller's byte), 01 and 00
  // (from the zeroed buffer).
  int GetFeatureReport(uint8_t* data, size_t) override {
    data[1] = 0x01;
    return 3;
  }
  std::string ProductString() override { return {}; }
  std::string ManufacturerString() override { return {}; }
  void Close() override {}

 private:
  int reads_ = 0;
};

class OneDevice final : public HidBackend {
 public:
  std::vector<HidDeviceInfo> Enumerate() override { return {HidDeviceInfo{"dev", 1, 2}}; }
  std::unique_ptr<HidConnection> Open(const std::string& path) override {
    // Only "dev" opens; any other path returns nullptr, and the tracing wrapper must pass that
    // through.
    if (path != "dev") return nullptr;
    return std::make_unique<TwoByteConnection>();
  }
};

TEST(HidTrace, EveryReportInOrderAsPassedAndReturned) {
  test::TempDir tmp;
  auto trace = std::make_shared<HidTrace>();
  std::string error;
  ASSERT_TRUE(trace->Open(tmp / "t.log", error)) << error;
  TracingBackend backend(std::make_shared<OneDevice>(), trace);
  EXPECT_EQ(backend.Open("other"), nullptr);
  auto device = backend.Open("dev");
  ASSERT_NE(device, nullptr);

  const uint8_t out[] = {0x00, 0x55, 0x0F, 0xA5};
  uint8_t in[8] = {};
  EXPECT_EQ(device->Write(out, sizeof(out)), 4);
  EXPECT_EQ(device->ReadTimeout(in, sizeof(in), 10), 2);
  EXPECT_EQ(device->ReadTimeout(in, sizeof(in), 10), 0);  // nothing came: no line
  const uint8_t feature[] = {0x51, 0xFF};
  // The device refuses with -1, yet the bytes it was asked to send still appear in the trace.
  EXPECT_EQ(device->SendFeatureReport(feature, sizeof(feature)), -1);  // traced as asked
  uint8_t got[4] = {0x51};
  EXPECT_EQ(device->GetFeatureReport(got, sizeof(got)), 3);

  std::ifstream file(tmp / "t.log");
  std::vector<std::string> lines;
  double last = -1;
  for (std::string line; std::getline(file, line);) {
    const size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos);
    const std::string stamp = line.substr(0, blank);
    // Size minus the dot's index is 4 for a dot followed by three digits: "12.345" has size 6 and
    // its dot at index 2.
    ASSERT_EQ(stamp.size() - stamp.find('.'), 4u) << "three decimals: " << line;
    // Stamps must never decrease from one line to the next.
    EXPECT_GE(std::stod(stamp), last);
    last = std::stod(stamp);
    lines.push_back(line.substr(blank + 1));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"write 00 55 0f a5", "read aa 0f",
                                             "feature-write 51 ff", "feature-read 51 01 00"}));
  // A file in a missing folder cannot be opened: Open returns false and fills error.
  EXPECT_FALSE(HidTrace().Open(tmp / "no/such/folder/t.log", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zq
