/*
 * Draws one control of the dialog model and turns Qt input into the dialog's Input calls. The view
 * calls Sync after each model change: it copies geometry, visibility, enabled state, tooltip,
 * animation and edit state into the widget, and repaints only when the control's revision has
 * moved on. paintEvent picks a Paint function by the control's dynamic type. Mouse handlers use
 * ItemAt to turn a point into an item index. hover_, hoverItem_, pressed_, sliding_, scroll_ and
 * renaming_ hold the interaction state that input sets and painting reads. Edits use a child
 * QLineEdit, made up front for edit-like controls or on demand when a macro is renamed.
 */
#include "shell/qt/ControlWidget.h"

#include <QFocusEvent>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "shell/qt/DialogView.h"
#include "shell/qt/ImageStore.h"
#include "shell/qt/Theme.h"

namespace zq::ui {

namespace {

// Pixel sizes shared by ItemAt, wheelEvent and the painters, so that a hit test lands on the row
// or cell that was drawn there: a macro row, a record row, a square emoji cell and the
// NumberEdit's arrow column.
constexpr int kMacroRow = 34;
constexpr int kRecordRow = 28;
constexpr int kEmojiCell = 52;
constexpr int kArrowWidth = 18;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Joins one horizontal and one vertical flag. For example, Center with Bottom gives AlignHCenter |
// AlignBottom.
int AlignFlags(const MControlFont& c) {
  int flags = 0;
  switch (c.GetAlignment()) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Center: flags |= Qt::AlignHCenter; break;
    case Align::Right: flags |= Qt::AlignRight; break;
  }
  switch (c.GetVAlignment()) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
  }
  return flags;
}

// A control with an empty font name falls back to the Manager's font name; size, width and style
// always come from the control.
QFont FontOf(const MControlFont& c) {
  return theme::MakeFont(c.GetFontName().empty() ? Manager::GetFontName() : c.GetFontName(),
                         c.GetFontSize(), c.GetFontWidth(), c.GetFontStyle());
}

// The checks are dynamic_casts, so subclasses of these types pass the press through as well; every
// other control type receives the mouse.
bool Clickable(const MControl& c) {
  // Texts, pictures, areas and pages let the press through to the window, which drags it.
  return dynamic_cast<const MText*>(&c) == nullptr && dynamic_cast<const MPicture*>(&c) == nullptr &&
         dynamic_cast<const CArea*>(&c) == nullptr && dynamic_cast<const MTabLayout*>(&c) == nullptr &&
         dynamic_cast<const CDeviceState*>(&c) == nullptr && dynamic_cast<const BatteryCtrl*>(&c) == nullptr;
}

// The half-pixel inset centres a 1-pixel border on whole pixels inside the rectangle, so the
// widget's edge does not clip it. The default, invalid border colour means no outline at all.
void RoundedFill(QPainter& p, const QRectF& r, qreal radius, const QColor& fill,
                 const QColor& border = QColor()) {
  p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

}  // namespace

ControlWidget::ControlWidget(MControl& control, DialogView& view, QWidget* parent)
    : QWidget(parent), control_(control), view_(view) {
  // Hover attributes and mouse tracking deliver enter, leave and button-less moves, which keep
  // hover_ and hoverItem_ current for painting.
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  if (!Clickable(control)) setAttribute(Qt::WA_TransparentForMouseEvents);
  if (control.TakesFocus()) setFocusPolicy(Qt::ClickFocus);
  // Only MEdit and DPIControl get the built-in line edit. EditRect places it, and SyncEdit fills
  // it from the model.
  bool lineEdit = dynamic_cast<MEdit*>(&control) != nullptr || dynamic_cast<DPIControl*>(&control) != nullptr;
  if (lineEdit) {
    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    // The filter sends the edit's focus changes, and presses on a DPI card's number, through
    // eventFilter.
    edit_->installEventFilter(this);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
      // Ignored while SyncEdit is writing the model's state into the edit, so the model's own
      // value is not sent back as user input.
      if (syncing_) return;
      // Typing means the edit has the focus, even where the window system was late to say so.
      if (Dialog().GetFocus() != &control_) Dialog().InputFocus(&control_);
      Dialog().InputEditText(&control_, text.toStdString());
      SyncEdit();  // a refused or changed text shows what the model holds
    });
    // Return finishes the edit in the model, then gives the focus to the view, so the edit loses
    // its focus and the control's model focus is cleared by the filter.
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
      Dialog().InputFinishEdit(&control_);
      view_.setFocus(Qt::OtherFocusReason);
    });
    // The edit's own focus is the control's focus.
    setFocusProxy(edit_);
  }
  // The movie belongs to this widget, and each new frame schedules a repaint; Sync chooses its
  // file and whether it runs.
  if (auto* gif = dynamic_cast<CGifPicture*>(&control)) {
    (void)gif;
    movie_ = new QMovie(this);
    connect(movie_, &QMovie::frameChanged, this, [this] { update(); });
  }
}

ControlWidget::~ControlWidget() = default;

MDialog& ControlWidget::Dialog() { return view_.Dialog(); }

// A DPI card holds its number in a bottom strip at most 26 pixels high, with 6 pixels below and 10
// at each side. For example, height 80 gives h = 26 at y = 48, and height 40 gives h = 20 at y =
// 14. A NumberEdit leaves 22 pixels on the right free for its arrows.
QRect ControlWidget::EditRect() const {
  if (dynamic_cast<DPIControl*>(&control_) != nullptr) {
    int h = std::min(height() / 2, 26);
    return QRect(10, height() - h - 6, width() - 20, h);
  }
  if (dynamic_cast<NumberEdit*>(&control_) != nullptr) {
    return rect().adjusted(8, 2, -kArrowWidth - 4, -2);
  }
  return rect().adjusted(8, 2, -8, -2);
}

// Does nothing for controls without a line edit. syncing_ stays set for the whole write so that
// the textEdited handler leaves the model alone.
void ControlWidget::SyncEdit() {
  if (!edit_) return;
  syncing_ = true;
  // The view syncs every control after any change of the model, so each setter here runs only
  // when its value differs: a style sheet set again re-polishes the edit, and a font set again
  // lays its text out anew, which cost milliseconds per event with a page of edits.
  EditRules rules = control_.GetEditRules();
  edit_->setReadOnly(rules.readOnly);
  // Set after the read-only state, which sets it too.
  edit_->setAttribute(Qt::WA_InputMethodEnabled,
                      !rules.readOnly && Dialog().IsInputMethodEnabled());
  // A limit of zero or less means the control sets none, so 32767, QLineEdit's default length, is
  // used.
  const int maxLength = rules.maxChars > 0 ? rules.maxChars : 32767;
  if (edit_->maxLength() != maxLength) edit_->setMaxLength(maxLength);
  QString text = Q(control_.GetEditText());
  if (edit_->text() != text) edit_->setText(text);
  if (auto* e = dynamic_cast<MEdit*>(&control_)) {
    const QString placeholder = Q(e->GetPlaceholder());
    if (edit_->placeholderText() != placeholder) edit_->setPlaceholderText(placeholder);
  }
  // Without font settings the edit uses the Manager's font at 14. A DPI card's number is always 16
  // pixels, whatever the control's own size.
  QFont font = theme::MakeFont(Manager::GetFontName(), 14);
  QColor text_color = theme::kText;
  if (auto* f = dynamic_cast<MControlFont*>(&control_)) {
    font = FontOf(*f);
    text_color = theme::FromArgb(f->GetTextColor());
  }
  if (dynamic_cast<DPIControl*>(&control_) != nullptr) font.setPixelSize(16);
  // Compared only once set here: a font merely inherited would follow its parent's later on.
  if (!edit_->testAttribute(Qt::WA_SetFont) || edit_->font() != font) edit_->setFont(font);
  // Always vertically centred; horizontal alignment follows the control, and Left is used for
  // anything other than Center or Right.
  Qt::Alignment align = Qt::AlignVCenter;
  if (auto* f = dynamic_cast<MControlFont*>(&control_)) {
    align |= f->GetAlignment() == Align::Center ? Qt::AlignHCenter
             : f->GetAlignment() == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
  }
  if (edit_->alignment() != align) edit_->setAlignment(align);
  // The transparent background lets this widget's own painted frame show behind the text, and
  // disabled text takes the dim theme colour.
  const QString sheet = QStringLiteral("QLineEdit{background:transparent;color:%1;"
                                       "selection-background-color:%2;selection-color:#0B1220;}"
                                       "QLineEdit:disabled{color:%3;}")
                            .arg(text_color.name(), theme::kAccent.name(), theme::kTextDim.name());
  if (edit_->styleSheet() != sheet) edit_->setStyleSheet(sheet);
  // The edit follows the widget's current size, so it moves with any resize Sync has just made.
  const QRect area = EditRect();
  if (edit_->geometry() != area) edit_->setGeometry(area);
  syncing_ = false;
}

// Geometry is set before SyncEdit runs, because EditRect reads width() and height(); the other way
// round, the edit would be laid out for the old size.
void ControlWidget::Sync() {
  Rect r = control_.GetRect();
  QRect geometry(r.left, r.top, r.Width(), r.Height());
  if (geometry != this->geometry()) setGeometry(geometry);
  // A control that is shown but has an empty rectangle stays hidden. The value is computed first,
  // but applied only at the end, after the rest of the state is in place.
  bool visible = control_.IsShown() && !r.IsEmpty();
  setEnabled(control_.IsUsable());
  QString tip = Q(control_.GetTooltip());
  if (toolTip() != tip) setToolTip(tip);
  // A changed image file stops the movie and reloads it. The movie runs only while the model says
  // it runs and the control is visible; otherwise it is paused, and its last frame stays on
  // screen.
  if (movie_ != nullptr) {
    auto& gif = static_cast<CGifPicture&>(control_);
    std::string file = gif.GetImage();
    if (file != movieFile_) {
      movie_->stop();
      movie_->setFileName(view_.Images().PathOf(file));
      movieFile_ = file;
    }
    bool run = gif.IsRunning() && visible;
    if (run && movie_->state() != QMovie::Running) movie_->start();
    if (!run && movie_->state() == QMovie::Running) movie_->setPaused(true);
  }
  SyncEdit();
  // A picture without alpha covers its whole rectangle: Qt then leaves out what lies under it,
  // such as the first background under the second, which is neither drawn nor loaded.
  if (auto* picture = dynamic_cast<MPicture*>(&control_)) {
    // Only a still picture is marked opaque; a GIF control, which has a movie, never is.
    const bool opaque = movie_ == nullptr && view_.Images().Opaque(picture->GetImage());
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  }
  if (isVisible() != visible) setVisible(visible);
  // The revision counter keeps Sync from repainting on every model change. Hover and press changes
  // call update() themselves.
  std::uint64_t revision = control_.Revision();
  if (revision != revision_) {
    revision_ = revision;
    update();
  }
}

// --- Input ---

int ControlWidget::ItemAt(const QPoint& pos) const {
  // Tabs split the width evenly. For example, width 300, three tabs and x = 250 give 250*3/300 =
  // 2; the clamp keeps the last pixel column on the last tab.
  if (auto* tabs = dynamic_cast<MTabCtrl*>(&control_)) {
    int n = tabs->GetItemCount();
    if (n <= 0 || width() <= 0) return -1;
    return std::clamp(pos.x() * n / width(), 0, n - 1);
  }
  if (auto* list = dynamic_cast<MacroList*>(&control_)) {
    // scroll_ is the first row shown, so the row under the pointer is offset by it. A row past the
    // last item gives -1.
    int i = scroll_ + pos.y() / kMacroRow;
    return i < list->GetItemCount() ? i : -1;
  }
  if (auto* list = dynamic_cast<CRecordList*>(&control_)) {
    int i = scroll_ + pos.y() / kRecordRow;
    return i < list->GetItemCount() ? i : -1;
  }
  if (auto* emoji = dynamic_cast<EmojiControl*>(&control_)) {
    // The columns are the whole cells that fit, at least one. For example, width 200 gives 3
    // columns; with scroll_ 2, the point (110, 60) gives (2+1)*3 + 2 = 11. A point right of the
    // last full column gives -1.
    int cols = std::max(1, width() / kEmojiCell);
    int i = (scroll_ + pos.y() / kEmojiCell) * cols + pos.x() / kEmojiCell;
    return pos.x() / kEmojiCell < cols && i < emoji->GetItemCount() ? i : -1;
  }
  if (auto* mouse = dynamic_cast<MouseCtrl*>(&control_)) {
    auto items = mouse->GetItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      // Item anchors are in dialog coordinates, so the control's own origin is taken off each one;
      // the first anchor that contains the point wins.
      const Rect& a = items[i].anchor;
      if (QRect(a.left - control_.GetRect().left, a.top - control_.GetRect().top, a.Width(), a.Height())
              .contains(pos)) {
        return i;
      }
    }
    return -1;
  }
  // Only the arrow column at the right edge counts: its upper half is item 0 (up) and its lower
  // half is item 1 (down). The text area gives -1.
  if (dynamic_cast<NumberEdit*>(&control_) != nullptr) {
    if (pos.x() < width() - kArrowWidth - 2) return -1;
    return pos.y() < height() / 2 ? 0 : 1;
  }
  return -1;
}

// The track runs from height/2 to width - height/2, as PaintSlider draws it, so the knob's centre
// follows the pointer. For example, width 200, height 20, range 0..10 and x = 100 give usable 180,
// t = 90/180 = 0.5, and value 5. Points past either end clamp to the minimum or the maximum.
int ControlWidget::SliderPosition(const QPoint& pos) const {
  auto& s = static_cast<MSlider&>(control_);
  int lo = s.GetMin(), hi = s.GetMax();
  int usable = std::max(1, width() - height());
  double t = std::clamp((pos.x() - height() / 2.0) / usable, 0.0, 1.0);
  return lo + static_cast<int>(t * (hi - lo) + 0.5);
}

// A right click is reported on the press, with the item under the pointer. A left press only arms
// the click, which fires on release, except on a slider, where dragging starts now and sends
// non-final positions.
void ControlWidget::mousePressEvent(QMouseEvent* event) {
  if (!control_.IsUsable()) return;
  if (event->button() == Qt::RightButton) {
    Dialog().InputRightClick(&control_, ItemAt(event->position().toPoint()));
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  if (dynamic_cast<MSlider*>(&control_) != nullptr) {
    sliding_ = true;
    Dialog().InputFocus(&control_);
    Dialog().InputSlide(&control_, SliderPosition(event->position().toPoint()), false);
  }
  update();
}

// While dragging, every move sends a position. Otherwise only the hovered item is tracked, and a
// repaint happens only when it changes.
void ControlWidget::mouseMoveEvent(QMouseEvent* event) {
  QPoint pos = event->position().toPoint();
  if (sliding_) {
    Dialog().InputSlide(&control_, SliderPosition(pos), false);
    return;
  }
  int item = ItemAt(pos);
  if (item != hoverItem_) {
    hoverItem_ = item;
    update();
  }
}

// pressed_ ignores a release whose press this widget did not see. A slider sends its final
// position even when released outside the widget, since sliding_ is checked before the bounds.
void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  QPoint pos = event->position().toPoint();
  if (sliding_) {
    sliding_ = false;
    Dialog().InputSlide(&control_, SliderPosition(pos), true);
    return;
  }
  update();
  if (!rect().contains(pos)) return;  // released outside: no click, as with any button
  // A combo takes the focus and opens its menu instead of sending a click; the choice is reported
  // by OpenComboPopup.
  if (dynamic_cast<MComboBox*>(&control_) != nullptr) {
    Dialog().InputFocus(&control_);
    OpenComboPopup();
    return;
  }
  Dialog().InputClick(&control_, ItemAt(pos));
}

// Qt delivers a fast second press as a double-click. On a macro item it starts a rename; anywhere
// else it counts as another press, so quick clicks are not lost.
void ControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (dynamic_cast<MacroList*>(&control_) != nullptr && event->button() == Qt::LeftButton &&
      ItemAt(event->position().toPoint()) >= 0) {
    StartRename();
    return;
  }
  mousePressEvent(event);
}

// Only the two lists and the emoji grid scroll. Other controls ignore the wheel, so Qt passes it
// on to the parent widget.
void ControlWidget::wheelEvent(QWheelEvent* event) {
  int rows = 0, count = 0, rowHeight = 1;
  if (auto* list = dynamic_cast<MacroList*>(&control_)) {
    count = list->GetItemCount();
    rowHeight = kMacroRow;
  } else if (auto* records = dynamic_cast<CRecordList*>(&control_)) {
    count = records->GetItemCount();
    rowHeight = kRecordRow;
  } else if (auto* emoji = dynamic_cast<EmojiControl*>(&control_)) {
    int cols = std::max(1, width() / kEmojiCell);
    // The emoji grid scrolls in rows, so the count is rows rounded up: for example, 10 emojis in 3
    // columns give 4 rows.
    count = (emoji->GetItemCount() + cols - 1) / cols;
    rowHeight = kEmojiCell;
  } else {
    event->ignore();
    return;
  }
  rows = std::max(1, height() / rowHeight);
  // Each wheel event moves one row, whatever the size of its delta; turning upward moves toward
  // the start. For example, 10 macros in a 120-pixel list show 3 rows, so scroll_ stays within
  // 0..7.
  int step = event->angleDelta().y() > 0 ? -1 : 1;
  scroll_ = std::clamp(scroll_ + step, 0, std::max(0, count - rows));
  update();
}

void ControlWidget::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void ControlWidget::leaveEvent(QEvent*) {
  hover_ = false;
  // Leaving clears the hovered item too, so no row or arrow stays lit once the pointer is outside.
  hoverItem_ = -1;
  update();
}

void ControlWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  Dialog().InputFocus(&control_);
}

// Losing the focus to a popup, such as the combo menu, or to another window keeps the model's
// focus. The model's focus is cleared only while it still points here, so a control that has
// already taken it keeps it.
void ControlWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
  if (Dialog().GetFocus() == &control_) Dialog().InputFocus(nullptr);
}

// The filter always falls through to the base class, so the line edit still handles every event it
// sees here.
bool ControlWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    if (event->type() == QEvent::FocusIn) {
      // During a rename, the editor's focus does not move the model's focus.
      if (renaming_) return false;
      Dialog().InputFocus(&control_);
    } else if (event->type() == QEvent::FocusOut) {
      auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
      // Losing the focus ends a rename: the text is committed, and the editor is hidden until the
      // next StartRename.
      if (renaming_) {
        renaming_ = false;
        Dialog().InputFinishEdit(&control_);
        edit_->hide();
      } else if (Dialog().GetFocus() == &control_) {
        Dialog().InputFocus(nullptr);
      }
    } else if (event->type() == QEvent::MouseButtonPress && dynamic_cast<DPIControl*>(&control_)) {
      // A press into a level's number also selects the level, as a click on the card does.
      auto* dpi = static_cast<DPIControl*>(&control_);
      // Only an unchecked level sends the click, so pressing into the number of the level already
      // selected does not click it again.
      if (!dpi->GetCheckState()) Dialog().InputClick(&control_);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Works on a snapshot of the items and selection; with no items no menu opens.
void ControlWidget::OpenComboPopup() {
  auto& combo = static_cast<MComboBox&>(control_);
  auto snap = combo.GetSnapshot();
  if (snap.items.empty()) return;
  QMenu menu(this);
  menu.setFont(FontOf(combo));
  menu.setMinimumWidth(width());
  menu.setStyleSheet(QStringLiteral(
      "QMenu{background:%1;border:1px solid %2;padding:4px;color:%3;}"
      "QMenu::item{padding:6px 14px;border-radius:4px;}"
      "QMenu::item:selected{background:%4;color:#EAF6FF;}")
          .arg(theme::kPanelRaised.name(), theme::kBorder.name(),
               theme::FromArgb(combo.GetTextColorEx()).name(), theme::kAccentDeep.name()));
  // Actions are added in item order, so an action's index in the list is the item index sent to
  // InputChoose.
  QList<QAction*> actions;
  for (const auto& item : snap.items) {
    QAction* a = menu.addAction(Q(item.text));
    a->setCheckable(true);
    a->setChecked(static_cast<int>(actions.size()) == snap.curSel);
    actions.push_back(a);
  }
  // The menu opens 2 pixels below the widget, at least as wide, with the current item handed to
  // exec. A dismissed menu returns null, indexOf gives -1, and nothing is chosen.
  QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height() + 2)),
                              snap.curSel >= 0 ? actions[snap.curSel] : nullptr);
  int index = static_cast<int>(actions.indexOf(chosen));
  if (index >= 0) Dialog().InputChoose(&control_, index);
}

// Needs a selected macro. The macro list is not edit-like, so its line edit is made on the first
// rename; Return only moves the focus away, and the focus-out in eventFilter then commits the
// name.
void ControlWidget::StartRename() {
  auto* list = dynamic_cast<MacroList*>(&control_);
  if (list == nullptr || list->GetCurSel() < 0) return;
  if (!edit_) {
    edit_ = new QLineEdit(this);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
      Dialog().InputEditText(&control_, text.toStdString());
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { view_.setFocus(Qt::OtherFocusReason); });
  }
  // The editor covers the selected row on screen, so the row is offset by scroll_, with a 6-pixel
  // side margin and a 4-pixel top and bottom margin inside the row.
  int row = list->GetCurSel() - scroll_;
  renaming_ = true;
  edit_->setGeometry(6, row * kMacroRow + 4, width() - 12, kMacroRow - 8);
  edit_->setFont(FontOf(*list));
  edit_->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:4px;}")
                           .arg(theme::kWindow.name(), theme::kText.name(), theme::kAccent.name()));
  edit_->setText(Q(list->GetItemText(list->GetCurSel())));
  edit_->selectAll();
  edit_->show();
  edit_->setFocus(Qt::MouseFocusReason);
}

// --- Painting ---

int ControlWidget::ButtonState() const {
  // 0 normal, 1 hovered, 2 pressed with the pointer still over the control, 3 disabled;
  // PaintButton uses it as the frame of a four-state image. A press dragged off the control shows
  // as normal.
  if (!isEnabled()) return 3;
  if (pressed_ && hover_) return 2;
  return hover_ ? 1 : 0;
}

// Text always word-wraps, and a disabled control draws in the dim colour, whatever its own colour.
void ControlWidget::PaintText(QPainter& p, const QRect& r, MControlFont& c, const QString& text,
                              int flags) {
  p.setFont(FontOf(c));
  QColor color = theme::FromArgb(c.GetTextColor());
  if (!isEnabled()) color = theme::kTextDim;
  p.setPen(color);
  p.drawText(r, flags | Qt::TextWordWrap, text);
}

// The image is scaled for the device pixel ratio, so it stays sharp on high-density screens;
// Within gives its place inside the widget.
void ControlWidget::PaintPicture(QPainter& p, const std::string& file) {
  const ImageStore::Stretched picture = view_.Images().Scaled(file, rect().size() * devicePixelRatio());
  if (!picture.IsNull()) p.drawPixmap(picture.Within(rect()), picture.pixels, picture.pixels.rect());
}

// Image buttons show a plain fill on hover and press only when the image is missing. Text buttons
// are drawn as underlined-on-hover links and return before the shared title code. Other buttons
// nine-slice their image, with corners at most 12 pixels, or fall back to a rounded fill.
void ControlWidget::PaintButton(QPainter& p, MButton& c) {
  int state = ButtonState();
  QPixmap pix = view_.Images().State(c.GetImage(), 4, state);
  QRect r = rect();
  if (dynamic_cast<CImageButton*>(&c) != nullptr) {
    if (!pix.isNull()) {
      p.drawPixmap(r, pix);
    } else {
      if (state == 1 || state == 2) RoundedFill(p, r, 4, theme::kPanelRaised);
    }
  } else if (dynamic_cast<CTextButton*>(&c) != nullptr) {
    QFont f = FontOf(c);
    f.setUnderline(state == 1);
    p.setFont(f);
    p.setPen(state == 3 ? theme::kTextDim : theme::kAccent);
    p.drawText(r, AlignFlags(c), Q(c.GetTitle()));
    return;
  } else if (!pix.isNull()) {
    theme::DrawNineSlice(p, r, pix, std::min(pix.height() / 3, 12));
  } else {
    QColor fill = state == 2 ? theme::kAccentDeep : state == 1 ? theme::kPanelRaised.lighter(125) : theme::kPanelRaised;
    RoundedFill(p, r, 6, fill, state == 3 ? theme::kBorder : theme::kAccentDeep);
  }
  QRect textRect = r.adjusted(6, 0, -6, 0);
  // An icon, at most 8 pixels shorter than the button, sits 10 pixels from the left, and the title
  // then starts 8 pixels to its right.
  if (auto* icon = dynamic_cast<CIconButton*>(&c)) {
    const QPixmap& ip = view_.Images().Get(icon->GetIcon());
    if (!ip.isNull()) {
      int s = std::min(r.height() - 8, ip.height());
      QRect ir(r.left() + 10, r.center().y() - s / 2, s, s);
      p.drawPixmap(ir, ip);
      textRect.setLeft(ir.right() + 8);
    }
  }
  if (!c.GetTitle().empty()) {
    // A pressed button's title moves down one pixel.
    PaintText(p, textRect.translated(0, state == 2 ? 1 : 0), c, Q(c.GetTitle()),
              Qt::AlignCenter);
  }
}

// The box is at most 18 pixels, vertically centred. A two-frame image is used when present, frame
// 1 when checked; otherwise a circle or a rounded square is drawn, with the check mark placed at
// fractions of the box size so that it scales with it.
void ControlWidget::PaintCheck(QPainter& p, MCheckable& c) {
  bool checked = c.GetCheck();
  bool radio = dynamic_cast<CRadioButton*>(&c) != nullptr;
  int s = std::min(height(), 18);
  QRect box(1, (height() - s) / 2, s, s);
  QPixmap pix = view_.Images().State(c.GetImage(), 2, checked ? 1 : 0);
  if (!pix.isNull()) {
    p.drawPixmap(box, pix);
  } else {
    QColor edge = hover_ ? theme::kAccent : theme::kTextDim;
    p.setPen(QPen(checked ? theme::kAccent : edge, 1.5));
    p.setBrush(theme::kWindow);
    if (radio) {
      p.drawEllipse(QRectF(box).adjusted(1, 1, -1, -1));
      if (checked) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::kAccent);
        p.drawEllipse(QRectF(box).adjusted(5, 5, -5, -5));
      }
    } else {
      p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 3, 3);
      if (checked) {
        p.setBrush(theme::kAccent);
        p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 3, 3);
        p.setPen(QPen(theme::kWindow, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPointF a(box.left() + s * 0.27, box.top() + s * 0.52), b(box.left() + s * 0.44, box.top() + s * 0.7),
            d(box.left() + s * 0.75, box.top() + s * 0.32);
        p.drawPolyline(QPolygonF({a, b, d}));
      }
    }
  }
  PaintText(p, rect().adjusted(s + 8, 0, 0, 0), c, Q(c.GetTitle()), Qt::AlignLeft | Qt::AlignVCenter);
}

void ControlWidget::PaintSwitch(QPainter& p, CSwitchButton& c) {
  bool on = c.GetCheck();
  // With an image for the current state, that image fills the widget; otherwise a pill is drawn
  // with its knob 3 pixels in from the left or the right end.
  const QPixmap& pix = view_.Images().Get(on ? c.GetOnImage() : c.GetOffImage());
  if (!pix.isNull()) {
    p.drawPixmap(rect(), pix);
    return;
  }
  QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  qreal radius = r.height() / 2;
  RoundedFill(p, r, radius, on ? theme::kAccentDeep : theme::kPanelRaised, on ? theme::kAccent : theme::kBorder);
  qreal d = r.height() - 6;
  QRectF knob(on ? r.right() - d - 3 : r.left() + 3, r.top() + 3, d, d);
  p.setPen(Qt::NoPen);
  p.setBrush(on ? QColor(0xEA, 0xF6, 0xFF) : theme::kTextDim);
  p.drawEllipse(knob);
}

void ControlWidget::PaintRateButton(QPainter& p, ColorButtonEx& c) {
  bool checked = c.GetCheck();
  // The alpha byte is forced to full, so a colour stored without alpha still shows.
  QColor accent = theme::FromArgb(c.GetColor() | 0xFF000000u);
  QColor fill = checked ? accent.darker(260) : (hover_ ? theme::kPanelRaised.lighter(120) : theme::kPanelRaised);
  RoundedFill(p, rect(), 6, fill, checked ? accent : theme::kBorder);
  QColor old = theme::FromArgb(c.GetTextColor());
  p.setFont(FontOf(c));
  p.setPen(checked ? QColor(0xEA, 0xF6, 0xFF) : old);
  p.drawText(rect(), Qt::AlignCenter, Q(c.GetTitle()));
}

// The border colour shows focus first, then hover. A NumberEdit also gets its arrow column, and
// the arrow lit is the one whose index ItemAt gives for the pointer: 0 for up, 1 for down.
void ControlWidget::PaintEditFrame(QPainter& p) {
  const QPixmap& pix = view_.Images().Get(control_.GetImage());
  bool focus = control_.HasFocus();
  if (!pix.isNull()) {
    theme::DrawNineSlice(p, rect(), pix, std::min(pix.height() / 3, 10));
  } else {
    RoundedFill(p, rect(), 5, theme::kWindow, focus ? theme::kAccent : (hover_ ? theme::kTextDim : theme::kBorder));
  }
  if (dynamic_cast<NumberEdit*>(&control_) != nullptr) {
    int x = width() - kArrowWidth - 2;
    p.setPen(theme::kBorder);
    p.drawLine(x, 4, x, height() - 4);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 2; ++i) {
      QColor arrow = hoverItem_ == i ? theme::kAccent : theme::kTextDim;
      p.setBrush(arrow);
      qreal cx = x + kArrowWidth / 2.0 + 1, cy = i == 0 ? height() * 0.3 : height() * 0.7;
      QPolygonF tri = i == 0 ? QPolygonF({QPointF(cx - 4, cy + 2), QPointF(cx + 4, cy + 2), QPointF(cx, cy - 3)})
                             : QPolygonF({QPointF(cx - 4, cy - 2), QPointF(cx + 4, cy - 2), QPointF(cx, cy + 3)});
      p.drawPolygon(tri);
    }
  }
}

void ControlWidget::PaintCombo(QPainter& p, MComboBox& c) {
  const QPixmap& pix = view_.Images().Get(c.GetImage());
  if (!pix.isNull()) {
    theme::DrawNineSlice(p, rect(), pix, std::min(pix.height() / 3, 10));
  } else {
    RoundedFill(p, rect(), 5, hover_ && isEnabled() ? theme::kPanelRaised : theme::kPanel,
                c.HasFocus() ? theme::kAccentDeep : theme::kBorder);
    QPointF m(width() - 16, height() / 2.0);
    p.setPen(QPen(isEnabled() ? theme::kAccent : theme::kTextDim, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPolyline(QPolygonF({m + QPointF(-4, -2), m + QPointF(0, 2), m + QPointF(4, -2)}));
  }
  // The title stops 28 pixels from the right edge, clear of the chevron.
  PaintText(p, rect().adjusted(10, 0, -28, 0), c, Q(c.GetTitle()), Qt::AlignLeft | Qt::AlignVCenter);
}

// The track is inset by height/2 at each end, the same span SliderPosition uses. t is 0 when max
// is not above min, which avoids dividing by zero.
void ControlWidget::PaintSlider(QPainter& p, MSlider& c) {
  int lo = c.GetMin(), hi = c.GetMax(), v = c.GetProgress();
  double t = hi > lo ? double(v - lo) / (hi - lo) : 0.0;
  qreal h = height();
  qreal trackH = std::max<qreal>(4, h / 5);
  QRectF track(h / 2, (h - trackH) / 2, width() - h, trackH);
  RoundedFill(p, track, trackH / 2, theme::kWindow, theme::kBorder);
  QRectF filled = track;
  filled.setWidth(track.width() * t);
  // The fill uses the bar image, or the main image when none is set; without either it falls back
  // to a gradient across the whole track, clipped to the filled part.
  const QPixmap& bar = view_.Images().Get(c.GetBarImage().empty() ? c.GetImage() : c.GetBarImage());
  if (!bar.isNull() && filled.width() > 1) {
    p.drawPixmap(filled.toRect(), bar);
  } else if (filled.width() > 0) {
    QLinearGradient g(track.topLeft(), track.topRight());
    g.setColorAt(0, theme::kAccentDeep);
    g.setColorAt(1, theme::kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(filled, trackH / 2, trackH / 2);
  }
  qreal d = std::min<qreal>(h - 2, 18);
  QPointF center(track.left() + track.width() * t, h / 2);
  p.setPen(QPen(isEnabled() ? theme::kAccent : theme::kTextDim, 2));
  p.setBrush(QColor(0xEA, 0xF6, 0xFF));
  p.drawEllipse(center, d / 2 - 1, d / 2 - 1);
}

// The card is lit when its level is selected. The frame drawn around EditRect, 2 pixels wider at
// each side, is where the transparent line edit shows its number.
void ControlWidget::PaintDpi(QPainter& p, DPIControl& c) {
  bool checked = c.GetCheckState();
  QColor level = theme::FromColorRef(c.GetColor());
  RoundedFill(p, rect(), 8, checked ? theme::kPanelRaised : theme::kPanel,
              checked ? theme::kAccent : (hover_ ? theme::kTextDim : theme::kBorder));
  p.setPen(Qt::NoPen);
  p.setBrush(level);
  p.drawEllipse(QRectF(10, 10, 10, 10));
  PaintText(p, QRect(26, 4, width() - 30, 22), c, Q(c.GetTitle()), Qt::AlignLeft | Qt::AlignVCenter);
  QRect field = EditRect();
  RoundedFill(p, field.adjusted(-2, 0, 2, 0), 4, theme::kWindow,
              c.HasFocus() ? theme::kAccent : theme::kBorder);
}

void ControlWidget::PaintTabs(QPainter& p, MTabCtrl& c) {
  auto items = c.GetItems();
  int n = static_cast<int>(items.size());
  if (n == 0) return;
  int sel = c.GetSelectItem();
  for (int i = 0; i < n; ++i) {
    // Cell edges come from i*width/n, so the integer widths add up to the full width. For example,
    // width 100 and three tabs give cells at 0, 33 and 66 with widths 33, 33 and 34.
    QRect cell(i * width() / n, 0, (i + 1) * width() / n - i * width() / n, height());
    bool selected = i == sel;
    if (selected || i == hoverItem_) {
      RoundedFill(p, cell.adjusted(4, 4, -4, -4), 8, selected ? theme::kPanelRaised : theme::kPanel);
    }
    const QPixmap& icon = view_.Images().Get(items[i].icon);
    int textTop = cell.top();
    if (!icon.isNull()) {
      int s = std::min(cell.height() / 2, 32);
      p.setOpacity(selected ? 1.0 : 0.65);
      p.drawPixmap(QRect(cell.center().x() - s / 2, cell.top() + 8, s, s), icon);
      p.setOpacity(1.0);
      textTop = cell.top() + 8 + s;
    }
    QFont f = FontOf(c);
    p.setFont(f);
    p.setPen(selected ? QColor(0xEA, 0xF6, 0xFF) : theme::FromArgb(c.GetTextColor()));
    p.drawText(QRect(cell.left(), textTop, cell.width(), cell.bottom() - textTop - 6), Qt::AlignCenter,
               Q(items[i].text));
    if (selected) {
      p.setPen(Qt::NoPen);
      p.setBrush(theme::kAccent);
      p.drawRoundedRect(QRectF(cell.center().x() - 16, cell.bottom() - 6, 32, 3), 1.5, 1.5);
    }
  }
}

void ControlWidget::PaintBattery(QPainter& p, BatteryCtrl& c) {
  // The level is clamped to 0..100 before any width is scaled by it.
  int level = std::clamp(c.GetBatteryLevel(), 0, 100);
  const QPixmap& bkg = view_.Images().Get(c.GetBackgroundImage());
  const QPixmap& value = view_.Images().Get(c.GetValueImage());
  // The body is the middle half of the height, with 5 pixels on the right for the drawn terminal.
  QRect body = rect().adjusted(1, height() / 4, -5, -height() / 4);
  if (!bkg.isNull()) {
    p.drawPixmap(rect(), bkg);
  } else {
    RoundedFill(p, body, 3, Qt::transparent, theme::kText);
    p.setBrush(theme::kText);
    p.drawRect(QRectF(body.right() + 1, body.center().y() - 3, 3, 6));
  }
  QRect inner = body.adjusted(2, 2, -2, -2);
  QRect fill(inner.left(), inner.top(), inner.width() * level / 100, inner.height());
  if (!value.isNull()) {
    // The value image is cropped to the same fraction as the fill, so it shows part of itself
    // rather than being squeezed. Without an image, a level of 15 or less is drawn red.
    p.drawPixmap(fill, value, QRect(0, 0, value.width() * level / 100, value.height()));
  } else {
    p.fillRect(fill, level <= 15 ? QColor(0xE0, 0x5A, 0x5A) : theme::kAccent);
  }
  // Only state 1 draws the charge image over the body.
  if (c.GetBatteryState() == 1) {
    const QPixmap& charge = view_.Images().Get(c.GetChargeImage());
    if (!charge.isNull()) p.drawPixmap(body, charge);
  }
}

void ControlWidget::PaintState(QPainter& p, CDeviceState& c) {
  const QPixmap& pix = view_.Images().Get(c.GetImage());
  int s = std::min(height(), 14);
  QRect dot(0, (height() - s) / 2, s, s);
  if (!pix.isNull()) {
    p.drawPixmap(dot, pix);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(c.GetState() != 0 ? theme::kAccent : theme::kTextDim);
    p.drawEllipse(QRectF(dot).adjusted(3, 3, -3, -3));
  }
  PaintText(p, rect().adjusted(s + 6, 0, 0, 0), c, Q(c.GetTitle()), Qt::AlignLeft | Qt::AlignVCenter);
}

// Labels whose anchors are still empty are skipped. A marker equal to Point{} counts as none, and
// a marker inside its label draws no line.
void ControlWidget::PaintMouse(QPainter& p, MouseCtrl& c) {
  PaintPicture(p, c.GetImage());
  auto items = c.GetItems();
  Rect origin = c.GetRect();
  const int selected = c.GetSelectItem();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const Rect& a = items[i].anchor;
    if (a.IsEmpty()) continue;  // not placed yet
    QRect r(a.left - origin.left, a.top - origin.top, a.Width(), a.Height());
    const bool lit = i == selected || i == hoverItem_;
    // The leader runs from the label's nearer side to its marker on the picture.
    const bool hasMarker = items[i].marker != Point{};
    QPoint marker(items[i].marker.x - origin.left, items[i].marker.y - origin.top);
    if (hasMarker && !r.contains(marker)) {
      QPoint from(marker.x() < r.left() ? r.left() : marker.x() > r.right() ? r.right() : marker.x(),
                  r.center().y());
      p.setPen(QPen(lit ? theme::kAccent : theme::kBorder, 1.5));
      p.drawLine(from, marker);
    }
    RoundedFill(p, r, 5, lit ? theme::kPanelRaised : theme::kPanel,
                i == selected ? theme::kAccentDeep : theme::kBorder);
    // A long function name is cut with an ellipsis rather than running out of its label.
    QFontMetrics metrics(FontOf(c));
    // The 16 pixels taken off match the 8-pixel padding on each side that PaintText receives
    // below.
    const QString text = metrics.elidedText(Q(items[i].text), Qt::ElideRight, r.width() - 16);
    PaintText(p, r.adjusted(8, 0, -8, 0), c, text, Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void ControlWidget::PaintMacroList(QPainter& p, MacroList& c) {
  auto items = c.GetItems();
  int sel = c.GetCurSel();
  const QPixmap& more = view_.Images().Get(c.GetImage());
  // Rows start at scroll_ and stop at the first one that would begin below the widget.
  for (int i = scroll_, row = 0; i < static_cast<int>(items.size()) && row * kMacroRow < height(); ++i, ++row) {
    QRect r(0, row * kMacroRow, width(), kMacroRow);
    if (i == sel) {
      RoundedFill(p, r.adjusted(2, 2, -2, -2), 6, theme::kPanelRaised, theme::kAccentDeep);
    } else if (i == hoverItem_) {
      RoundedFill(p, r.adjusted(2, 2, -2, -2), 6, theme::kPanel);
    }
    // The selected row keeps its highlight, but its text is left out while the rename editor
    // covers it.
    if (renaming_ && i == sel) continue;
    PaintText(p, r.adjusted(12, 0, -30, 0), c, Q(items[i].text), Qt::AlignLeft | Qt::AlignVCenter);
    if (!more.isNull() && (i == sel || i == hoverItem_)) {
      p.drawPixmap(QRect(r.right() - 24, r.center().y() - 8, 16, 16), more);
    }
  }
}

void ControlWidget::PaintRecordList(QPainter& p, CRecordList& c) {
  auto items = c.GetRecordItems();
  int sel = c.GetCurSel();
  const QPixmap& icon = view_.Images().Get(c.GetImage());
  for (int i = scroll_, row = 0; i < static_cast<int>(items.size()) && row * kRecordRow < height(); ++i, ++row) {
    QRect r(0, row * kRecordRow, width(), kRecordRow);
    if (i == sel) {
      RoundedFill(p, r.adjusted(2, 1, -2, -1), 5, theme::kPanelRaised, theme::kAccentDeep);
    } else if (i == hoverItem_) {
      RoundedFill(p, r.adjusted(2, 1, -2, -1), 5, theme::kPanel);
    }
    int x = 10;
    // With an icon, the text moves 22 pixels right to make room for it.
    if (!icon.isNull()) {
      p.drawPixmap(QRect(x, r.center().y() - 7, 14, 14), icon);
      x += 22;
    }
    PaintText(p, r.adjusted(x, 0, -8, 0), c, Q(items[i].text), Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void ControlWidget::PaintEmoji(QPainter& p, EmojiControl& c) {
  auto items = c.GetItems();
  int sel = c.GetSelectItem();
  int cols = std::max(1, width() / kEmojiCell);
  // Starts at the first item of the top visible row, and stops at the first row that begins below
  // the widget.
  for (int i = scroll_ * cols; i < static_cast<int>(items.size()); ++i) {
    int row = i / cols - scroll_, col = i % cols;
    if (row * kEmojiCell >= height()) break;
    QRect cell(col * kEmojiCell, row * kEmojiCell, kEmojiCell, kEmojiCell);
    if (i == sel || i == hoverItem_) {
      RoundedFill(p, cell.adjusted(2, 2, -2, -2), 6, theme::kPanelRaised, i == sel ? theme::kAccent : theme::kBorder);
    }
    const QPixmap& pix = view_.Images().Get(items[i].file);
    if (!pix.isNull()) p.drawPixmap(cell.adjusted(8, 8, -8, -8), pix);
  }
}

void ControlWidget::PaintArea(QPainter& p, CArea& c) {
  QColor back = theme::FromArgb(c.GetBackColor());
  // The background and border are drawn only when the colour has some alpha; a fully transparent
  // colour leaves just the picture and the title.
  if (back.alpha() > 0) RoundedFill(p, rect(), 10, back, theme::kBorder);
  PaintPicture(p, c.GetImage());
  if (!c.GetTitle().empty()) {
    PaintText(p, rect().adjusted(16, 10, -16, 0), c, Q(c.GetTitle()), Qt::AlignLeft | Qt::AlignTop);
  }
}

void ControlWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  MControl* c = &control_;
  // The first matching cast wins, so a control that matches several types gets the earliest
  // painter in this list; a control that matches none paints nothing.
  if (auto* x = dynamic_cast<DPIControl*>(c)) return PaintDpi(p, *x);
  if (auto* x = dynamic_cast<CSwitchButton*>(c)) return PaintSwitch(p, *x);
  if (auto* x = dynamic_cast<ColorButtonEx*>(c)) return PaintRateButton(p, *x);
  if (auto* x = dynamic_cast<MCheckable*>(c)) return PaintCheck(p, *x);
  if (auto* x = dynamic_cast<MButton*>(c)) return PaintButton(p, *x);
  if (dynamic_cast<MEdit*>(c) != nullptr) return PaintEditFrame(p);
  if (auto* x = dynamic_cast<MComboBox*>(c)) return PaintCombo(p, *x);
  if (auto* x = dynamic_cast<MSlider*>(c)) return PaintSlider(p, *x);
  if (auto* x = dynamic_cast<MTabCtrl*>(c)) return PaintTabs(p, *x);
  if (auto* x = dynamic_cast<BatteryCtrl*>(c)) return PaintBattery(p, *x);
  if (auto* x = dynamic_cast<CDeviceState*>(c)) return PaintState(p, *x);
  if (auto* x = dynamic_cast<MouseCtrl*>(c)) return PaintMouse(p, *x);
  if (auto* x = dynamic_cast<MacroList*>(c)) return PaintMacroList(p, *x);
  if (auto* x = dynamic_cast<CRecordList*>(c)) return PaintRecordList(p, *x);
  if (auto* x = dynamic_cast<EmojiControl*>(c)) return PaintEmoji(p, *x);
  if (auto* x = dynamic_cast<CArea*>(c)) return PaintArea(p, *x);
  if (auto* x = dynamic_cast<CGifPicture*>(c)) {
    (void)x;
    // The current frame is stretched over the widget; before the movie has a frame, nothing is
    // drawn.
    QPixmap frame = movie_ != nullptr ? movie_->currentPixmap() : QPixmap();
    if (!frame.isNull()) p.drawPixmap(rect(), frame);
    return;
  }
  if (auto* x = dynamic_cast<MPicture*>(c)) return PaintPicture(p, x->GetImage());
  if (auto* x = dynamic_cast<MText*>(c)) {
    return PaintText(p, rect(), *x, Q(x->GetTitle()), AlignFlags(*x));
  }
}

}  // namespace zq::ui
