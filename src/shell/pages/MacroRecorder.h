#pragma once
// The macro page's recorder: the record button (control 170) turns live keyboard and mouse input
// into items of the selected macro's record list.
//
// The recorder owns only what recording needs: the button's title and icon, the capture on
// LiveInput, the delay mode and the item counter. The list, the macro selection, saving and the
// other controls of the page belong to the macro editor, which the recorder reaches through
// Target, so that each side can be built and tested without the other.
//
// Everything runs on the UI thread: the capture's handler is called there, and so are control
// events.

#include <cstdint>
#include <optional>
#include <string>

#include "macros/MacroModel.h"
#include "platform/LiveInput.h"
#include "shell/pages/Page.h"

namespace zq {

class Clock;

class MacroRecorder final : public Page {
 public:
  // What the recorder needs of the macro page's editor.
  class Target {
   public:
    // Whether a macro is selected in the macro list.
    virtual bool HasSelectedMacro() const = 0;
    // Items in the record list now (every kind counts, delay items too).
    virtual int RecordItemCount() const = 0;
    // Appends one item at the end of the record list and shows it; does not store it.
    virtual void AppendRecordItem(const RecordItem& item) = 0;
    // Stores the record list as the selected macro's items.
    virtual void SaveMacroItems() = 0;
    // Enables or disables every control of the macro page except the record button: the tab
    // strip, the macro list, the new, import and export buttons, the record list, the insert
    // and delete buttons, the delay and play options and fields, and the item editor.
    virtual void SetPageControlsEnabled(bool enabled) = 0;

   protected:
    ~Target() = default;
  };

  MacroRecorder(PageHost& host, LiveInput& input, Clock& clock, Target& target);
  ~MacroRecorder() override;

  // The record button; every other control belongs to the editor.
  std::optional<int> OnControl(int id, int event, std::int64_t value,
                               std::int64_t extra) override;
  // The record button's handler: starts recording when it is off (a macro must be selected),
  // stops it and saves the list into the selected macro when it is on.
  void ToggleRecording();
  // One decoded event of the running recording. Public so that tests can play events without a
  // capture; the capture calls it for every event that carries a name.
  void AddRecordedEvent(const InputEvent& event);

  bool Recording() const { return recording_; }

 private:
  void StartRecording();
  void StopRecording();
  void ShowButton(bool recording);
  int ReadDelayChoice();
  bool InsideRecordButton(ScreenPoint point) const;
  // Appends an item with the next timestamp; true when the list has reached the limit (and
  // recording has stopped).
  bool Append(std::string text, int type, int value);

  PageHost& host_;
  LiveInput& input_;
  Clock& clock_;
  Target& target_;

  bool recording_ = false;
  int delayMode_ = 0;
  std::uint64_t lastTick_ = 0;
  int fixedDelay_ = 0;
  std::uint32_t counter_ = 0;
  int itemLimit_ = kMaxMacroItems;
  bool toldWindowOnly_ = false;
};

}  // namespace zq
