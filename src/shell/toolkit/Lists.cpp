/*
 * Stores the items and selection of four list controls. Each control guards its item vector and
 * selection index with `mu_`, and calls `Changed()` after releasing the lock whenever stored state
 * moved. A selection is an index, with -1 meaning none. Insert, delete and move adjust it so it
 * keeps pointing at the same item. `ApplyClick` and `ApplyRightClick` are the hooks `MDialog`
 * calls for a click on an index: they update the selection and write the value that the dialog
 * then reports with its event, and a false return means no event is reported.
 */
#include "shell/toolkit/Lists.h"

#include <algorithm>

namespace zq::ui {

namespace {
// The comparison is done in `int`, so -1 and other negative indices count as out of range instead
// of wrapping to a huge `size_t`. An empty vector rejects every index.
template <class V>
bool InRange(const V& v, int index) {
  return index >= 0 && index < static_cast<int>(v.size());
}
}  // namespace

// --- MouseCtrl ---

int MouseCtrl::AddItem(std::string text, const Rect& anchor) {
  int index;
  {
    std::lock_guard lock(mu_);
    items_.push_back({std::move(text), anchor, {}});
    // The new index is taken under the same lock as the push, so two concurrent adds each get
    // their own index.
    index = static_cast<int>(items_.size()) - 1;
  }
  Changed();
  return index;
}

bool MouseCtrl::SetItemPlace(int index, const Rect& anchor, Point marker) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    // An unchanged place returns true without `Changed()`, so a layout that sets every item at
    // every size only notifies when something moved.
    if (items_[index].anchor == anchor && items_[index].marker == marker) return true;
    items_[index].anchor = anchor;
    items_[index].marker = marker;
  }
  Changed();
  return true;
}

bool MouseCtrl::SetItemText(int index, std::string text) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    // Same text: success without a notification.
    if (items_[index].text == text) return true;
    items_[index].text = std::move(text);
  }
  Changed();
  return true;
}

std::string MouseCtrl::GetItemText(int index) const {
  std::lock_guard lock(mu_);
  return InRange(items_, index) ? items_[index].text : std::string();
}

int MouseCtrl::GetItemCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(items_.size());
}

std::vector<MouseCtrl::Item> MouseCtrl::GetItems() const { return Read(items_); }

bool MouseCtrl::SetSelectItem(int index) {
  {
    std::lock_guard lock(mu_);
    // -1 is accepted and clears the highlight; any other index outside the items fails and leaves
    // the selection alone.
    if (index != -1 && !InRange(items_, index)) return false;
    if (selected_ == index) return true;
    selected_ = index;
  }
  Changed();
  return true;
}

bool MouseCtrl::ApplyClick(int index, std::int64_t& value) {
  // `SetSelectItem` runs first, so a click at -1 still clears the highlight but returns false and
  // reports no event. A click at 2 selects item 2 and reports value 2.
  if (!SetSelectItem(index) || index < 0) return false;
  value = index;
  return true;
}

// --- MacroList ---

int MacroList::AddString(std::string text, std::int64_t data, int index) {
  {
    std::lock_guard lock(mu_);
    // An index outside the list, -1 included, appends: with 3 items, index 7 becomes 3.
    if (!InRange(items_, index)) index = static_cast<int>(items_.size());
    items_.insert(items_.begin() + index, {std::move(text), data});
    // A selection at or after the insertion point moves down one so it stays on its item, e.g.
    // `curSel_` 2 and insert at 1 gives 3. -1 never matches because `index` is at least 0 here.
    if (curSel_ >= index) ++curSel_;
  }
  Changed();
  return index;
}

bool MacroList::DeleteItem(int index) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    items_.erase(items_.begin() + index);
    // Deleting the selected item clears the selection; deleting an earlier one shifts it back,
    // e.g. `curSel_` 4 and delete 2 gives 3.
    if (curSel_ == index) {
      curSel_ = -1;
    } else if (curSel_ > index) {
      --curSel_;
    }
  }
  Changed();
  return true;
}

void MacroList::DeleteAllItems() {
  {
    std::lock_guard lock(mu_);
    items_.clear();
    curSel_ = -1;
  }
  Changed();
}

int MacroList::GetCurSel() const { return Read(curSel_); }

bool MacroList::SetCurSel(int index) {
  {
    std::lock_guard lock(mu_);
    if (index != -1 && !InRange(items_, index)) return false;
    curSel_ = index;
  }
  Changed();
  return true;
}

std::int64_t MacroList::GetItemData(int index) const {
  std::lock_guard lock(mu_);
  return InRange(items_, index) ? items_[index].data : 0;
}

std::string MacroList::GetItemText(int index) const {
  std::lock_guard lock(mu_);
  return InRange(items_, index) ? items_[index].text : std::string();
}

bool MacroList::ModifyItemString(int index, std::string text) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    items_[index].text = std::move(text);
  }
  Changed();
  return true;
}

int MacroList::GetItemCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(items_.size());
}

std::vector<MacroList::Item> MacroList::GetItems() const { return Read(items_); }

EditRules MacroList::GetEditRules() const {
  EditRules rules;
  // `MDialog::AcceptText` refuses any edit text longer than 64 characters for this list.
  rules.maxChars = 64;
  return rules;
}

std::string MacroList::GetEditText() const {
  std::lock_guard lock(mu_);
  // The in-place edit works on the selected entry; with no selection there is no text.
  return InRange(items_, curSel_) ? items_[curSel_].text : std::string();
}

bool MacroList::StoreEditText(const std::string& text) {
  {
    std::lock_guard lock(mu_);
    // False when nothing is selected or the text is the same, so `MDialog::InputEditText` reports
    // no changing event.
    if (!InRange(items_, curSel_) || items_[curSel_].text == text) return false;
    items_[curSel_].text = text;
  }
  Changed();
  return true;
}

bool MacroList::ApplyClick(int index, std::int64_t& value) {
  // A click at -1 fails the range check, so a click beside the entries keeps the current selection
  // and reports nothing.
  if (!InRange(GetItems(), index) || !SetCurSel(index)) return false;
  value = index;
  return true;
}

bool MacroList::ApplyRightClick(int index, std::int64_t& value) {
  // A right click on an entry selects it. A negative index leaves the selection alone, but the
  // event is still reported, with value -1.
  if (index >= 0) SetCurSel(index);
  value = index;
  return true;
}

// --- CRecordList ---

int CRecordList::InsertString(int index, std::string text, int type, int value,
                              std::uint32_t timestamp) {
  {
    std::lock_guard lock(mu_);
    // Same placement as `MacroList::AddString`: out-of-range indices append and a selection at or
    // after the insertion point shifts down.
    if (!InRange(items_, index)) index = static_cast<int>(items_.size());
    items_.insert(items_.begin() + index, {std::move(text), type, value, timestamp});
    if (curSel_ >= index) ++curSel_;
  }
  Changed();
  return index;
}

void CRecordList::DeleteAllItems() {
  {
    std::lock_guard lock(mu_);
    items_.clear();
    curSel_ = -1;
  }
  Changed();
}

bool CRecordList::DeleteItem(int index) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    items_.erase(items_.begin() + index);
    if (curSel_ == index) {
      curSel_ = -1;
    } else if (curSel_ > index) {
      --curSel_;
    }
  }
  Changed();
  return true;
}

// Rebuilds the list from the items that stay, noting where the selected item lands. Example:
// timestamps [A, B, A, C] with item 3 selected; deleting A keeps [B, C] and the selection becomes
// 1. A removed selected item leaves -1.
int CRecordList::DeleteTimeStamp(std::uint32_t timestamp) {
  int removed = 0;
  {
    std::lock_guard lock(mu_);
    int selected = curSel_;
    std::vector<RecordItem> kept;
    int newSel = -1;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
      if (items_[i].timestamp == timestamp) {
        ++removed;
        continue;
      }
      if (i == selected) newSel = static_cast<int>(kept.size());
      kept.push_back(std::move(items_[i]));
    }
    if (removed == 0) return 0;
    items_ = std::move(kept);
    curSel_ = newSel;
  }
  Changed();
  return removed;
}

bool CRecordList::GetRecordInfo(int index, std::string& text, int& type, int& value,
                                std::uint32_t& timestamp) const {
  std::lock_guard lock(mu_);
  if (!InRange(items_, index)) return false;
  const RecordItem& item = items_[index];
  text = item.text;
  type = item.type;
  value = item.value;
  timestamp = item.timestamp;
  return true;
}

std::uint32_t CRecordList::GetRecrodTimeStamp(int index) const {
  std::lock_guard lock(mu_);
  return InRange(items_, index) ? items_[index].timestamp : 0;
}

bool CRecordList::SetRecordInfo(int index, std::string text, int type, int value,
                                std::uint32_t timestamp) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    // Replaces the whole item, timestamp included; the selection index does not change.
    items_[index] = {std::move(text), type, value, timestamp};
  }
  Changed();
  return true;
}

int CRecordList::SetRecordInfo(std::uint32_t timestamp, int type, const std::string& text,
                               int value) {
  int changed = 0;
  {
    std::lock_guard lock(mu_);
    for (RecordItem& item : items_) {
      // Both the timestamp and the type must match, so items sharing the timestamp with another
      // type keep their text and value.
      if (item.timestamp == timestamp && item.type == type) {
        item.text = text;
        item.value = value;
        ++changed;
      }
    }
  }
  if (changed > 0) Changed();
  return changed;
}

bool CRecordList::SwapItem(int first, int second) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, first) || !InRange(items_, second)) return false;
    // The selection is not touched, so a selected `first` now selects the item that came from
    // `second`.
    std::swap(items_[first], items_[second]);
  }
  Changed();
  return true;
}

bool CRecordList::MoveTop(int index) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    // Rotating [0, index] brings the item to the front and pushes the ones before it down one.
    // Example: `index` 3, `curSel_` 1 becomes 2; `curSel_` 5 is after the range and stays 5.
    std::rotate(items_.begin(), items_.begin() + index, items_.begin() + index + 1);
    if (curSel_ == index) {
      curSel_ = 0;
    } else if (curSel_ >= 0 && curSel_ < index) {
      ++curSel_;
    }
  }
  Changed();
  return true;
}

bool CRecordList::MoveBottom(int index) {
  {
    std::lock_guard lock(mu_);
    if (!InRange(items_, index)) return false;
    // Rotating [index, end) sends the item last and pulls the later ones up one. With 5 items and
    // `index` 1, `curSel_` 3 becomes 2 and `curSel_` 1 becomes 4.
    std::rotate(items_.begin() + index, items_.begin() + index + 1, items_.end());
    int last = static_cast<int>(items_.size()) - 1;
    if (curSel_ == index) {
      curSel_ = last;
    } else if (curSel_ > index) {
      --curSel_;
    }
  }
  Changed();
  return true;
}

bool CRecordList::SetCurSel(int index) {
  {
    std::lock_guard lock(mu_);
    // Unlike `MouseCtrl::SetSelectItem`, this notifies even when the index does not change.
    if (index != -1 && !InRange(items_, index)) return false;
    curSel_ = index;
  }
  Changed();
  return true;
}

int CRecordList::GetCurSel() const { return Read(curSel_); }

int CRecordList::GetItemCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(items_.size());
}

std::vector<RecordItem> CRecordList::GetRecordItems() const { return Read(items_); }

bool CRecordList::ApplyClick(int index, std::int64_t& value) {
  // A negative index is refused before `SetCurSel`, so clicking beside the items keeps the
  // selection.
  if (index < 0 || !SetCurSel(index)) return false;
  value = index;
  return true;
}

bool CRecordList::ApplyRightClick(int index, std::int64_t& value) {
  // As in `MacroList`: an item is selected, a negative index keeps the selection, and the event is
  // reported either way.
  if (index >= 0) SetCurSel(index);
  value = index;
  return true;
}

// --- EmojiControl ---

int EmojiControl::AddEmoji(int number, std::string label, std::string file) {
  int index;
  {
    std::lock_guard lock(mu_);
    items_.push_back({number, std::move(label), std::move(file)});
    index = static_cast<int>(items_.size()) - 1;
  }
  Changed();
  return index;
}

bool EmojiControl::SetSelectItem(int index) {
  {
    std::lock_guard lock(mu_);
    if (index != -1 && !InRange(items_, index)) return false;
    // No check for an unchanged selection, so every successful call notifies.
    selected_ = index;
  }
  Changed();
  return true;
}

int EmojiControl::GetSelectItem() const { return Read(selected_); }

bool EmojiControl::GetSelectData(int& number, std::string& text) const {
  std::lock_guard lock(mu_);
  // With nothing selected, `selected_` is -1 and fails the range check, leaving the out-parameters
  // unwritten.
  if (!InRange(items_, selected_)) return false;
  number = items_[selected_].number;
  text = items_[selected_].label;
  return true;
}

int EmojiControl::GetItemCount() const {
  std::lock_guard lock(mu_);
  return static_cast<int>(items_.size());
}

std::vector<EmojiControl::Item> EmojiControl::GetItems() const { return Read(items_); }

bool EmojiControl::ApplyClick(int index, std::int64_t& value) {
  // A click at -1 is refused and keeps the current emoji selected.
  if (index < 0 || !SetSelectItem(index)) return false;
  value = index;
  return true;
}

}  // namespace zq::ui
