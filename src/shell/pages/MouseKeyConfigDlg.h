#pragma once
// The assignment dialog of the buttons page: gives one button position a function that needs a
// parameter, a key combination, a macro, a multimedia function, a shortcut or an emoji, and
// stores it when the user confirms. The close button leaves everything as it was.
//
// The key field captures the next key the user presses from live input, so that keys the desktop
// or an input method would otherwise take (Print Screen, the Windows key, a key an input method
// composes with) reach it unchanged. Modifier keys are not captured: they are chosen with the
// four boxes. The capture runs only while the field has the focus.

#include <cstdint>
#include <string>

#include "shell/toolkit/MDialog.h"

namespace zq {

class ConfigStore;
class LiveInput;
struct InputEvent;

// Control ids of the dialog.
namespace keydlg {
inline constexpr int kTitleArea = 30;
inline constexpr int kTitle = 31;
inline constexpr int kCloseButton = 32;
inline constexpr int kCategoryList = 33;
inline constexpr int kValueList = 34;
inline constexpr int kKeyField = 35;
inline constexpr int kShiftBox = 36;
inline constexpr int kCtrlBox = 37;
inline constexpr int kWinBox = 38;
inline constexpr int kAltBox = 39;
inline constexpr int kEmojiPicker = 40;
inline constexpr int kConfirmButton = 41;
}  // namespace keydlg

// The window text and sizes of the dialog.
inline constexpr const char* kKeyConfigWindowText = "MouseKeyConfigDlg";
inline constexpr int kKeyConfigWidth = 400;
inline constexpr int kKeyConfigHeight = 260;
inline constexpr int kEmojiConfigWidth = 600;
inline constexpr int kEmojiConfigHeight = 650;

class MouseKeyConfigDlg final : public ui::MDialog {
 public:
  // `category` is the function type the dialog assigns: 22, 23, 25, 26 or 27.
  MouseKeyConfigDlg(ConfigStore& store, LiveInput& input, int profile, int keyCode, int category);
  ~MouseKeyConfigDlg() override;

  // Creates the dialog over `owner`, centred, and runs it; returns kIdOk when an assignment was
  // stored.
  int Run(ui::MDialog* owner);

  void InitUI(const ui::Rect& client) override;
  int OnInitDialog() override;
  int OnMessage(int id, int event, std::int64_t value, std::int64_t extra) override;

  // Shows the controls of the dialog's category and fills its value list.
  void ShowCategory();
  // Stores the assignment the controls show and closes the dialog.
  void Confirm();

 private:
  void ReadStoredAssignment();
  void BeginKeyCapture();
  void EndKeyCapture();
  void OnInput(const InputEvent& event);
  bool Checked(int id) const;

  ConfigStore& store_;
  LiveInput& input_;
  const int profile_;
  const int keyCode_;
  const int category_;

  // The key of the combination: a virtual-key code from the capture, or, read back from the
  // store, a keyboard usage already (keyIsUsage_).
  int key_ = 0;
  bool keyIsUsage_ = false;
  std::string keyName_;
  bool capturing_ = false;
};

}  // namespace zq
