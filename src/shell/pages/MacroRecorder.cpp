#include "shell/pages/MacroRecorder.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/Text.h"
#include "shell/layout/ControlIds.h"
#include "shell/toolkit/Controls.h"
#include "shell/toolkit/MDialog.h"
#include "shell/toolkit/MEdit.h"

namespace zq {
namespace {

using namespace ids;

constexpr int kBoxOk = 0;
constexpr int kTextRecord = 358;
constexpr int kTextStop = 359;
constexpr int kTextSelectMacroFirst = 387;
constexpr int kTextOnlyOwnWindows = 418;
constexpr const char* kRecordIcon = "icon\\icon_rec.png";
constexpr const char* kStopIcon = "icon\\icon_stop_rec.png";

enum DelayMode : int { kNoDelay = 0, kRecordedDelay = 1, kFixedDelay = 2 };

}  // namespace

MacroRecorder::MacroRecorder(PageHost& host, LiveInput& input, Clock& clock, Target& target)
    : host_(host), input_(input), clock_(clock), target_(target) {}

MacroRecorder::~MacroRecorder() {
  if (recording_) input_.EndCapture();
}

std::optional<int> MacroRecorder::OnControl(int id, int event, std::int64_t /*value*/,
                                            std::int64_t /*extra*/) {
  if (id != kRecordButton) return std::nullopt;
  if (event != ui::kEventClick) return 0;
  ToggleRecording();
  return 1;
}

void MacroRecorder::ToggleRecording() {
  itemLimit_ = kMaxMacroItems;
  if (recording_) {
    StopRecording();
    return;
  }
  // Only a start needs a macro: stopping always works, so a recording can never be stuck.
  if (!target_.HasSelectedMacro()) {
    host_.ShowMessageBox(kTextSelectMacroFirst, kTextRecord, kBoxOk);
    return;
  }
  StartRecording();
}

void MacroRecorder::StartRecording() {
  input_.EndCapture();
  counter_ = static_cast<std::uint32_t>(clock_.TickCount() & 0xFFFFFFFFu);
  delayMode_ = ReadDelayChoice();
  lastTick_ = 0;
  // Told before the capture starts, so that the click that closes the message is not recorded.
  if (!input_.SeesOtherWindows() && !toldWindowOnly_) {
    toldWindowOnly_ = true;
    host_.ShowMessageBox(kTextOnlyOwnWindows, kTextRecord, kBoxOk);
  }
  recording_ = true;
  ShowButton(true);
  target_.SetPageControlsEnabled(false);
  // Where nothing can be captured the recording still runs (and stops) as usual; it records
  // nothing, and the input layer has said why.
  input_.BeginCapture([this](const InputEvent& e) {
    if (!e.name.empty()) AddRecordedEvent(e);
  });
}

void MacroRecorder::StopRecording() {
  input_.EndCapture();
  recording_ = false;
  target_.SaveMacroItems();
  ShowButton(false);
  target_.SetPageControlsEnabled(true);
}

void MacroRecorder::ShowButton(bool recording) {
  auto* button = host_.Window().GetControl<ui::CIconButton>(kRecordButton);
  if (button == nullptr) return;
  button->SetTitle(LoadLanText(kLanSection, recording ? kTextStop : kTextRecord));
  button->SetIcon(recording ? kStopIcon : kRecordIcon);
}

int MacroRecorder::ReadDelayChoice() {
  ui::MDialog& dlg = host_.Window();
  auto checked = [&dlg](int id) {
    auto* c = dlg.GetControl<ui::MCheckable>(id);
    return c != nullptr && c->GetCheck();
  };
  if (checked(kDelayRecorded)) return kRecordedDelay;
  if (!checked(kDelayFixed)) return kNoDelay;
  ui::MEdit* field = dlg.GetControl<ui::MEdit>(kDelayEdit);
  if (field != nullptr && field->GetTitle().empty()) field->SetTitle("10");
  // The field keeps what was typed until it is left; a delay item never holds more (or less)
  // than a macro's fixed delay may be.
  fixedDelay_ = ClampFixedDelay(field != nullptr ? ParseDecimal(field->GetTitle()) : 10);
  return kFixedDelay;
}

bool MacroRecorder::InsideRecordButton(ScreenPoint p) const {
  ui::MDialog& dlg = host_.Window();
  const ui::MControl* button = dlg.GetControl(kRecordButton);
  if (button == nullptr) return false;
  const ui::Rect r = button->GetRect();
  const ui::Rect w = dlg.GetWindowRect();
  return p.x >= w.left + r.left && p.x < w.left + r.right && p.y >= w.top + r.top &&
         p.y < w.top + r.bottom;
}

void MacroRecorder::AddRecordedEvent(const InputEvent& event) {
  if (!recording_ || event.name.empty()) return;
  int type = 0;
  if (event.kind == InputEvent::kMouse) {
    // The click on the record button that stops the recording is not part of it.
    if (InsideRecordButton(input_.PointerPosition())) return;
    type = static_cast<int>(event.released ? RecordType::MouseUp : RecordType::MouseDown);
  } else if (event.kind == InputEvent::kKeyboard) {
    type = static_cast<int>(event.released ? RecordType::KeyUp : RecordType::KeyDown);
  } else {
    return;  // repeats of a held key, other devices
  }

  int delay = 0;
  if (delayMode_ == kRecordedDelay) {
    const std::uint64_t now = clock_.TickCount();
    if (lastTick_ != 0) {
      delay = static_cast<int>(
          std::min<std::uint64_t>(now - lastTick_, static_cast<std::uint64_t>(kMaxRecordedDelayMs)));
    }
    lastTick_ = now;
  } else if (delayMode_ == kFixedDelay) {
    delay = fixedDelay_;
  }
  if (delay != 0 && Append(DelayItemText(delay), static_cast<int>(RecordType::Delay), delay)) {
    return;
  }
  const bool down = type == static_cast<int>(RecordType::KeyDown) ||
                    type == static_cast<int>(RecordType::MouseDown);
  Append(down ? DownItemText(event.name) : UpItemText(event.name), type, event.code);
}

bool MacroRecorder::Append(std::string text, int type, int value) {
  // A list that is full already (it may have been full before recording started) takes
  // nothing more.
  if (target_.RecordItemCount() >= itemLimit_) {
    ToggleRecording();
    return true;
  }
  ++counter_;
  target_.AppendRecordItem({std::move(text), type, value, static_cast<int>(counter_)});
  if (target_.RecordItemCount() >= itemLimit_) {
    ToggleRecording();
    return true;
  }
  return false;
}

}  // namespace zq
