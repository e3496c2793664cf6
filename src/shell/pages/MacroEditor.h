#pragma once
// The macro page: the list of macros (new, copy, rename, delete, select), the selected macro's
// play and delay options, and the list of its items with the item editor (insert, change,
// delete, reorder), plus the export and import of macro files.
//
// Every change is stored at once; the macros reach the mouse only with the next apply. The lists
// hold nothing the store does not hold: FillMacroList and LoadMacro rebuild them from it.
//
// The record button belongs to the recorder; it reaches the lists through Target.
//
// Threads: control events, menus and the key capture run on the UI thread. Reload runs also on
// the device worker after its tasks; it only reads the store and changes controls.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/pages/MacroRecorder.h"
#include "shell/pages/Page.h"
#include "shell/toolkit/Types.h"

namespace zq {

class Clock;
class FileDialogs;
class LiveInput;
namespace ui {
class CRecordList;
class MacroList;
class MEdit;
class MComboBox;
}  // namespace ui

// Window messages of the page's three menus; the chosen item id arrives as lParam.
inline constexpr std::uint32_t kMsgMacroMenu = 1709;
inline constexpr std::uint32_t kMsgInsertMenu = 1710;
inline constexpr std::uint32_t kMsgItemOrderMenu = 1711;

// Items of the macro menu.
inline constexpr int kMenuCopyMacro = 101;
inline constexpr int kMenuDeleteMacro = 102;
// Items of the insert menu.
inline constexpr int kMenuInsertKey = 101;
inline constexpr int kMenuInsertLeftClick = 102;
inline constexpr int kMenuInsertDelay = 103;
inline constexpr int kMenuInsertMove = 110;
// Items of the item order menu.
inline constexpr int kMenuItemTop = 100;
inline constexpr int kMenuItemUp = 101;
inline constexpr int kMenuItemDown = 102;
inline constexpr int kMenuItemBottom = 103;

// Entries of the item kind list (control 184): its item data.
inline constexpr int kKindMouseButton = 1;
inline constexpr int kKindKey = 2;
inline constexpr int kKindDelay = 3;

class MacroEditor final : public Page, public MacroRecorder::Target {
 public:
  MacroEditor(PageHost& host, LiveInput& input, FileDialogs& files, Clock& clock);
  ~MacroEditor() override;

  // --- Page ---
  std::optional<int> OnControl(int id, int event, std::int64_t value,
                               std::int64_t extra) override;
  std::optional<std::int64_t> OnWindowMessage(std::uint32_t message, std::uint64_t wParam,
                                              std::int64_t lParam) override;
  // After device tasks: the macro list from the store again (skipped while recording, which
  // owns the item list until it stops).
  void Reload() override;
  void ApplyLanguage() override;

  // --- MacroRecorder::Target ---
  bool HasSelectedMacro() const override;
  int RecordItemCount() const override;
  void AppendRecordItem(const RecordItem& item) override;
  void SaveMacroItems() override;
  void SetPageControlsEnabled(bool enabled) override;

  // --- the page's operations ---
  void FillMacroList();
  void LoadMacro(int macroId);
  void NewMacro();
  void CopyMacro();
  void DeleteMacro();
  void RenameMacro();
  void SaveMacroOptions();
  void ShowItem();
  // Opens the insert menu (or says that the list is full).
  void OpenInsertMenu();
  void InsertItems(int menuItem);
  void MoveItem(int menuItem);
  void DeleteItem();
  void ExportMacro();
  void ImportMacro();
  // Hides the item editor and the move editor (no item is being edited).
  void HideItemEditor();

  // The macro selected in the macro list; 0 when none.
  int SelectedMacroId() const;

 private:
  ui::MDialog& Dlg() const;
  ui::MacroList* Macros() const;
  ui::CRecordList* Records() const;
  ui::MEdit* Edit(int id) const;
  bool IsChecked(int id) const;
  void Check(int id);

  void OnDelayOptionClicked(int id);
  void OnPlayOptionClicked(int id);
  void OnFixedDelayEdited();
  void OnPlayCountEdited();
  void OpenMacroMenu();
  void OpenItemOrderMenu();
  // The item editor set up for one kind: the value field for numbers, for key capture, or the
  // button list instead of it.
  void SetUpNumberField(int maxChars);
  void SetUpKeyField();
  void SetUpButtonList(int value, const std::string& text);
  void SetUpSingleMove();
  void OnKindChosen();
  void OnValueFocus();
  void OnValueEdited();
  void OnButtonChosen();
  void OnMoveEdited();
  void EndKeyCapture();
  // Where a menu opens: the pointer moved by (dx, dy) when it is over `controlId`, else that
  // control's top-left corner moved so.
  ui::Point MenuPositionNear(int controlId, int dx, int dy) const;
  std::uint32_t Tick() const;

  PageHost& host_;
  LiveInput& input_;
  FileDialogs& files_;
  Clock& clock_;

  // Set while recording: reloads then leave the lists alone.
  std::atomic<bool> recording_{false};
  // The macro whose options and items the page shows (0: none). Items are stored only into
  // this macro, so that a list showing another macro's items is never saved over it.
  std::atomic<int> loadedMacroId_{0};
  // The key capture of the value field (UI thread only).
  bool capturing_ = false;
  bool keyCaptured_ = false;
  int capturedCode_ = 0;
  std::string capturedName_;
};

}  // namespace zq
