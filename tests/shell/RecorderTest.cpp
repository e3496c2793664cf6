// Recording a macro in the main window from scripted live input on a virtual clock: the items
// the list shows and the store keeps, the delays, the item limit, the stopping click, and the
// page while recording.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MainWindowRig.h"
#include "macros/MacroModel.h"
#include "shell/layout/ControlIds.h"
#include "shell/pages/MacroRecorder.h"
#include "shell/toolkit/Controls.h"
#include "shell/toolkit/Lists.h"
#include "shell/toolkit/MEdit.h"

namespace zq {
namespace {

InputEvent Key(int code, const char* name, bool released = false) {
  return {InputEvent::kKeyboard, released, code, name};
}
InputEvent Button(int code, const char* name, bool released = false) {
  return {InputEvent::kMouse, released, code, name};
}

// An item as a test writes it down: text, type, value.
struct Item {
  std::string text;
  int type;
  int value;
  bool operator==(const Item&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << "{\"" << i.text << "\", " << i.type << ", " << i.value << "}";
}
Item Down(const char* name, int type, int value) { return {DownItemText(name), type, value}; }
Item Up(const char* name, int type, int value) { return {UpItemText(name), type, value}; }
Item Delay(int ms) { return {DelayItemText(ms), 1, ms}; }

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  void Start() {
    rig.Start();
    ui::MTabCtrl& tabs = rig.Tabs();
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
      if (tabs.GetItemID(i) == ids::kTabItemMacros) {
        ASSERT_TRUE(w().UserClick(ids::kTabCtrl, i));
      }
    }
    ASSERT_TRUE(w().UserClick(ids::kNewMacroButton));
    ASSERT_GT(MacroId(), 0);
  }

  DeviceMainDlg& w() { return *rig.dialog; }
  ui::CRecordList& Records() { return *w().GetControl<ui::CRecordList>(ids::kRecordList); }
  ui::CIconButton& RecordButton() { return *w().GetControl<ui::CIconButton>(ids::kRecordButton); }
  int MacroId() {
    auto* list = w().GetControl<ui::MacroList>(ids::kMacroList);
    return list->GetCurSel() < 0 ? 0 : static_cast<int>(list->GetItemData(list->GetCurSel()));
  }
  void ClickRecord() { ASSERT_TRUE(w().UserClick(ids::kRecordButton)); }
  void Emit(const InputEvent& e, int afterMs = 0) {
    rig.clock.Advance(afterMs);
    rig.input.Emit(e);
  }

  std::vector<Item> Shown() {
    std::vector<Item> items;
    for (const auto& r : Records().GetRecordItems()) items.push_back({r.text, r.type, r.value});
    return items;
  }
  std::vector<MacroRecord> StoredRecords() {
    std::vector<MacroRecord> records;
    rig.store.ListMacroRecords(MacroId(), records);
    return records;
  }
  std::vector<Item> Stored() {
    std::vector<Item> items;
    for (const MacroRecord& r : StoredRecords()) items.push_back({r.desc, r.type, r.value});
    return items;
  }
  // Fills the list with `count` delay items, stored, as if the macro had them already.
  void FillList(int count) {
    for (int i = 0; i < count; ++i) Records().AddRecord(DelayItemText(5), 1, 5, 7000 + i);
    std::vector<MacroRecord> records;
    for (int i = 0; i < count; ++i) {
      records.push_back({0, MacroId(), 1, i, DelayItemText(5), 5, 7000 + i});
    }
    rig.store.ReplaceMacroRecords(MacroId(), records);
  }

  test::MainWindowRig rig;
};

TEST_F(Recorder, RecordsPressesReleasesAndTheirDelaysAndStoresThemWhenStopped) {
  const std::uint64_t start = rig.clock.TickCount();
  ClickRecord();
  ASSERT_TRUE(w().Recorder().Recording());
  EXPECT_EQ(RecordButton().GetTitle(), rig.Text(359));
  EXPECT_EQ(RecordButton().GetIcon(), "icon\\icon_stop_rec.png");
  // Only the record button stays usable.
  for (int id : {ids::kTabCtrl, ids::kMacroList, ids::kNewMacroButton, ids::kImportMacroButton,
                 ids::kExportMacroButton, ids::kRecordList, ids::kInsertButton,
                 ids::kDeleteItemButton, ids::kDelayNone, ids::kDelayRecorded, ids::kDelayFixed,
                 ids::kPlayCount, ids::kPlayCountEdit, ids::kItemValueEdit}) {
    EXPECT_FALSE(w().GetControl(id)->IsEnabled()) << id;
  }
  EXPECT_TRUE(RecordButton().IsEnabled());

  Emit(Key(13, "Enter"), 500);                            // first: no delay before it
  Emit({InputEvent::kNothing, false, 13, "Enter"}, 30);   // auto-repeat
  Emit(Key(13, "Enter", true), 90);
  Emit(Key(163, "RCtrl"), 20000);                         // 20 s later: 15000 ms
  Emit(Button(2, "RB"));                                  // the same tick: no delay item
  Emit({InputEvent::kMouse, false, 0, ""}, 5);            // wheel or motion
  Emit({InputEvent::kOtherDevice, false, 0, ""});
  Emit(Button(2, "RB", true), 7);
  Emit(Key(163, "RCtrl", true));
  // The page's records are not in the store until the recording stops.
  EXPECT_TRUE(StoredRecords().empty());
  ClickRecord();

  const std::vector<Item> expected = {
      Down("Enter", 2, 13), Delay(120),   Up("Enter", 3, 13), Delay(15000), Down("RCtrl", 2, 163),
      Down("RB", 4, 2),     Delay(12),    Up("RB", 5, 2),     Up("RCtrl", 3, 163)};
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(Stored(), expected);
  // Every item has a timestamp of its own, counted from the tick the recording started at.
  const std::vector<MacroRecord> records = StoredRecords();
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].delay_time, static_cast<int>(start + 1 + i)) << i;
    EXPECT_EQ(records[i].record_index, static_cast<int>(i));
  }
  EXPECT_FALSE(w().Recorder().Recording());
  EXPECT_FALSE(rig.input.Capturing());
  EXPECT_EQ(RecordButton().GetTitle(), rig.Text(358));
  EXPECT_EQ(RecordButton().GetIcon(), "icon\\icon_rec.png");
  EXPECT_TRUE(w().GetControl(ids::kMacroList)->IsEnabled());
  EXPECT_TRUE(w().GetControl(ids::kTabCtrl)->IsEnabled());
  EXPECT_FALSE(w().GetControl(ids::kDelayEdit)->IsEnabled());  // fixed delay not chosen

  // Input after the stop reaches nobody; a new recording appends to what the list holds.
  EXPECT_FALSE(rig.input.Emit(Key('A', "A")));
  w().Recorder().AddRecordedEvent(Key('A', "A"));
  ClickRecord();
  Emit(Key('B', "B"), 50);
  ClickRecord();
  std::vector<Item> again = expected;
  again.push_back(Down("B", 2, 'B'));
  EXPECT_EQ(Stored(), again);
}

TEST_F(Recorder, DelayChoiceOfThePageDecidesTheDelayItems) {
  struct Case {
    const char* label;
    int radio;
    const char* field;  // the fixed delay field as the user left it
    const char* fieldAfter;
    std::vector<Item> items;
  } cases[] = {
      {"none", ids::kDelayNone, "10", "10", {Down("A", 2, 'A'), Up("A", 3, 'A')}},
      {"fixed, field emptied", ids::kDelayFixed, "", "10",
       {Delay(10), Down("A", 2, 'A'), Delay(10), Up("A", 3, 'A')}},
      {"fixed 250", ids::kDelayFixed, "250", "250",
       {Delay(250), Down("A", 2, 'A'), Delay(250), Up("A", 3, 'A')}},
      // Typed but not yet confirmed: a delay item never exceeds what a macro's delay may be.
      {"fixed, out of range", ids::kDelayFixed, "99999", "99999",
       {Delay(15000), Down("A", 2, 'A'), Delay(15000), Up("A", 3, 'A')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(w().UserClick(ids::kNewMacroButton));
    ASSERT_TRUE(w().UserClick(c.radio));
    w().GetControl<ui::MEdit>(ids::kDelayEdit)->SetTitle(c.field);
    ClickRecord();
    EXPECT_EQ(w().GetControl<ui::MEdit>(ids::kDelayEdit)->GetTitle(), c.fieldAfter);
    Emit(Key('A', "A"), 40);
    Emit(Key('A', "A", true), 70);
    ClickRecord();
    EXPECT_EQ(Stored(), c.items);
  }
}

TEST_F(Recorder, StopsAtTheItemLimitDelayItemsIncluded) {
  struct Case {
    const char* label;
    int before;
    int radio;
    int events;
    int after;
    Item last;
  } cases[] = {
      {"190 items, no delays: ten events fit", 190, ids::kDelayNone, 12, 200, Up("K", 3, 'K')},
      {"199 items, fixed delay: the delay fills the list, the event is dropped", 199,
       ids::kDelayFixed, 3, 200, Delay(10)},
      {"199 items, recorded delay: the first event has none", 199, ids::kDelayRecorded, 3, 200,
       Down("K", 2, 'K')},
      {"a full list takes nothing", 200, ids::kDelayNone, 2, 200, Delay(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(w().UserClick(ids::kNewMacroButton));
    ASSERT_TRUE(w().UserClick(c.radio));
    FillList(c.before);
    ClickRecord();
    for (int i = 0; i < c.events; ++i) Emit(Key('K', "K", i % 2 == 1), 25);
    EXPECT_FALSE(w().Recorder().Recording());
    EXPECT_FALSE(rig.input.Capturing());
    EXPECT_EQ(RecordButton().GetIcon(), "icon\\icon_rec.png");
    const std::vector<Item> stored = Stored();
    ASSERT_EQ(static_cast<int>(stored.size()), c.after);
    EXPECT_EQ(stored.back(), c.last);
    EXPECT_EQ(Shown(), stored);
  }
}

TEST_F(Recorder, ClicksOnTheRecordButtonAreNotRecorded) {
  const ui::Rect window = w().GetWindowRect();
  const ui::Rect button = RecordButton().GetRect();
  const ScreenPoint inside{window.left + button.left + 3, window.top + button.bottom - 1};
  const ScreenPoint outside{window.left + button.right, window.top + button.top};
  ClickRecord();
  rig.input.SetPointerPosition(inside);
  Emit(Button(1, "LB", true));  // the release of the click that started the recording
  Emit(Key(27, "Esc"));         // keys count wherever the pointer is
  rig.input.SetPointerPosition(outside);
  Emit(Button(1, "LB"));
  Emit(Button(1, "LB", true));
  rig.input.SetPointerPosition(inside);
  Emit(Button(1, "LB"));        // the click that stops it
  ClickRecord();
  Emit(Button(1, "LB", true));
  EXPECT_EQ(Stored(), (std::vector<Item>{Down("Esc", 2, 27), Down("LB", 4, 1), Up("LB", 5, 1)}));
}

TEST_F(Recorder, WithoutASelectedMacroAsksForOneAndCapturesNothing) {
  w().GetControl<ui::MacroList>(ids::kMacroList)->SetCurSel(-1);
  rig.host.Clear();
  ClickRecord();
  EXPECT_FALSE(w().Recorder().Recording());
  EXPECT_EQ(rig.input.CapturesStarted(), 0);
  EXPECT_EQ(RecordButton().GetIcon(), "icon\\icon_rec.png");
  const auto dialogs = rig.host.Dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].texts, (std::vector<std::string>{rig.Text(358), rig.Text(387)}));
}

// Where only the program's own windows can be seen, the user is told so once, before the
// capture starts (the click that closes the message is not part of the macro).
class WindowOnlyInput final : public LiveInput {
 public:
  bool BeginCapture(Handler handler) override { return inner.BeginCapture(std::move(handler)); }
  void EndCapture() override { inner.EndCapture(); }
  bool Capturing() const override { return inner.Capturing(); }
  bool SeesOtherWindows() const override { return false; }
  ScreenPoint PointerPosition() const override { return inner.PointerPosition(); }
  ScriptedLiveInput inner;
};

class WindowOnlyRecorder : public Recorder {
 protected:
  void SetUp() override {
    rig.otherInput = &input;
    Start();
  }
  // The window goes before the input it holds.
  void TearDown() override { rig.dialog.reset(); }
  WindowOnlyInput input;
};

TEST_F(WindowOnlyRecorder, SaysOnceThatOnlyTheWindowsInputIsSeen) {
  bool capturingWhileShown = true;
  rig.host.AnswerWith([&](ui::MDialog& box) {
    capturingWhileShown = input.Capturing();
    box.EndDialog(1);
  });
  ClickRecord();
  ASSERT_EQ(rig.host.Dialogs().size(), 1u);
  EXPECT_EQ(rig.host.Dialogs()[0].texts, (std::vector<std::string>{rig.Text(358), rig.Text(418)}));
  EXPECT_FALSE(capturingWhileShown);
  input.inner.Emit(Key(13, "Enter"));
  ClickRecord();
  ClickRecord();
  ClickRecord();
  EXPECT_EQ(rig.host.Dialogs().size(), 1u);
  EXPECT_EQ(Stored(), (std::vector<Item>{Down("Enter", 2, 13)}));
}

}  // namespace
}  // namespace zq
