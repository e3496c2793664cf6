#pragma once
// The buttons tab: one choice list per shown button position and the mouse picture's labels,
// filled with the function entries and showing the current profile's stored assignments. A
// fixed function chosen in a list is stored at once; a function that needs a parameter opens the
// assignment dialog. The tab's import and export buttons read and write profile files.
//
// Every change goes to the store at once; the mouse gets it with the next apply.
//
// FillButtonLists and RefreshButtonsPage only change controls and read the store, so the device
// worker may run them while it reloads the pages; they take no lock of their own. Choices, the
// dialog and the file operations run on the UI thread.

#include <cstdint>
#include <optional>
#include <string>

#include "shell/pages/Page.h"
#include "shell/toolkit/MDialog.h"

namespace zq {

class ConfigStore;
class FileDialogs;
class LiveInput;

// One entry of every button list: the function type it stands for (its item data) and the
// number of the interface text that names it.
struct ButtonListEntry {
  int type;
  int text;
};
inline constexpr int kButtonListEntryCount = 19;
extern const ButtonListEntry kButtonListEntries[kButtonListEntryCount];

// A button position shown on the page, in the order of the lists and the picture's items.
struct ShownPosition {
  int key_code;
  int list_id;
  int default_entry;  // index into kButtonListEntries
  int label_text;     // interface text of the default function, also the picture's label
};
inline constexpr int kShownPositionCount = 7;
extern const ShownPosition kShownPositions[kShownPositionCount];

// The shown position of a key code; nullptr for the positions the page leaves out (6, 9).
const ShownPosition* ShownPositionOf(int key_code);

// Empties the seven lists, gives each the function entries in the current language and selects
// its default entry. The left button's list is disabled: the left-button lock decides whether it
// is usable, and LoadPerformancePage (which reads the lock) runs after this in a page reload.
void FillButtonLists(ui::MDialog& dlg);

// Shows the profile's assignments: every list and picture label starts at its position's
// default function, then each stored assignment of a shown position selects its function's
// entry and shows its text (a key combination, a macro name, a shortcut's name) in the list and
// on the picture.
void RefreshButtonsPage(ui::MDialog& dlg, ConfigStore& store, int profile);

// Texts of the page's messages.
inline constexpr int kTextImportProfile = 113;
inline constexpr int kTextExportProfile = 114;
inline constexpr int kTextProfileNotWritten = 440;
inline constexpr int kTextNotAProfileFile = 441;
inline constexpr int kTextProfileNotStored = 442;

// The filters of the profile file dialogs.
inline constexpr const char* kExportProfileFilter = "Profile (*.xml)";
inline constexpr const char* kImportProfileFilter = "MouseKey (*.xml)";

class ButtonsPage final : public Page {
 public:
  ButtonsPage(PageHost& host, LiveInput& input, FileDialogs& files);

  // --- Page ---
  std::optional<int> OnControl(int id, int event, std::int64_t value,
                               std::int64_t extra) override;
  // Message 1705: wParam 1 imports a profile file into the current profile, wParam 2 exports
  // the profile lParam.
  std::optional<std::int64_t> OnWindowMessage(std::uint32_t message, std::uint64_t wParam,
                                              std::int64_t lParam) override;
  // The lists and the picture from the store again.
  void Reload() override;

  // --- the page's operations ---
  // A committed choice in the list `listId`.
  void OnButtonListChoice(int listId);
  // Asks for a file and writes profile `profile` to it; says so when it could not be written.
  void ExportProfile(int profile);
  // Asks for a file and reads it into the current profile, then has the pages reloaded.
  void ImportProfile();

 private:
  // The name of `profile` as the profile list shows it.
  std::string ProfileName(int profile) const;

  PageHost& host_;
  LiveInput& input_;
  FileDialogs& files_;
};

}  // namespace zq
