/*
 * Edits macros on the macro tab: a list of stored macros, the steps of the selected macro in an
 * item list, the delay and playback options, and an editor for the selected step. Control events
 * arrive through OnControl, and the chosen entries of the three popup menus come back through
 * OnWindowMessage. Every change is written to the store at once, the options by SaveMacroOptions
 * and the whole item list by SaveMacroItems. Both save paths store nothing unless loadedMacroId_,
 * the macro whose items the list shows, equals the selected macro. recording_ keeps Reload from
 * refilling the lists while the recorder holds the page, and capturing_ marks a live key capture
 * for the value field.
 */
#include "shell/pages/MacroEditor.h"

#include <vector>

#include "buttons/FunctionCatalogue.h"
#include "macros/MacroFile.h"
#include "macros/MacroModel.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/LiveInput.h"
#include "platform/Localization.h"
#include "platform/Text.h"
#include "shell/layout/ControlIds.h"
#include "shell/toolkit/Controls.h"
#include "shell/toolkit/Lists.h"
#include "shell/toolkit/MComboBox.h"
#include "shell/toolkit/MDialog.h"
#include "shell/toolkit/MEdit.h"
#include "shell/toolkit/MenuWnd.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

using namespace ids;

// Message box kinds and the texts of the page's messages.
constexpr int kBoxOk = 0;
// Numbers of interface texts read through Lan; each message box here takes a message text, a title
// text and kBoxOk.
constexpr int kTextNewMacro = 353;
constexpr int kTextCopyWord = 31;
constexpr int kTextTooManyMacros = 415;
constexpr int kTextInsertStep = 368;
constexpr int kTextTooManySteps = 386;
constexpr int kTextImport = 26;
constexpr int kTextExport = 27;
constexpr int kTextExportFailed = 416;
constexpr int kTextImportFailed = 417;
constexpr int kTextCustomName = 351;
constexpr int kTextPressAKey = 385;

// The folder dialog's title; the macro file dialogs are not localised.
constexpr const char* kExportFolderTitle = "Macro";

// Controls of the item editor and of the move editor.
constexpr int kItemEditor[] = {kItemKindLabel, kItemKindCombo, kItemValueEdit, kItemButtonCombo,
                               kItemValueLabel, kItemUpButton, kItemDownButton};
// ShowItem shows this set for a MoveXY item and kItemEditor for every other type; HideItemEditor
// hides both sets.
constexpr int kMoveEditor[] = {kMoveXLabel, kMoveLeft, kMoveRight, kMoveXEdit,
                               kMoveYLabel, kMoveUp,   kMoveDown,  kMoveYEdit};

// Every control of the page but the record button: what recording disables.
constexpr int kPageControls[] = {
    kTabCtrl,       kMacroList,      kNewMacroButton, kImportMacroButton, kExportMacroButton,
    kRecordList,    kInsertButton,   kDeleteItemButton, kDelayNone,       kDelayRecorded,
    kDelayFixed,    kDelayEdit,      kPlayWhileHeld,  kPlayToggle,        kPlayCount,
    kPlayCountEdit, kItemKindCombo,  kItemValueEdit,  kItemButtonCombo,   kItemUpButton,
    kItemDownButton, kMoveLeft,      kMoveRight,      kMoveXEdit,         kMoveUp,
    kMoveDown,      kMoveYEdit};

// The entries of the button list (control 186) by item data: the name items show and the button
// bit they carry. The two wheel entries are pairs told apart by their text alone.
struct ButtonEntry {
  // data is the entry's item data in the button list, which OnButtonChosen reads back; code is the
  // button value stored as the item's value.
  int data;
  const char* name;
  int code;
};
// Data 7 and 8, the wheel entries, have no row here; SetUpButtonList and OnButtonChosen handle
// them through kScrollUpEntry and kScrollDownEntry. The loops over this table keep their last
// match.
constexpr ButtonEntry kButtonEntries[] = {
    {1, "LB", kButtonLeft},        {2, "MB", kButtonMiddle},     {3, "RB", kButtonRight},
    {5, "Forward", kButtonForward}, {6, "Backward", kButtonBackward},
};
constexpr int kScrollUpEntry = 7;
constexpr int kScrollDownEntry = 8;

// The kind list's entry for an item type: (data, text key); data 0 for types it has none for.
struct KindEntry {
  // type is a RecordType value, data the kind list's item data that OnKindChosen and OnValueEdited
  // switch on, text the key of its name. KeyDown and KeyUp share one kind, as do MouseDown and
  // MouseUp, so either half of a pair opens the same editor.
  int type;
  int data;
  int text;
};
constexpr KindEntry kKindEntries[] = {
    {static_cast<int>(RecordType::Delay), kKindDelay, 395},
    {static_cast<int>(RecordType::KeyDown), kKindKey, 394},
    {static_cast<int>(RecordType::KeyUp), kKindKey, 394},
    {static_cast<int>(RecordType::MouseDown), kKindMouseButton, 393},
    {static_cast<int>(RecordType::MouseUp), kKindMouseButton, 393},
    {static_cast<int>(RecordType::MoveUp), 8, 408},
    {static_cast<int>(RecordType::MoveDown), 9, 409},
    {static_cast<int>(RecordType::MoveLeft), 10, 406},
    {static_cast<int>(RecordType::MoveRight), 11, 407},
};

// Reads interface text `key` from the kLanSection section, so each call gives the text in the
// current language.
std::string Lan(int key) { return LoadLanText(kLanSection, key); }

// Treats every RecordType value from MoveUp to MoveRight as a single move, so the four move types
// must stay adjacent in the enum.
bool IsSingleMove(int type) {
  return type >= static_cast<int>(RecordType::MoveUp) &&
         type <= static_cast<int>(RecordType::MoveRight);
}

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

// Converts list items for the macro model in their list order; the 32-bit timestamp is narrowed to
// int.
std::vector<RecordItem> ToModelItems(const std::vector<ui::RecordItem>& items) {
  std::vector<RecordItem> out;
  out.reserve(items.size());
  for (const ui::RecordItem& i : items) {
    out.push_back({i.text, i.type, i.value, static_cast<int>(i.timestamp)});
  }
  return out;
}

}  // namespace

MacroEditor::MacroEditor(PageHost& host, LiveInput& input, FileDialogs& files, Clock& clock)
    : host_(host), input_(input), files_(files), clock_(clock) {}

// A key capture still running when the page goes away is stopped, so its callback, which holds
// this, is not called afterwards.
MacroEditor::~MacroEditor() {
  if (capturing_) input_.EndCapture();
}

// --- helpers ------------------------------------------------------------------------------------

ui::MDialog& MacroEditor::Dlg() const { return host_.Window(); }
ui::MacroList* MacroEditor::Macros() const { return Dlg().GetControl<ui::MacroList>(kMacroList); }
ui::CRecordList* MacroEditor::Records() const {
  return Dlg().GetControl<ui::CRecordList>(kRecordList);
}
ui::MEdit* MacroEditor::Edit(int id) const { return Dlg().GetControl<ui::MEdit>(id); }

// A missing control counts as unchecked.
bool MacroEditor::IsChecked(int id) const {
  auto* c = Dlg().GetControl<ui::MCheckable>(id);
  return c != nullptr && c->GetCheck();
}

// Sets the check only; nothing here clears the other options of a group.
void MacroEditor::Check(int id) {
  if (auto* c = Dlg().GetControl<ui::MCheckable>(id)) c->SetCheck(true);
}

// The low 32 bits of the clock's tick count; InsertItems stamps new items with it and ExportMacro
// passes it as a signed 32-bit number.
std::uint32_t MacroEditor::Tick() const {
  return static_cast<std::uint32_t>(clock_.TickCount() & 0xFFFFFFFFu);
}

// The item data of the selected macro entry, which FillMacroList, NewMacro, CopyMacro and
// ImportMacro set to the macro id. It is 0 with no list or no selection, so callers treat any id
// of 0 or less as no macro.
int MacroEditor::SelectedMacroId() const {
  ui::MacroList* list = Macros();
  if (list == nullptr) return 0;
  const int sel = list->GetCurSel();
  return sel < 0 ? 0 : static_cast<int>(list->GetItemData(sel));
}

// Places a popup menu at the pointer plus (dx, dy) when the pointer lies inside control
// controlId's rectangle, both taken in the dialog window's coordinates.
ui::Point MacroEditor::MenuPositionNear(int controlId, int dx, int dy) const {
  ui::Rect area;
  if (ui::MControl* c = Dlg().GetControl(controlId)) area = c->GetRect();
  const ScreenPoint pointer = input_.PointerPosition();
  const ui::Rect window = Dlg().GetWindowRect();
  // Example: window left 100 and pointer x 150 give p.x 50; with the control spanning 20 to 200
  // and dx 2, the menu opens at x 52.
  const ui::Point p{pointer.x - window.left, pointer.y - window.top};
  // Without a pointer position (no live input here) the menu opens at the list's corner rather
  // than somewhere the offsets for the pointer would put it.
  if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) {
    return {area.left, area.top};
  }
  return {p.x + dx, p.y + dy};
}

// --- dispatch -----------------------------------------------------------------------------------

std::optional<int> MacroEditor::OnControl(int id, int event, std::int64_t /*value*/,
                                          std::int64_t /*extra*/) {
  // Controls whose every event is the page's.
  switch (id) {
    // Returns 1 for an event the page handled, 0 for another event of one of its own controls, and
    // nullopt for a control that is not the page's.
    case kMacroList:
      if (event == ui::kEventClick) LoadMacro(SelectedMacroId());
      else if (event == ui::kEventRightClick) OpenMacroMenu();
      else if (event == ui::kEventEditEnd) RenameMacro();
      else return 0;
      return 1;
    case kRecordList:
      if (event == ui::kEventClick) ShowItem();
      else if (event == ui::kEventRightClick) OpenItemOrderMenu();
      else return 0;
      return 1;
    case kDelayEdit:
      if (event != ui::kEventEditEnd) return 0;
      OnFixedDelayEdited();
      return 1;
    case kPlayCountEdit:
      if (event != ui::kEventEditEnd) return 0;
      OnPlayCountEdited();
      return 1;
    case kItemValueEdit:
      if (event == ui::kEventEditFocus) OnValueFocus();
      else if (event == ui::kEventEditEnd) OnValueEdited();
      else return 0;
      return 1;
    case kMoveXEdit:
    case kMoveYEdit:
      if (event != ui::kEventEditEnd) return 0;
      OnMoveEdited();
      return 1;
    default:
      break;
  }
  // Buttons and lists that act on a click or a committed choice only.
  switch (id) {
    // Only these ids get past this switch; any other id returns nullopt before its event is looked
    // at.
    case kNewMacroButton: case kImportMacroButton: case kExportMacroButton: case kInsertButton:
    case kDeleteItemButton: case kItemKindCombo: case kItemButtonCombo: case kItemUpButton:
    case kItemDownButton: case kMoveLeft: case kMoveRight: case kMoveUp: case kMoveDown:
    case kDelayNone: case kDelayRecorded: case kDelayFixed:
    case kPlayWhileHeld: case kPlayToggle: case kPlayCount:
      break;
    default:
      return std::nullopt;
  }
  if (event != ui::kEventClick) return 0;
  switch (id) {
    case kNewMacroButton: NewMacro(); break;
    case kImportMacroButton: ImportMacro(); break;
    case kExportMacroButton: ExportMacro(); break;
    case kInsertButton: OpenInsertMenu(); break;
    case kDeleteItemButton: DeleteItem(); break;
    case kItemKindCombo: OnKindChosen(); break;
    case kItemButtonCombo: OnButtonChosen(); break;
    case kItemUpButton: MoveItem(kMenuItemUp); break;
    case kItemDownButton: MoveItem(kMenuItemDown); break;
    // A direction option stores the selected move again with the checked directions and the
    // current distances.
    case kMoveLeft: case kMoveRight: case kMoveUp: case kMoveDown: OnMoveEdited(); break;
    case kDelayNone: case kDelayRecorded: case kDelayFixed: OnDelayOptionClicked(id); break;
    default: OnPlayOptionClicked(id); break;
  }
  return 1;
}

// Each message is the reply of a popup menu created with it, the chosen entry's id in lParam.
std::optional<std::int64_t> MacroEditor::OnWindowMessage(std::uint32_t message,
                                                         std::uint64_t /*wParam*/,
                                                         std::int64_t lParam) {
  switch (message) {
    case kMsgMacroMenu:
      if (lParam == kMenuCopyMacro) CopyMacro();
      else if (lParam == kMenuDeleteMacro) DeleteMacro();
      // The macro menu's message answers 1 even for an id it does not know; the other two messages
      // answer 0.
      return 1;
    case kMsgInsertMenu:
      InsertItems(static_cast<int>(lParam));
      return 0;
    case kMsgItemOrderMenu:
      MoveItem(static_cast<int>(lParam));
      return 0;
    default:
      return std::nullopt;
  }
}

// While the recorder holds the page nothing is reloaded, so the item list being recorded into is
// not emptied and refilled from the store.
void MacroEditor::Reload() {
  if (!recording_.load()) FillMacroList();
}

void MacroEditor::ApplyLanguage() {
  // A non-empty placeholder marks the value field as set up for a key, since SetUpNumberField
  // clears it; only then is it written again in the new language.
  if (ui::MEdit* value = Edit(kItemValueEdit); value != nullptr && !value->GetPlaceholder().empty()) {
    value->SetPlaceholder(Lan(kTextPressAKey));
    value->SetTooltip(Lan(kTextPressAKey));
  }
  Reload();
}

// --- the recorder's view of the page -----------------------------------------------------------

bool MacroEditor::HasSelectedMacro() const { return SelectedMacroId() > 0; }

// 0 when the item list is missing, so the recorder then sees an empty macro.
int MacroEditor::RecordItemCount() const {
  ui::CRecordList* list = Records();
  return list != nullptr ? list->GetItemCount() : 0;
}

// Adds the item to the list only; nothing is stored until a save path writes the list.
void MacroEditor::AppendRecordItem(const RecordItem& item) {
  if (ui::CRecordList* list = Records()) {
    list->AddRecord(item.text, item.type, item.value, static_cast<std::uint32_t>(item.timestamp));
  }
}

void MacroEditor::SetPageControlsEnabled(bool enabled) {
  // recording_ is the inverse of `enabled`, so disabling the page is what marks a recording for
  // Reload.
  recording_.store(!enabled);
  if (!enabled) {
    // The recorder takes the live input over; a key capture of the value field is over.
    capturing_ = false;
    HideItemEditor();
  }
  // The record button is not in kPageControls and stays usable, so a recording can still be
  // stopped.
  for (int id : kPageControls) {
    if (ui::MControl* c = Dlg().GetControl(id)) c->SetEnabled(enabled);
  }
  // The option fields are usable only with their option chosen.
  if (enabled) {
    // Enabling every control made both option fields usable; each goes back to disabled unless its
    // option is checked.
    if (ui::MControl* c = Dlg().GetControl(kDelayEdit)) c->SetEnabled(IsChecked(kDelayFixed));
    if (ui::MControl* c = Dlg().GetControl(kPlayCountEdit)) c->SetEnabled(IsChecked(kPlayCount));
  }
}

// --- the macro list -----------------------------------------------------------------------------

void MacroEditor::FillMacroList() {
  ui::MacroList* list = Macros();
  ui::CRecordList* records = Records();
  if (list == nullptr || records == nullptr) return;
  list->DeleteAllItems();
  // Both lists are emptied before the store is read, so no item of an earlier macro stays under
  // the new macro list.
  records->DeleteAllItems();
  std::vector<Macro> macros;
  host_.Store().ListMacros(macros);
  for (const Macro& m : macros) list->AddString(m.name, m.macro_id);
  if (macros.empty()) {
    HideItemEditor();
    return;
  }
  // The first macro is selected and loaded, so after a fill the item list matches the selected
  // entry.
  list->SetCurSel(0);
  LoadMacro(macros.front().macro_id);
}

// Shows macro macroId: hides the step editor, disables both option fields and empties the item
// list, then fills options and items from the store.
void MacroEditor::LoadMacro(int macroId) {
  HideItemEditor();
  ui::MEdit* delay = Edit(kDelayEdit);
  ui::MEdit* count = Edit(kPlayCountEdit);
  if (delay != nullptr) delay->SetEnabled(false);
  if (count != nullptr) count->SetEnabled(false);
  ui::CRecordList* records = Records();
  if (records != nullptr) records->DeleteAllItems();
  // Cleared before the lookup, so a zero or unknown id leaves an empty item list that the save
  // paths store into no macro.
  loadedMacroId_.store(0);
  Macro m;
  if (macroId <= 0 || !host_.Store().GetMacro(macroId, m)) return;
  loadedMacroId_.store(macroId);

  // delay_type 0, 1 and 2 check none, recorded and fixed; only fixed fills and enables the delay
  // field. Any other value checks nothing.
  switch (m.delay_type) {
    case 0: Check(kDelayNone); break;
    case 1: Check(kDelayRecorded); break;
    case 2:
      Check(kDelayFixed);
      if (delay != nullptr) {
        delay->SetTitle(FormatInt(m.delay_time));
        delay->SetEnabled(true);
      }
      break;
    default: break;
  }
  // play_type 0 is the counted play and the only one that fills and enables the count field; 1 is
  // play while held, 2 the toggle.
  switch (m.play_type) {
    case 1: Check(kPlayWhileHeld); break;
    case 2: Check(kPlayToggle); break;
    case 0:
      Check(kPlayCount);
      if (count != nullptr) {
        count->SetTitle(FormatInt(m.play_times));
        count->SetEnabled(true);
      }
      break;
    default: break;
  }
  // Without an item list the options are shown but no items are read.
  if (records == nullptr) return;
  std::vector<MacroRecord> items;
  host_.Store().ListMacroRecords(macroId, items);
  for (const MacroRecord& r : items) {
    records->AddRecord(r.desc, r.type, r.value, static_cast<std::uint32_t>(r.delay_time));
  }
}

void MacroEditor::NewMacro() {
  ui::MacroList* list = Macros();
  if (list == nullptr) return;
  // kMaxMacros caps the entries in the list, not a count read from the store.
  if (list->GetItemCount() >= kMaxMacros) {
    host_.ShowMessageBox(kTextTooManyMacros, kTextNewMacro, kBoxOk);
    return;
  }
  // The name counts the listed entries: with 3 macros listed, the new one is the custom name
  // followed by 4.
  const std::string name = Lan(kTextCustomName) + " " + FormatInt(list->GetItemCount() + 1);
  const int id = host_.Store().CreateMacro(name);
  if (id <= 0) return;
  list->SetCurSel(list->AddString(name, id));
  LoadMacro(id);
}

// Copies the selected macro and its items under a new id; the copy is appended to the list but
// neither selected nor loaded.
void MacroEditor::CopyMacro() {
  ui::MacroList* list = Macros();
  if (list == nullptr) return;
  if (list->GetItemCount() >= kMaxMacros) {
    host_.ShowMessageBox(kTextTooManyMacros, kTextCopyWord, kBoxOk);
    return;
  }
  const int sourceId = SelectedMacroId();
  if (sourceId <= 0) return;
  ConfigStore& store = host_.Store();
  // The copy and its items appear together, for the worker as for the list.
  std::lock_guard lock(store.Lock());
  Macro copy;
  if (!store.GetMacro(sourceId, copy)) return;
  // The copy's name is the source name, a space and the localised copy word.
  copy.name.append(" ").append(Lan(kTextCopyWord));
  const int id = store.InsertMacro(copy);
  if (id <= 0) return;
  std::vector<MacroRecord> items;
  store.ListMacroRecords(sourceId, items);
  for (MacroRecord& r : items) r.macro_id = id;
  // When the items cannot be stored, the copied macro is removed again, so no copy stays without
  // its items; a source with no items needs no second write.
  if (!items.empty() && !store.AddMacroRecords(items)) {
    store.RemoveMacro(id);
    return;
  }
  list->AddString(copy.name, id);
}

void MacroEditor::DeleteMacro() {
  ui::MacroList* list = Macros();
  if (list == nullptr) return;
  const int sel = list->GetCurSel();
  const int id = SelectedMacroId();
  if (sel < 0 || id <= 0) return;
  if (!host_.Store().RemoveMacro(id)) return;
  list->DeleteItem(sel);
  // The entry before it is selected and shown with its own items: an item list left empty under
  // a selected macro would be stored into that macro by the next edit.
  list->SetCurSel(sel - 1);
  // Deleting the first entry passes -1: SelectedMacroId then returns 0, and LoadMacro(0) leaves an
  // empty item list that is stored nowhere.
  LoadMacro(SelectedMacroId());
}

// Runs when editing the selected entry's name ends, and stores the name the entry now shows.
void MacroEditor::RenameMacro() {
  ui::MacroList* list = Macros();
  if (list == nullptr) return;
  const int sel = list->GetCurSel();
  const int id = SelectedMacroId();
  if (sel < 0 || id <= 0) return;
  ConfigStore& store = host_.Store();
  const std::string name = list->GetItemText(sel);
  // An emptied name is refused: the entry shows the stored name again and nothing is written.
  if (name.empty()) {
    Macro m;
    if (store.GetMacro(id, m)) list->ModifyItemString(sel, m.name);
    return;
  }
  const int profile = host_.CurrentProfile();
  std::vector<ButtonAssignment> assignments;
  store.ListAssignments(profile, assignments);
  // Only the current profile's layer-0 assignments that play this macro take the new name as their
  // description; other profiles and layers keep their text.
  for (const ButtonAssignment& a : assignments) {
    if (a.fn_layer == 0 && a.macro_type == static_cast<int>(FunctionType::MacroFunction) &&
        a.macro_value == id) {
      store.SetAssignmentDescription(profile, a.key_code, name);
    }
  }
  store.SetMacroName(id, name);
}

// --- options ------------------------------------------------------------------------------------

void MacroEditor::OnDelayOptionClicked(int id) {
  // The delay field is usable only while the fixed option is chosen; the choice is stored at once.
  if (ui::MControl* edit = Dlg().GetControl(kDelayEdit)) edit->SetEnabled(id == kDelayFixed);
  SaveMacroOptions();
}

void MacroEditor::OnPlayOptionClicked(int id) {
  if (ui::MControl* edit = Dlg().GetControl(kPlayCountEdit)) edit->SetEnabled(id == kPlayCount);
  SaveMacroOptions();
}

void MacroEditor::OnFixedDelayEdited() {
  if (ui::MEdit* edit = Edit(kDelayEdit)) {
    const std::string typed = edit->GetTitle();
    const int ms = ClampFixedDelay(ParseDecimal(typed));
    // The field is rewritten only when the clamped number formats differently from what was typed;
    // an empty field is left for SaveMacroOptions to fill.
    if (!typed.empty() && FormatInt(ms) != typed) {
      edit->SetTitle(FormatInt(ms));
      edit->SetTooltip(FormatInt(ms));
    }
  }
  SaveMacroOptions();
}

void MacroEditor::OnPlayCountEdited() {
  if (ui::MEdit* edit = Edit(kPlayCountEdit)) {
    const std::string typed = edit->GetTitle();
    const int count = ClampPlayCount(ParseDecimal(typed));
    // The same rule as the delay field, with ClampPlayCount.
    if (!typed.empty() && FormatInt(count) != typed) edit->SetTitle(FormatInt(count));
  }
  SaveMacroOptions();
}

// Reads the option controls into the selected macro's stored record and writes it back; the
// macro's other fields stay as stored.
void MacroEditor::SaveMacroOptions() {
  const int id = SelectedMacroId();
  Macro m;
  // Nothing is stored unless the selected macro is the loaded one, so options shown for one macro
  // never land in another.
  if (id <= 0 || id != loadedMacroId_.load() || !host_.Store().GetMacro(id, m)) return;
  if (IsChecked(kDelayFixed)) {
    ui::MEdit* edit = Edit(kDelayEdit);
    // An empty fixed-delay field gets 10 before it is read, so the field and the stored delay
    // agree.
    if (edit != nullptr && edit->GetTitle().empty()) edit->SetTitle("10");
    m.delay_type = static_cast<int>(DelayType::FixedDelay);
    m.delay_time = ClampFixedDelay(edit != nullptr ? ParseDecimal(edit->GetTitle()) : 10);
  } else {
    m.delay_type = static_cast<int>(IsChecked(kDelayNone) ? DelayType::NoDelay
                                                          : DelayType::RecordedDelay);
    m.delay_time = 0;
  }
  if (IsChecked(kPlayCount)) {
    ui::MEdit* edit = Edit(kPlayCountEdit);
    if (edit != nullptr && edit->GetTitle().empty()) edit->SetTitle("1");
    m.play_type = static_cast<int>(PlayType::PlayCount);
    m.play_times = ClampPlayCount(edit != nullptr ? ParseDecimal(edit->GetTitle()) : 1);
  } else {
    // With the count option unchecked, play while held stores LoopFirst and any other choice
    // LoopSecond; the stored count falls back to 1.
    m.play_type = static_cast<int>(IsChecked(kPlayWhileHeld) ? PlayType::LoopFirst
                                                             : PlayType::LoopSecond);
    m.play_times = 1;
  }
  host_.Store().UpdateMacro(m);
}

// --- the item list ------------------------------------------------------------------------------

void MacroEditor::SaveMacroItems() {
  const int id = SelectedMacroId();
  ui::CRecordList* list = Records();
  if (id <= 0 || list == nullptr || id != loadedMacroId_.load()) return;
  // Replaces every stored item of the macro with the list's items in their current order, so each
  // item edit ends in one full rewrite.
  host_.Store().ReplaceMacroRecords(id, ToMacroRecords(id, ToModelItems(list->GetRecordItems())));
}

void MacroEditor::HideItemEditor() {
  for (int id : kItemEditor) {
    if (ui::MControl* c = Dlg().GetControl(id)) c->SetVisible(false);
  }
  for (int id : kMoveEditor) {
    if (ui::MControl* c = Dlg().GetControl(id)) c->SetVisible(false);
  }
}

void MacroEditor::ShowItem() {
  ui::CRecordList* list = Records();
  if (list == nullptr) return;
  // A running key capture ends before another item is shown, so a key pressed later cannot change
  // the new selection.
  if (capturing_) EndKeyCapture();
  std::string text;
  int type = 0;
  int value = 0;
  std::uint32_t timestamp = 0;
  if (!list->GetRecordInfo(list->GetCurSel(), text, type, value, timestamp)) return;

  // A MoveXY item's value is decoded into distances and directions for the move editor, and
  // nothing else is shown.
  if (type == static_cast<int>(RecordType::MoveXY)) {
    for (int id : kItemEditor) {
      if (ui::MControl* c = Dlg().GetControl(id)) c->SetVisible(false);
    }
    for (int id : kMoveEditor) {
      if (ui::MControl* c = Dlg().GetControl(id)) c->SetVisible(true);
    }
    // The order buttons sit under the item list and move any selected item, a move included.
    for (int id : {kItemUpButton, kItemDownButton}) {
      if (ui::MControl* c = Dlg().GetControl(id)) c->SetVisible(true);
    }
    const MoveXY move = DecodeMoveXY(value);
    Check(move.left ? kMoveLeft : kMoveRight);
    Check(move.up ? kMoveUp : kMoveDown);
    if (ui::MEdit* x = Edit(kMoveXEdit)) x->SetTitle(FormatInt(move.x));
    if (ui::MEdit* y = Edit(kMoveYEdit)) y->SetTitle(FormatInt(move.y));
    return;
  }

  for (int id : kItemEditor) {
    if (ui::MControl* c = Dlg().GetControl(id)) c->SetVisible(true);
  }
  for (int id : kMoveEditor) {
    if (ui::MControl* c = Dlg().GetControl(id)) c->SetVisible(false);
  }
  if (ui::MControl* buttons = Dlg().GetControl(kItemButtonCombo)) buttons->SetVisible(false);
  ui::MEdit* field = Edit(kItemValueEdit);
  if (field != nullptr) field->SetTitle({});

  // The kind list is rebuilt with just the entry for this item's type and that entry selected; a
  // type with no entry leaves it empty.
  auto* kind = Dlg().GetControl<ui::MComboBox>(kItemKindCombo);
  if (kind != nullptr) {
    kind->DelAllItems();
    for (const KindEntry& e : kKindEntries) {
      if (e.type == type) kind->SetCurSel(kind->AddItem(Lan(e.text), e.data));
    }
  }
  // Fills the editor by type: a delay's milliseconds, a key's name taken from the item text, the
  // button list for mouse items, the read-only distance of a single move.
  switch (static_cast<RecordType>(type)) {
    case RecordType::Delay:
      SetUpNumberField(5);
      if (field != nullptr) field->SetTitle(FormatInt(value));
      break;
    case RecordType::KeyDown:
    case RecordType::KeyUp:
      SetUpKeyField();
      if (field != nullptr) field->SetTitle(ItemNameOf(text));
      break;
    case RecordType::MouseDown:
    case RecordType::MouseUp:
      SetUpButtonList(value, text);
      break;
    default:
      if (IsSingleMove(type)) {
        SetUpSingleMove();
        if (field != nullptr) field->SetTitle(FormatInt(value));
      }
      break;
  }
}

// Sets the value field up for typed numbers of at most maxChars characters; the cleared
// placeholder is what ApplyLanguage takes as not a key field.
void MacroEditor::SetUpNumberField(int maxChars) {
  ui::MEdit* field = Edit(kItemValueEdit);
  if (field == nullptr) return;
  field->SetVisible(true);
  field->SetReadOnly(false);
  field->SetNumberOnly(true);
  field->SetLimitText(maxChars);
  field->SetPlaceholder({});
  field->SetTooltip({});
}

// Read-only because the key comes from the live capture that OnValueFocus starts, not from typing.
void MacroEditor::SetUpKeyField() {
  ui::MEdit* field = Edit(kItemValueEdit);
  if (field == nullptr) return;
  field->SetVisible(true);
  field->SetNumberOnly(false);
  field->SetReadOnly(true);
  field->SetLimitText(10);
  field->SetPlaceholder(Lan(kTextPressAKey));
  field->SetTooltip(Lan(kTextPressAKey));
}

void MacroEditor::SetUpSingleMove() {
  // The distance of a single move is shown but not edited here: the field takes no typing, so
  // nothing the user types is silently dropped.
  SetUpNumberField(5);
  if (ui::MEdit* field = Edit(kItemValueEdit)) field->SetReadOnly(true);
}

// Hides the value field and selects the button list entry matching an item's value and text.
void MacroEditor::SetUpButtonList(int value, const std::string& text) {
  if (ui::MControl* field = Dlg().GetControl(kItemValueEdit)) field->SetVisible(false);
  auto* buttons = Dlg().GetControl<ui::MComboBox>(kItemButtonCombo);
  if (buttons == nullptr) return;
  buttons->SetVisible(true);
  int data = 0;
  // The text is tested before the value, so a wheel item is matched by its words and never by its
  // stored value.
  if (Contains(text, kScrollUpName)) data = kScrollUpEntry;
  else if (Contains(text, kScrollDownName)) data = kScrollDownEntry;
  else {
    for (const ButtonEntry& e : kButtonEntries) {
      if (e.code == value) data = e.data;
    }
  }
  // Without a match the list shows no selection.
  if (data != 0) buttons->SelectData(data);
  else buttons->SetCurSel(-1);
}

// Resets the editor for a newly chosen kind without storing anything: a delay starts at 10, a key
// field starts empty, a mouse item shows the selected item's button.
void MacroEditor::OnKindChosen() {
  auto* kind = Dlg().GetControl<ui::MComboBox>(kItemKindCombo);
  if (kind == nullptr) return;
  ui::MEdit* field = Edit(kItemValueEdit);
  switch (kind->GetCurData()) {
    case kKindDelay:
      SetUpNumberField(5);
      if (field != nullptr) field->SetTitle("10");
      break;
    case kKindKey:
      SetUpKeyField();
      if (field != nullptr) field->SetTitle({});
      break;
    case kKindMouseButton: {
      std::string text;
      int type = 0, value = 0;
      std::uint32_t ts = 0;
      ui::CRecordList* list = Records();
      if (list != nullptr) list->GetRecordInfo(list->GetCurSel(), text, type, value, ts);
      SetUpButtonList(value, text);
      break;
    }
    default:
      break;
  }
}

void MacroEditor::InsertItems(int menuItem) {
  ui::CRecordList* list = Records();
  // New items stop at kMaxMacroItems; OpenInsertMenu also warns about the limit before the menu
  // opens.
  if (list == nullptr || list->GetItemCount() >= kMaxMacroItems) return;
  const int s = list->GetCurSel();
  const std::uint32_t t = Tick();
  // A pair goes after the selected item; a single item takes the selected item's place.
  const int pairAt = s < 0 ? -1 : s + 1;
  switch (menuItem) {
    case kMenuInsertKey:
      // Both halves of a pair carry the same tick, which the key edit and the delete later use to
      // reach them.
      list->InsertString(pairAt, DownItemText("A"), static_cast<int>(RecordType::KeyDown), 65, t);
      list->InsertString(s < 0 ? -1 : s + 2, UpItemText("A"), static_cast<int>(RecordType::KeyUp),
                         65, t);
      break;
    case kMenuInsertLeftClick:
      list->InsertString(pairAt, DownItemText("LB"), static_cast<int>(RecordType::MouseDown),
                         kButtonLeft, t);
      list->InsertString(s < 0 ? -1 : s + 2, UpItemText("LB"),
                         static_cast<int>(RecordType::MouseUp), kButtonLeft, t);
      break;
    case kMenuInsertDelay:
      list->InsertString(s, DelayItemText(10), static_cast<int>(RecordType::Delay), 10, t);
      break;
    case kMenuInsertMove:
      // A new move goes 1 right and 1 down, since left and up are both false.
      list->InsertString(s, NewMoveText(1, 1), static_cast<int>(RecordType::MoveXY),
                         EncodeMoveXY({1, false, 1, false}), t);
      break;
    default:
      return;
  }
  SaveMacroItems();
}

// Runs for the order menu's ids and the up and down buttons; the list is stored only when an item
// moved.
void MacroEditor::MoveItem(int menuItem) {
  ui::CRecordList* list = Records();
  if (list == nullptr) return;
  const int s = list->GetCurSel();
  const int n = list->GetItemCount();
  bool moved = false;
  switch (menuItem) {
    case kMenuItemTop:
      // Top and bottom need an item not already at that end: with item 0 selected, Top does
      // nothing.
      moved = s > 0 && list->MoveTop(s);
      break;
    case kMenuItemUp:
      moved = s >= 1 && list->SwapItem(s, s - 1);
      if (moved) list->SetCurSel(s - 1);
      break;
    case kMenuItemDown:
      // Example with 5 items: item 4 cannot go down since 4 + 1 is not below 5. After a swap the
      // selection follows the item.
      moved = s >= 0 && s + 1 < n && list->SwapItem(s, s + 1);
      if (moved) list->SetCurSel(s + 1);
      break;
    case kMenuItemBottom:
      moved = s >= 0 && s + 1 < n && list->MoveBottom(s);
      break;
    default:
      break;
  }
  if (moved) SaveMacroItems();
}

void MacroEditor::DeleteItem() {
  ui::CRecordList* list = Records();
  if (list == nullptr) return;
  const int s = list->GetCurSel();
  if (s < 0 || s >= list->GetItemCount()) return;
  // The selected item is removed through its timestamp, the tick shared by items inserted
  // together.
  list->DeleteTimeStamp(list->GetRecrodTimeStamp(s));
  HideItemEditor();
  SaveMacroItems();
}

// --- the item editor ----------------------------------------------------------------------------

void MacroEditor::OnValueFocus() {
  // Starts a key capture only while the kind list shows a key item; other kinds type into the
  // field directly.
  auto* kind = Dlg().GetControl<ui::MComboBox>(kItemKindCombo);
  if (kind == nullptr || kind->GetCurData() != kKindKey) return;
  capturing_ = true;
  // The capture starts with no key, so an edit end without a key press can be told apart.
  keyCaptured_ = false;
  capturedCode_ = 0;
  capturedName_.clear();
  if (ui::MEdit* field = Edit(kItemValueEdit)) field->SetTitle({});
  // The callback writes the last key pressed into the capture fields and the value field, and
  // keeps doing so until EndKeyCapture.
  input_.BeginCapture([this](const InputEvent& e) {
    // Keys only, modifiers included; a mouse click ends the field's focus instead.
    if (!capturing_ || e.kind != InputEvent::kKeyboard || e.name.empty()) return;
    keyCaptured_ = true;
    capturedCode_ = e.code;
    capturedName_ = e.name;
    if (ui::MEdit* field = Edit(kItemValueEdit)) field->SetTitle(e.name);
  });
}

// capturing_ is cleared first, so an event still delivered is dropped by the callback's check.
void MacroEditor::EndKeyCapture() {
  capturing_ = false;
  input_.EndCapture();
}

void MacroEditor::OnValueEdited() {
  auto* kind = Dlg().GetControl<ui::MComboBox>(kItemKindCombo);
  ui::CRecordList* list = Records();
  ui::MEdit* field = Edit(kItemValueEdit);
  if (kind == nullptr || list == nullptr || field == nullptr) return;
  const int s = list->GetCurSel();
  switch (kind->GetCurData()) {
    case kKindKey: {
      // A key is stored only from a running capture; an edit end that follows no capture changes
      // nothing.
      if (!capturing_) return;
      EndKeyCapture();
      std::string text;
      int type = 0, value = 0;
      std::uint32_t ts = 0;
      if (!list->GetRecordInfo(s, text, type, value, ts)) return;
      // Leaving the field without pressing a key keeps the key the items had: an empty name
      // and code 0 would turn a working key stroke into nothing.
      if (!keyCaptured_) {
        field->SetTitle(ItemNameOf(text));
        return;
      }
      // Both halves of the pair are rewritten through the selected item's tick, each by its own
      // type, with the captured name and code.
      list->SetRecordInfo(ts, static_cast<int>(RecordType::KeyDown), DownItemText(capturedName_),
                          capturedCode_);
      list->SetRecordInfo(ts, static_cast<int>(RecordType::KeyUp), UpItemText(capturedName_),
                          capturedCode_);
      SaveMacroItems();
      break;
    }
    case kKindDelay: {
      const std::string typed = field->GetTitle();
      // The typed delay is clamped and the field corrected, then only the selected delay item is
      // rewritten, by index.
      const int ms = ClampItemDelay(ParseDecimal(typed));
      if (FormatInt(ms) != typed) field->SetTitle(FormatInt(ms));
      std::string text;
      int type = 0, value = 0;
      std::uint32_t ts = 0;
      if (!list->GetRecordInfo(s, text, type, value, ts)) return;
      list->SetRecordInfo(s, DelayItemText(ms), type, ms, ts);
      SaveMacroItems();
      break;
    }
    default:
      break;
  }
}

// Rewrites the down and up halves of the selected item's pair with the button chosen in the list,
// then stores the list.
void MacroEditor::OnButtonChosen() {
  auto* buttons = Dlg().GetControl<ui::MComboBox>(kItemButtonCombo);
  ui::CRecordList* list = Records();
  if (buttons == nullptr || list == nullptr) return;
  const std::uint32_t ts = list->GetRecrodTimeStamp(list->GetCurSel());
  if (list->GetCurSel() < 0) return;
  const int data = static_cast<int>(buttons->GetCurData());
  const int down = static_cast<int>(RecordType::MouseDown);
  const int up = static_cast<int>(RecordType::MouseUp);
  if (data == kScrollUpEntry || data == kScrollDownEntry) {
    // A wheel step keeps the values 1 and 2; the words in its text are what the mouse plays.
    const std::string text = data == kScrollUpEntry ? UpItemText(kScrollUpName)
                                                    : DownItemText(kScrollDownName);
    list->SetRecordInfo(ts, down, text, 1);
    list->SetRecordInfo(ts, up, text, 2);
  } else {
    // Other entries are looked up by item data; data not in kButtonEntries stores nothing.
    const ButtonEntry* entry = nullptr;
    for (const ButtonEntry& e : kButtonEntries) {
      if (e.data == data) entry = &e;
    }
    if (entry == nullptr) return;
    list->SetRecordInfo(ts, down, DownItemText(entry->name), entry->code);
    list->SetRecordInfo(ts, up, UpItemText(entry->name), entry->code);
  }
  SaveMacroItems();
}

// Clamps and corrects both distance fields, then stores them with the checked directions into the
// selected item when it is a MoveXY.
void MacroEditor::OnMoveEdited() {
  ui::MEdit* xField = Edit(kMoveXEdit);
  ui::MEdit* yField = Edit(kMoveYEdit);
  if (xField == nullptr || yField == nullptr) return;
  MoveXY move;
  move.x = ClampMoveDistance(ParseDecimal(xField->GetTitle()));
  move.y = ClampMoveDistance(ParseDecimal(yField->GetTitle()));
  if (FormatInt(move.x) != xField->GetTitle()) xField->SetTitle(FormatInt(move.x));
  if (FormatInt(move.y) != yField->GetTitle()) yField->SetTitle(FormatInt(move.y));
  move.left = IsChecked(kMoveLeft);
  move.up = IsChecked(kMoveUp);
  ui::CRecordList* list = Records();
  if (list == nullptr) return;
  const int s = list->GetCurSel();
  std::string text;
  int type = 0, value = 0;
  std::uint32_t ts = 0;
  if (!list->GetRecordInfo(s, text, type, value, ts) ||
      type != static_cast<int>(RecordType::MoveXY)) {
    return;
  }
  // Both the item text and the encoded value are rewritten; the item keeps its timestamp.
  list->SetRecordInfo(s, EditedMoveText(move.x, move.left, move.y, move.up), type,
                      EncodeMoveXY(move), ts);
  SaveMacroItems();
}

// --- menus --------------------------------------------------------------------------------------

void MacroEditor::OpenMacroMenu() {
  // The right click selected the entry: the page shows that macro, whatever the menu does.
  if (SelectedMacroId() != loadedMacroId_.load()) LoadMacro(SelectedMacroId());
  // The chosen entry comes back as kMsgMacroMenu with kMenuCopyMacro or kMenuDeleteMacro, both of
  // which act on the selected macro.
  ui::MenuWnd menu;
  menu.Create(&Dlg(), MenuPositionNear(kMacroList, 2, 2), kMsgMacroMenu, 80);
  menu.AddMenu(Lan(405), kMenuCopyMacro);
  menu.AddMenu(Lan(30), kMenuDeleteMacro);
  menu.TrackPopup();
}

void MacroEditor::OpenItemOrderMenu() {
  ShowItem();  // the right click selected the item the menu acts on
  ui::MenuWnd menu;
  // The negative x offset opens the order menu to the left of the pointer.
  menu.Create(&Dlg(), MenuPositionNear(kRecordList, -125, 2), kMsgItemOrderMenu, 120);
  menu.AddMenu(Lan(400), kMenuItemTop);
  menu.AddMenu(Lan(401), kMenuItemUp);
  menu.AddMenu(Lan(402), kMenuItemDown);
  menu.AddMenu(Lan(403), kMenuItemBottom);
  menu.TrackPopup();
}

void MacroEditor::OpenInsertMenu() {
  // The limit is checked before the menu opens, so the user gets a message rather than a menu
  // whose entries do nothing.
  if (RecordItemCount() >= kMaxMacroItems) {
    host_.ShowMessageBox(kTextTooManySteps, kTextInsertStep, kBoxOk);
    return;
  }
  ui::Rect button;
  if (ui::MControl* c = Dlg().GetControl(kInsertButton)) button = c->GetRect();
  ui::MenuWnd menu;
  // The insert menu is placed from the insert button's left and bottom edges, not from the
  // pointer.
  menu.Create(&Dlg(), {button.left, button.bottom - 115}, kMsgInsertMenu, 170);
  menu.AddMenu(Lan(396), kMenuInsertLeftClick);
  menu.AddMenu(Lan(397), kMenuInsertKey);
  menu.AddMenu(Lan(398), kMenuInsertDelay);
  menu.AddMenu(Lan(410), kMenuInsertMove);
  menu.TrackPopup();
}

// --- macro files --------------------------------------------------------------------------------

void MacroEditor::ExportMacro() {
  ui::MacroList* list = Macros();
  const int id = SelectedMacroId();
  if (list == nullptr || id <= 0) return;
  // The exported name is the text the selected entry shows.
  const std::string name = list->GetItemText(list->GetCurSel());
  const std::optional<std::string> folder = files_.ChooseFolder(kExportFolderTitle);
  // A cancelled dialog or an empty folder ends the export without a message.
  if (!folder || folder->empty()) return;
  // Only kCannotWrite is reported; any other status from ExportMacroFile passes without a message.
  const MacroExportResult result =
      ExportMacroFile(host_.Store(), id, name, *folder, static_cast<std::int32_t>(Tick()));
  // A file that was not written must not pass for one that was.
  if (result.status == MacroFileStatus::kCannotWrite) {
    host_.ShowMessageBox(kTextExportFailed, kTextExport, kBoxOk);
  }
}

void MacroEditor::ImportMacro() {
  const std::optional<std::string> path =
      files_.OpenFile(Lan(kTextImport), {FileFilter{"Macros (*.xml)", "*.xml"}});
  if (!path || path->empty()) return;
  const MacroImportResult result = ImportMacroFile(host_.Store(), *path);
  // Any status but kOk shows one message and adds nothing to the list.
  if (result.status != MacroFileStatus::kOk) {
    host_.ShowMessageBox(kTextImportFailed, kTextImport, kBoxOk);
    return;
  }
  // The imported macro is appended to the list but not selected, so the item list keeps showing
  // the loaded macro.
  if (ui::MacroList* list = Macros()) list->AddString(result.name, result.macro_id);
}

}  // namespace zq
