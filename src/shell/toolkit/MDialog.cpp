/*
 * Holds a dialog's model and drives its input. The model covers window geometry and look, controls
 * built from a class name, a modal state, and a queue of posted messages. `mu_` guards the look
 * fields, `modalMu_` with `wakeCv_` guards the modal state and message queue, `controlsMu_` guards
 * the controls, and `listenerMu_` guards the view listener. Setters of window state end in
 * `NotifyModelChanged`, which reaches the listener only when the `modelChanged_` flag was not
 * already set; `EndDialog` and `PostMessage` also wake `WaitForWake` and the listener. `User*`
 * calls find a control by id and go through the matching `Input*` call, which moves the focus,
 * lets the control apply the input, then dispatches an event to `OnMessage`.
 */
#include "shell/toolkit/MDialog.h"

#include <functional>
#include <map>

#include "shell/toolkit/ModalHost.h"

namespace zq::ui {

namespace {

using Factory = std::function<MControl*(MDialog&, int, const Rect&, const std::string&, MControl*)>;

// Wraps `CreateControlT<T>` in a function of one common signature, so a single table can map class
// names to control types.
template <class T>
Factory Make() {
  return [](MDialog& d, int id, const Rect& r, const std::string& t, MControl* p) -> MControl* {
    return d.CreateControlT<T>(id, r, t, p);
  };
}

const std::map<std::string, Factory, std::less<>>& Factories() {
  // Built once on first use, as a function-local static. A name missing from the table makes
  // `CreateControl` return nullptr.
  static const std::map<std::string, Factory, std::less<>> factories = {
      {"MText", Make<MText>()},
      {"MButton", Make<MButton>()},
      {"CImageButton", Make<CImageButton>()},
      {"CTextButton", Make<CTextButton>()},
      {"CIconButton", Make<CIconButton>()},
      {"MPicture", Make<MPicture>()},
      {"CGifPicture", Make<CGifPicture>()},
      {"CArea", Make<CArea>()},
      {"MComboBox", Make<MComboBox>()},
      {"MEdit", Make<MEdit>()},
      {"NumberEdit", Make<NumberEdit>()},
      {"NumberEdit2", Make<NumberEdit2>()},
      {"CCheckButton", Make<CCheckButton>()},
      {"CRadioButton", Make<CRadioButton>()},
      {"CSwitchButton", Make<CSwitchButton>()},
      {"ColorButtonEx", Make<ColorButtonEx>()},
      {"MSlider", Make<MSlider>()},
      {"DPISlider", Make<DPISlider>()},
      {"DPIControl", Make<DPIControl>()},
      {"MTabCtrl", Make<MTabCtrl>()},
      {"MTabLayout", Make<MTabLayout>()},
      {"BatteryCtrl", Make<BatteryCtrl>()},
      {"CDeviceState", Make<CDeviceState>()},
      {"MouseCtrl", Make<MouseCtrl>()},
      {"MacroList", Make<MacroList>()},
      {"CRecordList", Make<CRecordList>()},
      {"EmojiControl", Make<EmojiControl>()},
  };
  return factories;
}

std::mutex& FontMu() {
  static std::mutex mu;
  return mu;
}

std::string& DefaultFont() {
  // The family `Manager::GetFontName` returns until `SetFontName` replaces it; it is only touched
  // under `FontMu()`.
  static std::string font = "Open Sans Semibold";
  return font;
}

}  // namespace

MDialog::MDialog() = default;

MDialog::~MDialog() {
  // Clears the listener under the lock that `NotifyModelChanged` and `Wake` hold while calling it,
  // so no call to it starts after this.
  std::lock_guard lock(listenerMu_);
  listener_ = nullptr;
}

// --- Window ---

bool MDialog::Create(MDialog* owner, std::string text, std::uint32_t style, std::uint32_t exStyle,
                     const Rect& rect) {
  // A second `Create` changes nothing and returns false.
  if (created_) return false;
  owner_ = owner;
  style_ = style;
  exStyle_ = exStyle;
  {
    std::lock_guard lock(mu_);
    windowText_ = std::move(text);
    windowRect_ = rect;
  }
  // `created_` is set before `InitUI`, so a `MoveWindow` from `InitUI` or `UISize` already lays
  // the controls out again.
  created_ = true;
  Rect client = GetClientRect();
  InitUI(client);
  UISize(client);
  NotifyModelChanged();
  return true;
}

std::string MDialog::GetWindowText() const {
  std::lock_guard lock(mu_);
  return windowText_;
}

Rect MDialog::GetWindowRect() const {
  std::lock_guard lock(mu_);
  return windowRect_;
}

Rect MDialog::GetClientRect() const {
  Rect r = GetWindowRect();
  // The client rectangle is the window's size placed at 0,0.
  return {0, 0, r.Width(), r.Height()};
}

void MDialog::CenterWindow() {
  Rect around = owner_ != nullptr ? owner_->GetWindowRect() : GetModalHost().ScreenRect();
  Rect r = GetWindowRect();
  // Centres on the owner, or on the host's screen when there is no owner: around 0..1000 and a
  // width of 400 give x = 300.
  int x = around.left + (around.Width() - r.Width()) / 2;
  int y = around.top + (around.Height() - r.Height()) / 2;
  MoveWindow({x, y, x + r.Width(), y + r.Height()});
}

void MDialog::MoveWindow(const Rect& rect) {
  bool resized;
  {
    std::lock_guard lock(mu_);
    // Only a change of size lays the controls out again; a move alone just notifies. Before
    // `Create`, no layout runs.
    resized = rect.Width() != windowRect_.Width() || rect.Height() != windowRect_.Height();
    windowRect_ = rect;
  }
  if (resized && created_) UISize(GetClientRect());
  NotifyModelChanged();
}

// --- Controls ---

MControl* MDialog::CreateControl(const std::string& className, int id, const Rect& rect,
                                 const std::string& title, int flag1, int flag2,
                                 MControl* parent) {
  auto it = Factories().find(className);
  if (it == Factories().end()) return nullptr;
  MControl* control = it->second(*this, id, rect, title, parent);
  // The two flags from the resource line reach every control built by name.
  control->SetFlags(flag1, flag2);
  return control;
}

CArea* MDialog::CreateArea(int id, const Rect& rect, MControl* parent) {
  return CreateControlT<CArea>(id, rect, {}, parent);
}

MControl* MDialog::GetControl(int id) const {
  std::lock_guard lock(controlsMu_);
  for (const auto& c : controls_) {
    if (c->GetID() == id) return c.get();
  }
  return nullptr;
}

std::vector<MControl*> MDialog::GetControls() const {
  std::lock_guard lock(controlsMu_);
  std::vector<MControl*> out;
  out.reserve(controls_.size());
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

void MDialog::CheckInGroup(MCheckable& control, const std::string& group) {
  // `groupMu_` keeps two checks in one group from interleaving, so only one member ends up
  // checked. `GetControls` returns a copy, so `controlsMu_` is not held while `StoreCheck` runs.
  std::lock_guard groupLock(groupMu_);
  for (MControl* c : GetControls()) {
    auto* other = dynamic_cast<MCheckable*>(c);
    if (other != nullptr && other != &control && other->GetGroupName() == group) {
      other->StoreCheck(false);
    }
  }
  control.StoreCheck(true);
}

// --- Look ---

namespace {
template <class T, class V>
void AssignLocked(std::mutex& mu, T& field, V&& value) {
  std::lock_guard lock(mu);
  field = std::forward<V>(value);
}
}  // namespace

void MDialog::LoadBKImage(std::string file) {
  AssignLocked(mu_, bkImage_, std::move(file));
  NotifyModelChanged();
}

std::string MDialog::GetBKImage() const {
  std::lock_guard lock(mu_);
  return bkImage_;
}

void MDialog::SetBackMode(int mode, int value) {
  {
    std::lock_guard lock(mu_);
    backMode_ = mode;
    backValue_ = value;
  }
  NotifyModelChanged();
}

std::pair<int, int> MDialog::GetBackMode() const {
  std::lock_guard lock(mu_);
  return {backMode_, backValue_};
}

void MDialog::SetBackColor(Color rgb) {
  AssignLocked(mu_, backColor_, rgb);
  NotifyModelChanged();
}

Color MDialog::GetBackColor() const {
  std::lock_guard lock(mu_);
  return backColor_;
}

void MDialog::SetLayeredWindow(bool layered) {
  AssignLocked(mu_, layered_, layered);
  NotifyModelChanged();
}

bool MDialog::IsLayeredWindow() const {
  std::lock_guard lock(mu_);
  return layered_;
}

void MDialog::SetTopMost(bool topmost) {
  AssignLocked(mu_, topmost_, topmost);
  NotifyModelChanged();
}

bool MDialog::IsTopMost() const {
  std::lock_guard lock(mu_);
  return topmost_;
}

void MDialog::SetInputMethodEnabled(bool enabled) {
  AssignLocked(mu_, inputMethod_, enabled);
  NotifyModelChanged();
}

bool MDialog::IsInputMethodEnabled() const {
  std::lock_guard lock(mu_);
  return inputMethod_;
}

void MDialog::SetIcon(int resourceId) {
  AssignLocked(mu_, icon_, resourceId);
  NotifyModelChanged();
}

int MDialog::GetIcon() const {
  std::lock_guard lock(mu_);
  return icon_;
}

void MDialog::EnableWndDrag(bool enable) {
  AssignLocked(mu_, drag_, enable);
  NotifyModelChanged();
}

bool MDialog::IsWndDragEnabled() const {
  std::lock_guard lock(mu_);
  return drag_;
}

void MDialog::SetMTimer(int periodMs) {
  // A negative period is stored as 0.
  AssignLocked(mu_, timer_, periodMs < 0 ? 0 : periodMs);
  NotifyModelChanged();
}

int MDialog::GetMTimer() const {
  std::lock_guard lock(mu_);
  return timer_;
}

void MDialog::SetMessage(std::string text, const Rect& rect, int fontSize) {
  {
    std::lock_guard lock(mu_);
    notice_.text = std::move(text);
    notice_.rect = rect;
    notice_.fontSize = fontSize;
    // The serial rises on every call, so a view can tell the same text being shown again apart
    // from no new message.
    ++notice_.serial;
  }
  NotifyModelChanged();
}

Notice MDialog::GetNotice() const {
  std::lock_guard lock(mu_);
  return notice_;
}

void MDialog::ShowWindow(int show) {
  AssignLocked(mu_, shown_, show != 0);
  NotifyModelChanged();
}

bool MDialog::IsWindowShown() const {
  std::lock_guard lock(mu_);
  return shown_;
}

void MDialog::BringToTop() {
  {
    std::lock_guard lock(mu_);
    shown_ = true;
    // Out of the task list, but a maximised window stays maximised.
    if (windowState_ == WindowState::Minimized) windowState_ = WindowState::Normal;
    // The serial lets the view see each request, even when the window is already shown and normal.
    ++bringToTopSerial_;
  }
  NotifyModelChanged();
}

std::uint64_t MDialog::GetBringToTopSerial() const {
  std::lock_guard lock(mu_);
  return bringToTopSerial_;
}

void MDialog::SetWindowState(WindowState state) {
  AssignLocked(mu_, windowState_, state);
  NotifyModelChanged();
}

WindowState MDialog::GetWindowState() const {
  std::lock_guard lock(mu_);
  return windowState_;
}

// --- Modal operation ---

int MDialog::ShowModal(int show) {
  // A dialog shown without `Create` is created here from its stored text and rectangle, without an
  // owner.
  if (!created_) Create(nullptr, GetWindowText(), 0, 0, GetWindowRect());
  {
    std::lock_guard lock(modalMu_);
    // A dialog that is already running returns `kIdCancel` at once.
    if (modal_ == ModalState::Running) return kIdCancel;  // already shown: never nest a dialog in itself
    // From `Prepared`, an `EndDialog` made after `PrepareModal` is kept, so `ShowModal` returns
    // its code without entering the host's loop.
    if (modal_ == ModalState::Idle) {
      endRequested_ = false;
      endCode_ = kIdCancel;
    }
    modal_ = ModalState::Running;
  }
  ShowWindow(show);
  OnInitDialog();
  // If `OnInitDialog` or an earlier `EndDialog` already ended the dialog, the host's loop is
  // skipped.
  int code = IsEndRequested() ? GetEndCode() : GetModalHost().RunModal(*this, show);
  {
    std::lock_guard lock(modalMu_);
    // The end request is read again after the loop, so a code given to `EndDialog` wins over what
    // `RunModal` returned.
    if (endRequested_) code = endCode_;
    modal_ = ModalState::Idle;
    endRequested_ = false;
  }
  // The focus is dropped without `InputFocus`, so no `kEventEditEnd` is dispatched here.
  focus_ = nullptr;
  return code;
}

void MDialog::PrepareModal() {
  std::lock_guard lock(modalMu_);
  // Only an idle dialog is prepared; a running or already prepared one keeps its state.
  if (modal_ != ModalState::Idle) return;
  modal_ = ModalState::Prepared;
  endRequested_ = false;
  endCode_ = kIdCancel;
}

bool MDialog::EndDialog(int code) {
  {
    std::lock_guard lock(modalMu_);
    // The first code wins: `EndDialog(1)` then `EndDialog(2)` ends with 1, and an idle dialog
    // cannot be ended.
    if (modal_ == ModalState::Idle || endRequested_) return false;
    endRequested_ = true;
    endCode_ = code;
    // The serial change is what lets `WaitForWake` return for this call.
    ++wakeSerial_;
  }
  wakeCv_.notify_all();
  Wake();
  return true;
}

bool MDialog::IsModalRunning() const {
  std::lock_guard lock(modalMu_);
  return modal_ == ModalState::Running;
}

bool MDialog::IsEndRequested() const {
  std::lock_guard lock(modalMu_);
  return endRequested_;
}

int MDialog::GetEndCode() const {
  std::lock_guard lock(modalMu_);
  return endCode_;
}

// --- Messages ---

void MDialog::PostMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
  {
    std::lock_guard lock(modalMu_);
    posted_.emplace_back(message, wParam, lParam);
    // The bump wakes `WaitForWake` even if another thread takes the message first.
    ++wakeSerial_;
  }
  wakeCv_.notify_all();
  Wake();
}

int MDialog::DispatchPostedMessages() {
  int count = 0;
  // Takes one message at a time and handles it outside the lock, so `OnWindowMessage` may post
  // more; those are handled in the same call and counted.
  for (;;) {
    std::tuple<std::uint32_t, std::uint64_t, std::int64_t> m;
    {
      std::lock_guard lock(modalMu_);
      if (posted_.empty()) break;
      m = posted_.front();
      posted_.pop_front();
    }
    OnWindowMessage(std::get<0>(m), std::get<1>(m), std::get<2>(m));
    ++count;
  }
  return count;
}

void MDialog::WaitForWake(std::chrono::milliseconds timeout) {
  std::unique_lock lock(modalMu_);
  std::uint64_t serial = wakeSerial_;
  // Returns on a new wake, an end request, a queued message or the timeout; with a message already
  // queued it does not wait.
  wakeCv_.wait_for(lock, timeout, [&] { return wakeSerial_ != serial || endRequested_ || !posted_.empty(); });
}

std::int64_t MDialog::OnWindowMessage(std::uint32_t /*message*/, std::uint64_t /*wParam*/,
                                      std::int64_t /*lParam*/) {
  // The base dialog ignores posted messages.
  return 0;
}

// --- Views ---

void MDialog::SetViewListener(ViewListener* listener) {
  std::lock_guard lock(listenerMu_);
  listener_ = listener;
}

void MDialog::NotifyModelChanged() {
  // `exchange` returns the old value, so of many changes in a row only the first calls the
  // listener, and it does so under `listenerMu_`.
  if (modelChanged_.exchange(true)) return;  // the view has not picked up the last change yet
  std::lock_guard lock(listenerMu_);
  if (listener_ != nullptr) listener_->OnModelChanged();
}

void MDialog::Wake() {
  std::lock_guard lock(listenerMu_);
  if (listener_ != nullptr) listener_->OnWake();
}

// --- Input ---

int MDialog::Dispatch(int id, int event, std::int64_t value, std::int64_t extra) {
  return OnMessage(id, event, value, extra);
}

bool MDialog::InputFocus(MControl* control) {
  // nullptr is allowed and clears the focus. A control that is not usable or takes no focus is
  // refused, and the focus stays where it was.
  if (control != nullptr && (!control->IsUsable() || !control->TakesFocus())) return false;
  if (control == focus_) return true;
  MControl* old = focus_;
  // `focus_` changes before the events go out, so a handler of `kEventEditEnd` already sees the
  // new focus.
  focus_ = control;
  if (old != nullptr) {
    old->SetFocused(false);
    if (old->IsTextEditable()) Dispatch(old->GetID(), kEventEditEnd, 0);
  }
  // A handler of the old control's `kEventEditEnd` may have moved the focus again; then the new
  // control is not marked.
  if (control != nullptr && focus_ == control) {
    control->SetFocused(true);
    if (control->IsTextEditable()) Dispatch(control->GetID(), kEventEditFocus, 0);
  }
  return true;
}

bool MDialog::InputClick(MControl* control, int index) {
  if (control == nullptr || !control->IsUsable()) return false;
  // A click moves the focus first, so an edit being typed in is finished before the click
  // is handled, as it is for a user.
  if (control->TakesFocus()) {
    InputFocus(control);
  } else {
    // A click on a control without focus still ends the edit in progress.
    InputFocus(nullptr);
  }
  std::int64_t value = 0;
  // A refused click reports nothing, but the focus has already moved.
  if (!control->ApplyClick(index, value)) return false;
  Dispatch(control->GetID(), kEventClick, value);
  return true;
}

bool MDialog::InputRightClick(MControl* control, int index) {
  if (control == nullptr || !control->IsUsable()) return false;
  // The value starts as the index; a control's `ApplyRightClick` may replace it.
  std::int64_t value = index;
  if (!control->ApplyRightClick(index, value)) return false;
  Dispatch(control->GetID(), kEventRightClick, value);
  return true;
}

bool MDialog::InputChoose(MControl* control, int index) {
  if (control == nullptr || !control->IsUsable()) return false;
  // Unlike a click, choosing in a control that takes no focus leaves the current focus and its
  // edit alone.
  if (control->TakesFocus()) InputFocus(control);
  std::int64_t value = 0;
  if (!control->ApplyChoose(index, value)) return false;
  Dispatch(control->GetID(), kEventClick, value);
  return true;
}

bool MDialog::AcceptText(MControl& control, const std::string& text) const {
  EditRules rules = control.GetEditRules();
  if (rules.readOnly) return false;
  // Counted in characters via `CharacterCount`, not bytes; 0 means no limit. `MacroList` sets 64.
  if (rules.maxChars > 0 && CharacterCount(text) > static_cast<std::size_t>(rules.maxChars)) {
    return false;
  }
  if (rules.numberOnly) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      bool digit = text[i] >= '0' && text[i] <= '9';
      // A minus is allowed only as the first character: "-12" passes, "1-2" fails. Empty text
      // passes every rule.
      bool minus = rules.allowMinus && i == 0 && text[i] == '-';
      if (!digit && !minus) return false;
    }
  }
  return true;
}

bool MDialog::InputEditText(MControl* control, const std::string& text) {
  if (control == nullptr || !control->IsUsable() || !control->IsTextEditable()) return false;
  if (!AcceptText(*control, text)) return false;
  // Accepted text returns true even when the control reports no change, but `kEventChanging` goes
  // out only on a change.
  if (control->StoreEditText(text)) Dispatch(control->GetID(), kEventChanging, 0);
  return true;
}

bool MDialog::InputFinishEdit(MControl* control) {
  if (control == nullptr || !control->IsTextEditable()) return false;
  // For the focused control, dropping the focus ends the edit, so `kEventEditEnd` is sent once, by
  // `InputFocus`.
  if (control == focus_) return InputFocus(nullptr);
  Dispatch(control->GetID(), kEventEditEnd, 0);
  return true;
}

bool MDialog::InputSlide(MControl* control, int position, bool released) {
  if (control == nullptr || !control->IsUsable()) return false;
  std::int64_t value = 0;
  if (!control->ApplySlide(position, value)) return false;
  // While sliding the event is `kEventChanging`; on release it is `kEventClick`.
  Dispatch(control->GetID(), released ? kEventClick : kEventChanging, value);
  return true;
}

void MDialog::InputClose() {
  InputFocus(nullptr);
  OnUserCloseWindow();
}

void MDialog::InputEscape() { OnEscape(); }

bool MDialog::OnEscape() {
  InputClose();
  return true;
}

void MDialog::InputActivate(bool active) { OnNcActivate(active); }

bool MDialog::OnUserCloseWindow() {
  // Closing the window cancels the dialog unless a subclass overrides this.
  DoCancel();
  return true;
}

// --- User actions ---

MControl* MDialog::FindUserControl(int id) const {
  // Among controls sharing the id, a shown one is preferred, else the first. Example: with id 5 on
  // a hidden and then a shown control, the shown one is used.
  MControl* first = nullptr;
  for (MControl* c : GetControls()) {
    if (c->GetID() != id) continue;
    if (c->IsShown()) return c;
    if (first == nullptr) first = c;
  }
  return first;
}

bool MDialog::UserClick(int id, int index) { return InputClick(FindUserControl(id), index); }
bool MDialog::UserRightClick(int id, int index) { return InputRightClick(FindUserControl(id), index); }
bool MDialog::UserChoose(int id, int index) { return InputChoose(FindUserControl(id), index); }

bool MDialog::UserFocus(int id) {
  MControl* c = FindUserControl(id);
  return c != nullptr && InputFocus(c);
}

bool MDialog::UserType(int id, const std::string& text) {
  MControl* c = FindUserControl(id);
  if (c == nullptr || !c->IsUsable() || !c->IsTextEditable()) return false;
  if (c->TakesFocus() && !InputFocus(c)) return false;
  // Select all, then type: the first character replaces the old text.
  std::string typed;
  bool first = true;
  for (const std::string& ch : SplitCharacters(text)) {
    // Each step offers the whole text so far, and a refused character is dropped. In a number-only
    // field "1a2" stores "1", refuses "1a", then stores "12"; if the first character is refused,
    // the next one is tried as the first.
    std::string next = first ? ch : typed + ch;
    if (InputEditText(c, next)) {
      typed = next;
      first = false;
    }
  }
  // True once the control took the focus, even if no character was accepted.
  return true;
}

bool MDialog::UserFinishEdit(int id) {
  MControl* c = FindUserControl(id);
  if (c == nullptr) return false;
  // A focused control loses the focus even if it is not editable; otherwise `InputFinishEdit`
  // handles it.
  if (c == focus_) return InputFocus(nullptr);
  return InputFinishEdit(c);
}

// Unlike `UserFinishEdit`, a control that is not editable is refused here.
bool MDialog::UserPressEnter(int id) { return InputFinishEdit(FindUserControl(id)); }

bool MDialog::UserSlide(int id, int position) {
  MControl* c = FindUserControl(id);
  if (c == nullptr || !c->IsUsable()) return false;
  if (c->TakesFocus()) InputFocus(c);
  // A user's slide is a drag to the position followed by a release there, so `kEventChanging` and
  // then `kEventClick` are reported with the same value.
  return InputSlide(c, position, false) && InputSlide(c, position, true);
}

// --- Manager ---

void Manager::SetInstance(void* /*instance*/) {}

void Manager::SetFontName(std::string family) {
  // The family is shared by all dialogs, so it changes under the process-wide `FontMu()`.
  std::lock_guard lock(FontMu());
  DefaultFont() = std::move(family);
}

std::string Manager::GetFontName() {
  std::lock_guard lock(FontMu());
  return DefaultFont();
}

}  // namespace zq::ui
