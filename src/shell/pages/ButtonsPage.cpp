#include "shell/pages/ButtonsPage.h"

#include <string>
#include <vector>

#include "buttons/AssignmentText.h"
#include "buttons/FunctionCatalogue.h"
#include "buttons/ProfileFile.h"
#include "device/worker/TaskCodes.h"
#include "platform/FileDialogs.h"
#include "platform/LiveInput.h"
#include "platform/Localization.h"
#include "platform/Paths.h"
#include "platform/SingleInstance.h"
#include "platform/Text.h"
#include "shell/layout/ControlIds.h"
#include "shell/pages/MouseKeyConfigDlg.h"
#include "store/ConfigStore.h"

namespace zq {

using FT = FunctionType;
constexpr int T(FT type) { return static_cast<int>(type); }

// Fixed functions first, then the categories that open the assignment dialog. The emoji
// category comes last: the dialog, the store and the mouse all take emoji, and without an entry
// a user would have no way to assign one.
const ButtonListEntry kButtonListEntries[kButtonListEntryCount] = {
    {T(FT::LeftClick), 121},     {T(FT::MiddleClick), 123},    {T(FT::RightClick), 122},
    {T(FT::Forward), 124},       {T(FT::Backward), 125},       {T(FT::ScrollUp), 127},
    {T(FT::ScrollDown), 128},    {T(FT::DpiPlus), 150},        {T(FT::DpiMinus), 151},
    {T(FT::DpiLoop), 152},       {T(FT::SpecialF00201), 153},  {T(FT::SpecialF00202), 154},
    {T(FT::SpecialF00203), 155}, {T(FT::KeyCombination), 160}, {T(FT::MacroFunction), 161},
    {T(FT::Disabled), 162},      {T(FT::Multimedia), 163},     {T(FT::Shortcut), 164},
    {T(FT::EmojiFunction), 165},
};

const ShownPosition kShownPositions[kShownPositionCount] = {
    {1, ids::ButtonListId(0), 0, 121},  // left button
    {2, ids::ButtonListId(1), 2, 122},  // right button
    {3, ids::ButtonListId(2), 1, 123},  // middle button
    {4, ids::ButtonListId(3), 3, 124},  // forward
    {5, ids::ButtonListId(4), 4, 125},  // backward
    {7, ids::ButtonListId(5), 5, 127},  // wheel up
    {8, ids::ButtonListId(6), 6, 128},  // wheel down
};

const ShownPosition* ShownPositionOf(int key_code) {
  for (const ShownPosition& p : kShownPositions) {
    if (p.key_code == key_code) return &p;
  }
  return nullptr;
}

namespace {

std::string Lan(int key) { return LoadLanText(kLanSection, key); }

constexpr int kBoxOk = 0;

bool IsFixedFunction(int type) {
  return (type >= 1 && type <= 3) || (type >= 5 && type <= 12) || (type >= 15 && type <= 21) ||
         type == T(FT::Disabled);
}

bool IsDialogCategory(int type) {
  return type == T(FT::KeyCombination) || type == T(FT::MacroFunction) ||
         type == T(FT::Multimedia) || type == T(FT::Shortcut) || type == T(FT::EmojiFunction);
}

const ShownPosition* ShownPositionOfList(int listId) {
  for (const ShownPosition& p : kShownPositions) {
    if (p.list_id == listId) return &p;
  }
  return nullptr;
}

// A profile's name as a file name to offer: the name without the characters no file name takes.
std::string SuggestedFileName(const std::string& name) {
  std::string safe;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    safe.push_back(c == '/' || u < 0x20 || u == 0x7F ? '_' : c);
  }
  if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '_');
  return safe + ".xml";
}

}  // namespace

void FillButtonLists(ui::MDialog& dlg) {
  if (ui::MControl* left = dlg.GetControl(ids::kLeftButtonList)) left->SetEnabled(false);
  // The texts are read once for all seven lists; each lookup reads the language file.
  std::vector<std::string> texts;
  texts.reserve(kButtonListEntryCount);
  for (const ButtonListEntry& e : kButtonListEntries) texts.push_back(Lan(e.text));

  for (const ShownPosition& p : kShownPositions) {
    auto* list = dlg.GetControl<ui::MComboBox>(p.list_id);
    if (list == nullptr) continue;
    list->DelAllItems();
    for (int i = 0; i < kButtonListEntryCount; ++i) list->AddItem(texts[i], kButtonListEntries[i].type);
    list->SetCurSel(p.default_entry);
  }
}

void RefreshButtonsPage(ui::MDialog& dlg, ConfigStore& store, int profile) {
  auto* picture = dlg.GetControl<ui::MouseCtrl>(ids::kMouseCtrl);
  for (int n = 0; n < kShownPositionCount; ++n) {
    const ShownPosition& p = kShownPositions[n];
    if (picture != nullptr) picture->SetItemText(n, Lan(p.label_text));
    // Selecting the default entry also drops a text an earlier assignment left on the list.
    if (auto* list = dlg.GetControl<ui::MComboBox>(p.list_id)) list->SetCurSel(p.default_entry);
  }

  std::vector<ButtonAssignment> assignments;
  store.ListAssignments(profile, assignments);
  for (const ButtonAssignment& a : assignments) {
    if (a.fn_layer != 0) continue;
    const ShownPosition* p = ShownPositionOf(a.key_code);
    if (p == nullptr) continue;
    const std::string text = AssignmentDisplayText(a.macro_type, a.macro_desc);
    if (auto* list = dlg.GetControl<ui::MComboBox>(p->list_id)) {
      // A type without an entry of its own (an emoji, a function only the mouse reports) keeps
      // the default entry selected but still shows what the button does.
      list->SelectData(a.macro_type);
      list->SetTitle(text);
    }
    if (picture != nullptr) picture->SetItemText(static_cast<int>(p - kShownPositions), text);
  }
}

// --- ButtonsPage -------------------------------------------------------------------------------

ButtonsPage::ButtonsPage(PageHost& host, LiveInput& input, FileDialogs& files)
    : host_(host), input_(input), files_(files) {}

std::optional<int> ButtonsPage::OnControl(int id, int event, std::int64_t /*value*/,
                                          std::int64_t /*extra*/) {
  // The ids between and after the lists belong to the page too, though no control has them.
  if (id >= ids::kLeftButtonList && id <= 82) {
    if (event != ui::kEventClick || ShownPositionOfList(id) == nullptr) return 0;
    OnButtonListChoice(id);
    return 1;
  }
  if (id == ids::kImportProfileButton || id == ids::kExportProfileButton) {
    if (event != ui::kEventClick) return 0;
    if (id == ids::kImportProfileButton) {
      ImportProfile();
    } else {
      ExportProfile(host_.CurrentProfile());
    }
    return 1;
  }
  return std::nullopt;
}

std::optional<std::int64_t> ButtonsPage::OnWindowMessage(std::uint32_t message,
                                                         std::uint64_t wParam,
                                                         std::int64_t lParam) {
  if (message != kMsgProfileFile) return std::nullopt;
  if (wParam == 1) {
    ImportProfile();
  } else if (wParam == 2 && lParam >= 1 && lParam <= 0x7FFFFFFF) {
    ExportProfile(static_cast<int>(lParam));
  }
  return 1;
}

void ButtonsPage::Reload() {
  ui::MDialog& dlg = host_.Window();
  FillButtonLists(dlg);
  RefreshButtonsPage(dlg, host_.Store(), host_.CurrentProfile());
}

void ButtonsPage::OnButtonListChoice(int listId) {
  ui::MDialog& dlg = host_.Window();
  const ShownPosition* position = ShownPositionOfList(listId);
  auto* list = dlg.GetControl<ui::MComboBox>(listId);
  if (position == nullptr || list == nullptr || list->GetCurSel() < 0) return;
  const int type = static_cast<int>(list->GetCurData());
  const int profile = host_.CurrentProfile();
  if (IsFixedFunction(type)) {
    ButtonAssignment a;
    a.profile = profile;
    a.key_code = position->key_code;
    a.macro_type = type;
    a.macro_value = 1;
    a.macro_desc = BuildAssignmentDescription(a);
    host_.Store().SaveAssignment(a);
  } else if (IsDialogCategory(type)) {
    MouseKeyConfigDlg config(host_.Store(), input_, profile, position->key_code, type);
    config.Run(&dlg);
  }
  RefreshButtonsPage(dlg, host_.Store(), profile);
}

std::string ButtonsPage::ProfileName(int profile) const {
  ui::MDialog& dlg = host_.Window();
  if (profile == host_.CurrentProfile()) {
    if (auto* combo = dlg.GetControl<ui::MComboBox>(ids::kProfileCombo)) return combo->GetTitle();
  }
  std::vector<ProfileRecord> profiles;
  host_.Store().ListProfiles(profiles);
  for (const ProfileRecord& p : profiles) {
    if (p.profile != profile) continue;
    const std::string shown = Lan(ParseDecimal(p.name));
    return shown.empty() ? p.name : shown;
  }
  return {};
}

void ButtonsPage::ExportProfile(int profile) {
  std::vector<ProfileRecord> profiles;
  host_.Store().ListProfiles(profiles);
  bool known = false;
  for (const ProfileRecord& p : profiles) known = known || p.profile == profile;
  if (!known) return;
  const std::string name = ProfileName(profile);
  const std::optional<std::string> path =
      files_.SaveFile(Lan(kTextExportProfile), {FileFilter{kExportProfileFilter, "*.xml"}},
                      SuggestedFileName(name));
  if (!path || path->empty()) return;
  const ProfileExportResult result = ExportProfileFile(host_.Store(), profile, name, *path);
  // A file that was not written must not pass for one that was.
  if (result.status != ProfileFileStatus::kOk) {
    host_.ShowMessageBox(kTextProfileNotWritten, kTextExportProfile, kBoxOk);
  }
}

void ButtonsPage::ImportProfile() {
  const std::optional<std::string> path =
      files_.OpenFile(Lan(kTextImportProfile), {FileFilter{kImportProfileFilter, "*.xml"}});
  if (!path || path->empty() || !FileExists(*path)) return;
  const ProfileImportResult result =
      ImportProfileFile(host_.Store(), host_.CurrentProfile(), *path);
  switch (result.status) {
    case ProfileFileStatus::kOk:
      // Refills the profile list and shows the imported settings on every page.
      host_.QueueTask(kTaskProfileSwitched);
      break;
    case ProfileFileStatus::kCannotRead:
    case ProfileFileStatus::kNotAProfileFile:
      host_.ShowMessageBox(kTextNotAProfileFile, kTextImportProfile, kBoxOk);
      break;
    case ProfileFileStatus::kStoreFailed:
      host_.ShowMessageBox(kTextProfileNotStored, kTextImportProfile, kBoxOk);
      break;
    default:
      break;
  }
}

}  // namespace zq
