/*
 * A modal dialog that sets what one button position of one profile does, for the single function
 * category given at construction. Run sizes and shows the window, InitUI creates every control at
 * once (the value list, key field and emoji picker share one area), and OnInitDialog fills the
 * one-entry category list, lets ShowCategory show only that category's controls, then lets
 * ReadStoredAssignment fill them from the store. For key combinations, focusing the key field
 * starts a capture on LiveInput that names the pressed key; leaving the field, confirming or
 * destroying the dialog ends it. Confirm turns the visible choice into a ButtonAssignment and
 * stores it, or cancels when nothing is chosen.
 */
#include "shell/pages/MouseKeyConfigDlg.h"

#include <string>
#include <vector>

#include "buttons/AssignmentText.h"
#include "buttons/Emoji.h"
#include "buttons/FunctionCatalogue.h"
#include "buttons/KeyTables.h"
#include "platform/LiveInput.h"
#include "platform/Localization.h"
#include "store/ConfigStore.h"

namespace zq {
namespace {

using namespace keydlg;
using FT = FunctionType;

constexpr std::uint32_t kPopupStyle = 0x96000000;  // popup, visible, clip siblings
constexpr std::uint32_t kToolWindow = 0x80;
constexpr ui::Color kTextColor = 0xFFB8D3EF;
constexpr ui::Color kBrightColor = 0xFFEAF6FF;
constexpr ui::Color kBarColor = 0xFF141B27;
// Ids of the arrows of the two lists: the list's id plus this.
constexpr int kArrowBase = 100;

constexpr int kTitleText = 170;   // shown until the category is known
constexpr int kCloseTooltip = 5;
constexpr int kConfirmText = 22;
// The emoji category is named by the emoji set itself, in every language.
constexpr const char* kEmojiCategoryName = "表情符号";
constexpr const char* kEmojiTitle = "微信表情";
constexpr const char* kEmojiLabelPrefix = "表情: ";

// The modifier boxes with their titles and the bits they stand for, left to right.
struct ModifierBox {
  int id;
  const char* title;
  int bit;
};
// The array order is also the left-to-right order of the boxes in InitUI, and Confirm ORs together
// the bits of the checked ones.
constexpr ModifierBox kModifierBoxes[] = {
    {kShiftBox, "Shift", kModShift},
    {kCtrlBox, "Ctrl", kModCtrl},
    {kWinBox, "Win", kModWin},
    {kAltBox, "Alt", kModAlt},
};

// The value lists of the categories that have one: (data, text number), in list order.
struct ValueEntry {
  int data;
  int text;
};
// The data value is what Confirm stores as macro_value and what ReadStoredAssignment looks up
// again with SelectData; the text value is a language text number read through Lan.
constexpr ValueEntry kMultimediaEntries[] = {{2, 179}, {3, 182}, {4, 180}, {5, 181},
                                             {6, 175}, {7, 176}, {8, 177}};
constexpr ValueEntry kShortcutEntries[] = {{1, 185}, {2, 186},  {3, 187},  {5, 188}, {4, 189},
                                           {7, 191}, {6, 190},  {9, 193},  {10, 194},
                                           {11, 31}, {12, 32},  {13, 36}};

// The left and right Shift, Ctrl and Alt keys: chosen with the boxes, never captured.
constexpr int kFirstSidedModifier = 160;
// The range check in OnInput is inclusive, so codes 160 through 165 are all skipped; these sides
// are expressed by the modifier boxes instead.
constexpr int kLastSidedModifier = 165;

std::string Lan(int key) { return LoadLanText(kLanSection, key); }

// Returns 0 for every other category, including the emoji category, whose title and list entry use
// their own fixed strings instead.
int CategoryText(int category) {
  switch (static_cast<FT>(category)) {
    case FT::KeyCombination: return 160;
    case FT::MacroFunction: return 161;
    case FT::Multimedia: return 163;
    case FT::Shortcut: return 164;
    default: return 0;
  }
}

}  // namespace

MouseKeyConfigDlg::MouseKeyConfigDlg(ConfigStore& store, LiveInput& input, int profile,
                                     int keyCode, int category)
    : store_(store), input_(input), profile_(profile), keyCode_(keyCode), category_(category) {}

MouseKeyConfigDlg::~MouseKeyConfigDlg() { EndKeyCapture(); }

// The emoji category gets its own, larger window size. The input method is switched off before the
// modal loop starts, so that it stays off for the whole time the dialog is open.
int MouseKeyConfigDlg::Run(ui::MDialog* owner) {
  const bool emoji = category_ == static_cast<int>(FT::EmojiFunction);
  const int w = emoji ? kEmojiConfigWidth : kKeyConfigWidth;
  const int h = emoji ? kEmojiConfigHeight : kKeyConfigHeight;
  LoadBKImage("bk_prompt.png");
  SetBackMode(1, 30);
  Create(owner, kKeyConfigWindowText, kPopupStyle, kToolWindow, {0, 0, w, h});
  CenterWindow();
  // Keys reach the capture as pressed: no input method composes them first.
  SetInputMethodEnabled(false);
  return ShowModal(1);
}

// The value list, the key field and the top of the emoji picker all use the same rectangle, so
// only one of them may be visible at a time; ShowCategory hides the others.
void MouseKeyConfigDlg::InitUI(const ui::Rect& client) {
  const int w = client.Width();
  const int h = client.Height();
  SetLayeredWindow(true);
  EnableWndDrag(true);

  auto* bar = CreateArea(kTitleArea, {0, 0, w, 44});
  bar->SetBackColor(kBarColor);
  auto* title = CreateControlT<ui::MText>(kTitle, {24, 10, w - 60, 38}, Lan(kTitleText));
  title->SetFont(16);
  title->SetTextColor(kBrightColor);
  auto* close = CreateControlT<ui::CImageButton>(kCloseButton, {w - 44, 8, w - 14, 38});
  close->SetImage("sysbtn_close.png");
  close->SetTooltip(Lan(kCloseTooltip));

  // Each arrow gets the list's id plus kArrowBase and has the list as its parent. Its top is
  // centred: for the category list (60 to 94, height 34) with size 20, top = 60 + (34 - 20) / 2 =
  // 67.
  auto combo = [this](int id, const ui::Rect& r) {
    auto* c = CreateControlT<ui::MComboBox>(id, r);
    c->SetImage("img_combobox.png");
    c->SetFont(14);
    c->SetTextColor(kTextColor);
    c->SetTextColorEx(kTextColor);
    // The list's arrow, a picture that shows and hides with it.
    const int size = 20;
    const int top = r.top + (r.Height() - size) / 2;
    auto* arrow = CreateControlT<ui::MPicture>(kArrowBase + id,
                                               {r.right - 10 - size, top, r.right - 10, top + size},
                                               {}, c);
    arrow->SetImage("img_combobox_arrow.png");
    return c;
  };
  combo(kCategoryList, {30, 60, w - 30, 94});
  combo(kValueList, {30, 108, w - 30, 142});

  // The field is read-only, so its text comes only from the capture or from the stored assignment,
  // never from typing.
  auto* field = CreateControlT<ui::MEdit>(kKeyField, {30, 108, w - 30, 142});
  field->SetImage("img_edit.png");
  field->SetFont(14);
  field->SetTextColor(kBrightColor);
  field->SetReadOnly(true);
  field->SetPlaceholder(Lan(385));  // "Press a key"

  // Four equal slots across w - 60: with w = 400 the slot is 85, and the last box spans 285 to
  // 362, inside the right margin at 370.
  const int boxWidth = (w - 60) / 4;
  for (int i = 0; i < 4; ++i) {
    const ModifierBox& m = kModifierBoxes[i];
    const int left = 30 + i * boxWidth;
    auto* box = CreateControlT<ui::CCheckButton>(m.id, {left, 156, left + boxWidth - 8, 182},
                                                 m.title);
    box->SetImage("btn_checkbox.png");
    box->SetFont(14);
    box->SetTextColor(kTextColor);
  }

  auto* picker = CreateControlT<ui::EmojiControl>(kEmojiPicker, {30, 108, w - 30, h - 74});
  picker->SetFont(12);
  picker->SetTextColor(kTextColor);

  auto* confirm = CreateControlT<ui::MButton>(
      kConfirmButton, {w / 2 - 60, h - 56, w / 2 + 60, h - 20}, Lan(kConfirmText));
  confirm->SetImage("img_button.png");
  confirm->SetFont(15);
  confirm->SetTextColor(kTextColor);
}

int MouseKeyConfigDlg::OnInitDialog() {
  ui::MDialog::OnInitDialog();
  auto* categories = GetControl<ui::MComboBox>(kCategoryList);
  categories->DelAllItems();
  if (category_ == static_cast<int>(FT::EmojiFunction)) {
    categories->AddItem(kEmojiCategoryName, category_);
    auto* picker = GetControl<ui::EmojiControl>(kEmojiPicker);
    // Emoji numbers start at 1, and picker index = number - 1, which ReadStoredAssignment relies
    // on.
    for (int n = 1; n <= kEmojiCount; ++n) {
      picker->AddEmoji(n, std::string(kEmojiLabelPrefix) + EmojiNameOf(n), EmojiPictureFile(n));
    }
  } else {
    categories->AddItem(Lan(CategoryText(category_)), category_);
  }
  categories->SetCurSel(0);
  // This order matters: ShowCategory clears the key field and refills the value list, so reading
  // the stored assignment first would have its selection wiped.
  ShowCategory();
  ReadStoredAssignment();
  return 1;
}

// Exactly one of the emoji picker, the value list, or the key field together with its boxes is
// made visible, depending on the category.
void MouseKeyConfigDlg::ShowCategory() {
  const FT category = static_cast<FT>(category_);
  const bool key = category == FT::KeyCombination;
  const bool emoji = category == FT::EmojiFunction;
  const bool values = !key && !emoji;
  GetControl(kEmojiPicker)->SetVisible(emoji);
  GetControl(kValueList)->SetVisible(values);
  GetControl(kKeyField)->SetVisible(key);
  for (const ModifierBox& m : kModifierBoxes) GetControl(m.id)->SetVisible(key);
  auto* title = GetControl<ui::MText>(kTitle);
  title->SetTitle(emoji ? std::string(kEmojiTitle) : Lan(CategoryText(category_)));

  if (key) {
    // The field and the key it names start over together: a name-less key is never confirmed.
    key_ = 0;
    keyIsUsage_ = false;
    keyName_.clear();
    GetControl<ui::MEdit>(kKeyField)->SetTitle({});
    return;
  }
  if (emoji) {
    GetControl<ui::EmojiControl>(kEmojiPicker)->SetSelectItem(0);
    return;
  }
  // The list is rebuilt on each call; for macro functions it lists the store's macros by name,
  // with their macro_id as item data.
  auto* list = GetControl<ui::MComboBox>(kValueList);
  list->DelAllItems();
  switch (category) {
    case FT::MacroFunction: {
      std::vector<Macro> macros;
      store_.ListMacros(macros);
      for (const Macro& m : macros) list->AddItem(m.name, m.macro_id);
      break;
    }
    case FT::Multimedia:
      for (const ValueEntry& e : kMultimediaEntries) list->AddItem(Lan(e.text), e.data);
      break;
    case FT::Shortcut:
      for (const ValueEntry& e : kShortcutEntries) list->AddItem(Lan(e.text), e.data);
      break;
    default:
      break;
  }
  list->SetCurSel(0);
}

void MouseKeyConfigDlg::ReadStoredAssignment() {
  ButtonAssignment stored;
  // When nothing is stored, or the stored assignment belongs to another category, the controls
  // keep the empty state ShowCategory left them in.
  if (!store_.GetAssignment(profile_, keyCode_, stored) || stored.macro_type != category_) return;
  switch (static_cast<FT>(category_)) {
    case FT::KeyCombination: {
      keyName_ = UsageToKeyName(stored.macro_value);
      key_ = stored.macro_value;
      // The stored value is already a usage code, so this flag makes Confirm store it without
      // converting it.
      keyIsUsage_ = true;
      GetControl<ui::MEdit>(kKeyField)->SetTitle(keyName_);
      for (const ModifierBox& m : kModifierBoxes) {
        GetControl<ui::CCheckButton>(m.id)->SetCheck((stored.macro_value2 & m.bit) != 0);
      }
      break;
    }
    case FT::EmojiFunction:
      GetControl<ui::EmojiControl>(kEmojiPicker)->SetSelectItem(stored.macro_value - 1);
      break;
    default:
      GetControl<ui::MComboBox>(kValueList)->SelectData(stored.macro_value);
      break;
  }
}

// Returns 1 for an event it handled, 0 otherwise.
int MouseKeyConfigDlg::OnMessage(int id, int event, std::int64_t /*value*/,
                                 std::int64_t /*extra*/) {
  switch (id) {
    case kCloseButton:
      if (event != ui::kEventClick) return 0;
      DoCancel();
      return 1;
    case kCategoryList:
      if (event != ui::kEventClick) return 0;
      ShowCategory();
      return 1;
    case kKeyField:
      if (event == ui::kEventEditFocus) {
        BeginKeyCapture();
      } else if (event == ui::kEventEditEnd) {
        EndKeyCapture();
      } else {
        return 0;
      }
      return 1;
    case kConfirmButton:
      if (event != ui::kEventClick) return 0;
      Confirm();
      return 1;
    default:
      return 0;
  }
}

// Only key combinations capture. Any earlier capture is ended before a new one begins, so
// LiveInput never has two captures running from this dialog.
void MouseKeyConfigDlg::BeginKeyCapture() {
  if (category_ != static_cast<int>(FT::KeyCombination)) return;
  key_ = 0;
  keyIsUsage_ = false;
  keyName_.clear();
  GetControl<ui::MEdit>(kKeyField)->SetTitle({});
  EndKeyCapture();
  capturing_ = true;
  input_.BeginCapture([this](const InputEvent& e) { OnInput(e); });
}

// Guarded by capturing_, so it can be called more than once safely: on edit end, in Confirm and in
// the destructor.
void MouseKeyConfigDlg::EndKeyCapture() {
  if (!capturing_) return;
  capturing_ = false;
  input_.EndCapture();
}

void MouseKeyConfigDlg::OnInput(const InputEvent& e) {
  // A press or a release names the key alike; a held key's repeats arrive as nothing.
  if (!capturing_ || e.kind != InputEvent::kKeyboard || e.name.empty()) return;
  // A sided modifier leaves the field and the key as they were.
  if (e.code >= kFirstSidedModifier && e.code <= kLastSidedModifier) return;
  key_ = e.code;
  // A captured code is a virtual key, so Confirm converts it with VirtualKeyToUsage.
  keyIsUsage_ = false;
  keyName_ = e.name;
  GetControl<ui::MEdit>(kKeyField)->SetTitle(keyName_);
}

bool MouseKeyConfigDlg::Checked(int id) const {
  auto* box = GetControl<ui::CCheckButton>(id);
  return box != nullptr && box->GetCheck();
}

void MouseKeyConfigDlg::Confirm() {
  // The capture is ended first, so no key arriving during the save can change key_.
  EndKeyCapture();
  ButtonAssignment a;
  a.profile = profile_;
  a.fn_layer = 0;
  a.key_code = keyCode_;
  a.macro_type = category_;
  switch (static_cast<FT>(category_)) {
    case FT::KeyCombination: {
      int bits = 0;
      // Example: with Shift and Alt checked, bits = kModShift | kModAlt, and the value is stored
      // as macro_value2.
      for (const ModifierBox& m : kModifierBoxes) {
        if (Checked(m.id)) bits |= m.bit;
      }
      a.macro_value = keyIsUsage_ ? key_ : VirtualKeyToUsage(key_);
      a.macro_value2 = bits;
      // The description here is built from the field's text, which OnInput and
      // ReadStoredAssignment keep equal to keyName_.
      a.macro_desc = KeyCombinationText(bits, GetControl<ui::MEdit>(kKeyField)->GetTitle());
      break;
    }
    case FT::EmojiFunction: {
      int number = 0;
      std::string text;
      // Nothing chosen: nothing to store, the position keeps its function.
      if (!GetControl<ui::EmojiControl>(kEmojiPicker)->GetSelectData(number, text)) {
        DoCancel();
        return;
      }
      a.macro_value = number;
      a.macro_desc = text;
      break;
    }
    // This covers the multimedia, shortcut and macro function categories, whose choice comes from
    // the value list's current item data.
    default: {
      auto* list = GetControl<ui::MComboBox>(kValueList);
      // An empty list (no macros yet) offers nothing to assign; storing value 0 would instead
      // take the position's function away.
      if (list->GetCurSel() < 0) {
        DoCancel();
        return;
      }
      a.macro_value = static_cast<int>(list->GetCurData());
      a.macro_desc = list->GetTitle();
      break;
    }
  }
  // This replaces the description each case has set, building the final one from the whole
  // assignment.
  a.macro_desc = BuildAssignmentDescription(a);
  // fn_layer is always 0 here, and a successful save closes the dialog with OK.
  store_.SaveAssignment(a);
  DoOK();
}

}  // namespace zq
