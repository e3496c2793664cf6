// Live input on X11 from real XTest input on a private Xvfb (never the user's display).

#include <QApplication>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LiveInputTestSupport.h"
#include "platform/Log.h"
#include "platform/PrivateXServer.h"
#include "shell/qt/X11LiveInput.h"

// Last: Xlib's macros (None, Bool, KeyPress) would clash with the names of the headers above.
#include "platform/XTestUser.h"

namespace zq {
namespace {

QApplication& App() { return test::LiveInputApp(); }
std::string Text(const InputEvent& e) { return test::EventText(e); }

using FakeUser = test::XTestUser;

// Reads until `count` events have arrived or five seconds have passed.
void WaitFor(X11LiveInput& input, const std::vector<std::string>& seen, size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (seen.size() < count && std::chrono::steady_clock::now() < deadline) {
    input.ReadEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(X11LiveInput, DecodesRawInputOfEveryDeviceWhileCapturing) {
  if (!test::HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  App();
  test::PrivateXServer server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb did not start";
  X11LiveInput input(server.name());
  ASSERT_TRUE(input.Available());
  FakeUser user(server.name());
  ASSERT_TRUE(user.ok());

  std::vector<std::string> seen;
  ASSERT_TRUE(input.BeginCapture([&](const InputEvent& e) { seen.push_back(Text(e)); }));
  // The keypad's 7 under both Num Lock states (the server starts with it off), a wheel step.
  // Each step is read before the next: the lock's state is asked when a keypad key is read.
  user.Tap(KEY_KP7);
  WaitFor(input, seen, 2);
  user.Tap(KEY_NUMLOCK);
  WaitFor(input, seen, 4);
  user.Tap(KEY_KP7);
  WaitFor(input, seen, 6);
  user.Button(4, true);
  user.Button(4, false);
  WaitFor(input, seen, 8);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "2 down 36 Home", "2 up 36 Home", "2 down 144 Num Lock", "2 up 144 Num Lock",
                      "2 down 103 Num 7", "2 up 103 Num 7", "1 down 0 ", "1 up 0 "}));

  // Nothing reaches a capture that has ended, nor the next one.
  input.EndCapture();
  EXPECT_FALSE(input.Capturing());
  user.Tap(KEY_A);
  seen.clear();
  std::vector<std::string> next;
  ASSERT_TRUE(input.BeginCapture([&](const InputEvent& e) { next.push_back(Text(e)); }));
  user.Tap(KEY_B);
  WaitFor(input, next, 2);
  input.ReadEvents();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(next, (std::vector<std::string>{"2 down 66 B", "2 up 66 B"}));
  input.EndCapture();
}

class CapturedLog {
 public:
  CapturedLog() {
    SetLogSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) lines.push_back(line);
    });
  }
  ~CapturedLog() { SetLogSink({}); }
  std::vector<std::string> lines;
};

TEST(X11LiveInput, WithoutAServerCapturesNothingAndSaysSoOnce) {
  App();
  CapturedLog log;
  X11LiveInput input(":98765");
  EXPECT_FALSE(input.Available());
  EXPECT_FALSE(input.BeginCapture([](const InputEvent&) { ADD_FAILURE(); }));
  EXPECT_FALSE(input.Capturing());
  EXPECT_FALSE(input.BeginCapture([](const InputEvent&) { ADD_FAILURE(); }));
  input.ReadEvents();
  input.EndCapture();
  EXPECT_EQ(input.PointerPosition().x, 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no X11 display"), std::string::npos);
}

}  // namespace
}  // namespace zq
