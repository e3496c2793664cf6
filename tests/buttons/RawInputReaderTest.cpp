// Decoding of live input: pointer buttons, keys with auto-repeat, and input that records nothing.

#include "buttons/RawInputReader.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

namespace zq {
namespace {

struct Seen {
  int kind;
  bool released;
  int code;
  std::string name;
  bool operator==(const Seen&) const = default;
};

Seen Of(const InputEvent& e) { return {e.kind, e.released, e.code, e.name}; }

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << s.kind << ", " << s.released << ", " << s.code << ", \"" << s.name << "\"}";
}

TEST(RawInputReader, PointerButtonsCarryTheirBitsAndWheelAndMotionNoName) {
  struct Case {
    int button;
    bool released;
    Seen seen;
  } cases[] = {
      {1, false, {1, false, 1, "LB"}},       {1, true, {1, true, 1, "LB"}},
      {2, false, {1, false, 4, "MB"}},       {3, true, {1, true, 2, "RB"}},
      {8, false, {1, false, 8, "Backward"}}, {9, true, {1, true, 16, "Forward"}},
      // The wheels (vertical and horizontal) and buttons beyond the five.
      {4, false, {1, false, 0, ""}},         {5, true, {1, true, 0, ""}},
      {6, false, {1, false, 0, ""}},         {7, false, {1, false, 0, ""}},
      {10, false, {1, false, 0, ""}},        {0, false, {1, false, 0, ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Of(RawInputReader::DecodeButton(c.button, c.released)), c.seen) << c.button;
  }
  EXPECT_EQ(Of(RawInputReader::PointerMotion()), (Seen{1, false, 0, ""}));
  EXPECT_EQ(Of(RawInputReader::OtherDevice()), (Seen{3, false, 0, ""}));
}

// Holding a key gives one press and then repeats (kind 0) until it is released; each side of a
// modifier is a key of its own; keys held before a reset count with their next press.
TEST(RawInputReader, RepeatedPressesOfAHeldKeyAreNothing) {
  struct Step {
    int key;
    bool released;
    Seen seen;
  } steps[] = {
      {KEY_A, false, {2, false, 'A', "A"}},
      {KEY_A, false, {0, false, 'A', "A"}},
      {KEY_A, false, {0, false, 'A', "A"}},
      {KEY_LEFTCTRL, false, {2, false, 162, "Ctrl"}},
      {KEY_RIGHTCTRL, false, {2, false, 163, "RCtrl"}},
      {KEY_RIGHTCTRL, false, {0, false, 163, "RCtrl"}},
      {KEY_A, true, {2, true, 'A', "A"}},
      {KEY_A, false, {2, false, 'A', "A"}},
      // A release of a key never seen pressed is still a release.
      {KEY_F13, true, {2, true, 124, "F13"}},
      // A key without a code is reported without a name and held by nobody.
      {KEY_POWER, false, {2, false, 0, ""}},
      {KEY_POWER, false, {2, false, 0, ""}},
  };
  RawInputReader reader;
  for (const auto& s : steps) {
    EXPECT_EQ(Of(reader.DecodeKey(s.key, s.released, true)), s.seen) << s.key;
  }
  EXPECT_TRUE(reader.Holds(162));
  reader.Reset();
  EXPECT_FALSE(reader.Holds(162));
  EXPECT_EQ(Of(reader.DecodeKey(KEY_LEFTCTRL, false, true)), (Seen{2, false, 162, "Ctrl"}));
}

// A keypad key takes its code from the Num Lock state of each event: switching the lock while
// it is held makes the next press a new key (Home after Num 7), not a repeat.
TEST(RawInputReader, KeypadKeysFollowNumLockAtEachEvent) {
  RawInputReader reader;
  EXPECT_EQ(Of(reader.DecodeKey(KEY_KP7, false, true)), (Seen{2, false, 103, "Num 7"}));
  EXPECT_EQ(Of(reader.DecodeKey(KEY_KP7, false, false)), (Seen{2, false, 36, "Home"}));
  EXPECT_EQ(Of(reader.DecodeKey(KEY_KP7, true, false)), (Seen{2, true, 36, "Home"}));
  EXPECT_TRUE(reader.Holds(103));
}

}  // namespace
}  // namespace zq
