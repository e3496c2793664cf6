#pragma once
// Live input where the desktop lets no program see input meant for other programs (a native
// Wayland session): the keys and mouse buttons that reach the program's own windows, taken by
// an application-wide event filter while a capture runs.

#include <memory>

#include "buttons/RawInputReader.h"
#include "platform/LiveInput.h"

namespace zq {

class FocusLiveInput final : public LiveInput {
 public:
  FocusLiveInput();
  ~FocusLiveInput() override;
  FocusLiveInput(const FocusLiveInput&) = delete;
  FocusLiveInput& operator=(const FocusLiveInput&) = delete;

  bool BeginCapture(Handler handler) override;
  void EndCapture() override;
  bool Capturing() const override { return static_cast<bool>(handler_); }
  bool SeesOtherWindows() const override { return false; }
  ScreenPoint PointerPosition() const override;

 private:
  class Filter;
  void Deliver(const InputEvent& event);

  std::unique_ptr<Filter> filter_;
  RawInputReader reader_;
  Handler handler_;
};

}  // namespace zq
