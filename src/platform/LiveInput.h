#pragma once
// Live keyboard and mouse input, as the macro recorder and the key fields capture it: every key
// and button of every keyboard and pointer, also while another program has the focus, where the
// desktop allows that. The platform's implementation decodes what the input system delivers into
// InputEvent; the captures only ever see InputEvent.

#include <functional>
#include <string>
#include <utility>

namespace zq {

struct InputEvent {
  enum Kind : int {
    kNothing = 0,   // nothing usable, also the repeated press of a held key
    kMouse = 1,
    kKeyboard = 2,
    kOtherDevice = 3,
  };
  int kind = kNothing;
  bool released = false;
  // Mouse: the button bit (1 left, 2 right, 4 middle, 8 backward, 16 forward).
  // Keyboard: the Windows virtual-key code of the key.
  int code = 0;
  // Display name ("LB", "Enter", "Num 7", ...); empty when the event carries no button or key
  // (pointer motion, the wheel).
  std::string name;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

class LiveInput {
 public:
  using Handler = std::function<void(const InputEvent&)>;
  virtual ~LiveInput() = default;

  // Starts a capture: from now on every decoded event reaches `handler` on the UI thread, until
  // EndCapture or the next BeginCapture replaces it. Keys held before the capture starts are
  // forgotten, so their first press counts. Returns false when nothing can be captured here
  // (the capture then simply receives nothing).
  virtual bool BeginCapture(Handler handler) = 0;
  virtual void EndCapture() = 0;
  virtual bool Capturing() const = 0;

  // False where only input to the program's own windows can be seen (a native Wayland session):
  // the user is told once that recording works only inside the window there.
  virtual bool SeesOtherWindows() const = 0;

  // The pointer's position on the screen at the moment of the call.
  virtual ScreenPoint PointerPosition() const = 0;
};

// Captures nothing: for programs and tests without live input.
class NoLiveInput final : public LiveInput {
 public:
  bool BeginCapture(Handler) override { return false; }
  void EndCapture() override {}
  bool Capturing() const override { return false; }
  bool SeesOtherWindows() const override { return false; }
  ScreenPoint PointerPosition() const override { return {}; }
};

// Tests play the user: Emit hands an event to the running capture, as the input system would.
class ScriptedLiveInput final : public LiveInput {
 public:
  bool BeginCapture(Handler handler) override {
    handler_ = std::move(handler);
    ++captures_;
    return true;
  }
  void EndCapture() override { handler_ = nullptr; }
  bool Capturing() const override { return static_cast<bool>(handler_); }
  bool SeesOtherWindows() const override { return true; }
  ScreenPoint PointerPosition() const override { return pointer_; }

  // Delivers the event when a capture runs; returns whether one did.
  bool Emit(const InputEvent& event) {
    if (!handler_) return false;
    Handler handler = handler_;  // the handler may end the capture
    handler(event);
    return true;
  }
  void SetPointerPosition(ScreenPoint p) { pointer_ = p; }
  int CapturesStarted() const { return captures_; }

 private:
  Handler handler_;
  ScreenPoint pointer_;
  int captures_ = 0;
};

}  // namespace zq
