/*
 * A top-level window that drives a shared SimulatedMouse by hand. Each control calls one of the
 * mouse's setters or push methods and then Refresh, which reads the mouse back into the plug
 * button, the mode radios, the switched-on box and the DPI label. The DPI and emoji buttons first
 * look for a programmable slot in the host's profile whose decoded action matches, and press it
 * through the mouse's button path; only when none matches do they push a report directly. Each
 * push ends in Report, which writes into the bottom label whether the report reached the host.
 */
#include "shell/SimPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "shell/qt/Theme.h"
#include "sim/FirmwareDecoders.h"
#include "sim/SimulatedMouse.h"

namespace zq {
namespace {

using sim::SimMode;

using sim::ButtonAction;

// True for the three DPI actions; PressButtonHolding uses it to find a slot that steps the DPI.
bool HoldsDpiFunction(int action) {
  const auto a = static_cast<ButtonAction>(action);
  return a == ButtonAction::DpiUp || a == ButtonAction::DpiDown || a == ButtonAction::DpiCycle;
}

// True only for the emoji action; this is the filter for the emoji button.
bool HoldsEmoji(int action) { return static_cast<ButtonAction>(action) == ButtonAction::Emoji; }

// The panel's style sheet with the theme's colours filled in. %3 (border) and %4 (accent) appear
// several times, and each of the six arguments fills every placeholder of its number.
QString StyleSheet() {
  using namespace ui::theme;
  return QStringLiteral(
             "QWidget{background:%1;color:%2;font-size:13px;}"
             "QGroupBox{border:1px solid %3;border-radius:6px;margin-top:14px;padding:8px;}"
             "QGroupBox::title{subcontrol-origin:margin;left:10px;color:%4;}"
             "QPushButton{background:%5;border:1px solid %3;border-radius:5px;padding:6px 12px;}"
             "QPushButton:hover{border-color:%4;}"
             "QPushButton:pressed{background:%6;}"
             "QSlider::groove:horizontal{height:4px;background:%3;}"
             "QSlider::handle:horizontal{width:14px;margin:-6px 0;border-radius:7px;"
             "background:%4;}")
      .arg(kPanel.name(), kText.name(), kBorder.name(), kAccent.name(), kPanelRaised.name(),
           kAccentDeep.name());
}

}  // namespace

// Qt::Window makes the panel a window of its own even when it has a parent. The access box, slider
// and charging box get their first values before their signals are connected, so building the
// panel neither replugs the mouse nor sends a battery report.
SimPanel::SimPanel(std::shared_ptr<sim::SimulatedMouse> mouse, std::function<int()> hostProfile,
                   QWidget* parent)
    : QWidget(parent, Qt::Window), mouse_(std::move(mouse)), hostProfile_(std::move(hostProfile)) {
  setWindowTitle(QStringLiteral("Simulated Zintor Q57"));
  setObjectName(QStringLiteral("SimPanel"));
  setStyleSheet(StyleSheet());
  auto* layout = new QVBoxLayout(this);

  auto* connection = new QGroupBox(QStringLiteral("Connection"), this);
  auto* connectionLayout = new QGridLayout(connection);
  plug_ = new QPushButton(connection);
  connect(plug_, &QPushButton::clicked, this, [this] {
    if (mouse_->Plugged()) {
      mouse_->Unplug();
    } else {
      mouse_->Plug();
    }
    Refresh();
  });
  connectionLayout->addWidget(plug_, 0, 0, 1, 2);
  modes_ = new QButtonGroup(connection);
  // Each radio's id in the group is its SimMode value, so idClicked and Refresh convert between
  // button and mode with a cast.
  const std::pair<const char*, SimMode> modes[] = {{"USB cable", SimMode::Cable},
                                                   {"2.4 GHz receiver", SimMode::Receiver},
                                                   {"Second receiver mode", SimMode::SecondReceiver},
                                                   {"Bluetooth LE", SimMode::Bluetooth}};
  int index = 0;
  for (const auto& [label, mode] : modes) {
    auto* radio = new QRadioButton(QString::fromUtf8(label), connection);
    modes_->addButton(radio, static_cast<int>(mode));
    // Two radios per row, in rows 1 and 2: index 3 lands at row 2, column 1.
    connectionLayout->addWidget(radio, 1 + index / 2, index % 2);
    ++index;
  }
  connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
    mouse_->SetMode(static_cast<SimMode>(id));
    Refresh();
  });
  mouseOn_ = new QCheckBox(QStringLiteral("Mouse switched on (behind a receiver)"), connection);
  connect(mouseOn_, &QCheckBox::toggled, this, [this](bool on) {
    mouse_->SetMouseOn(on);
    Refresh();
  });
  connectionLayout->addWidget(mouseOn_, 4, 0, 1, 2);
  // A fault rather than a connection: the nodes are there, but this user may not open them,
  // as without the udev rule. A real mouse gets the rule's access when it is plugged in again,
  // so a change replugs the simulated one.
  accessDenied_ = new QCheckBox(QStringLiteral("Present, not permitted (no udev rule)"), connection);
  accessDenied_->setChecked(mouse_->AccessDenied());
  // result_ is created further down; this handler runs only on a later toggle, because the
  // setChecked above happens before the connection.
  connect(accessDenied_, &QCheckBox::toggled, this, [this](bool denied) {
    mouse_->SetAccessDenied(denied);
    // An unplugged mouse is left unplugged; only a plugged one goes through Unplug and Plug.
    if (mouse_->Plugged()) {
      mouse_->Unplug();
      mouse_->Plug();
    }
    result_->setText(denied ? QStringLiteral("Replugged: its nodes may not be opened")
                            : QStringLiteral("Replugged: its nodes may be opened"));
    Refresh();
  });
  connectionLayout->addWidget(accessDenied_, 5, 0, 1, 2);
  layout->addWidget(connection);

  auto* buttons = new QGroupBox(QStringLiteral("Buttons on the mouse"), this);
  auto* buttonsLayout = new QHBoxLayout(buttons);
  auto* dpiButton = new QPushButton(QStringLiteral("DPI button"), buttons);
  connect(dpiButton, &QPushButton::clicked, this, [this] { PressDpiButton(); });
  dpi_ = new QLabel(buttons);
  auto* emoji = new QPushButton(QString::fromUtf8("Emoji button \xF0\x9F\x98\x80"), buttons);
  connect(emoji, &QPushButton::clicked, this, [this] { PressEmojiButton(); });
  buttonsLayout->addWidget(dpiButton);
  buttonsLayout->addWidget(dpi_);
  buttonsLayout->addStretch();
  buttonsLayout->addWidget(emoji);
  layout->addWidget(buttons);

  auto* power = new QGroupBox(QStringLiteral("Battery"), this);
  auto* powerLayout = new QHBoxLayout(power);
  battery_ = new QSlider(Qt::Horizontal, power);
  battery_->setRange(0, 100);
  battery_->setValue(mouse_->BatteryLevel());
  batteryValue_ = new QLabel(power);
  batteryValue_->setMinimumWidth(40);
  charging_ = new QCheckBox(QStringLiteral("Charging"), power);
  charging_->setChecked(mouse_->ChargingState() == 1);
  // Dragging only updates the label. The report goes out once, on release or when the charging box
  // changes, so one drag sends a single reading.
  connect(battery_, &QSlider::valueChanged, this,
          [this](int value) { batteryValue_->setText(QStringLiteral("%1 %").arg(value)); });
  connect(battery_, &QSlider::sliderReleased, this, [this] { SendBattery(); });
  connect(charging_, &QCheckBox::toggled, this, [this] { SendBattery(); });
  powerLayout->addWidget(battery_, 1);
  powerLayout->addWidget(batteryValue_);
  powerLayout->addWidget(charging_);
  layout->addWidget(power);

  result_ = new QLabel(this);
  result_->setStyleSheet(QStringLiteral("color:%1;").arg(ui::theme::kTextDim.name()));
  layout->addWidget(result_);

  // valueChanged was not yet connected when the slider got its value, so the label is filled here
  // once.
  batteryValue_->setText(QStringLiteral("%1 %").arg(battery_->value()));
  Refresh();
  // The width is fixed at 420 pixels, and the height is what the layout asks for.
  resize(420, sizeHint().height());
}

SimPanel::~SimPanel() = default;

bool SimPanel::event(QEvent* event) {
  // The program changes the mouse too (an apply sets its DPI levels), and the mouse tells nobody:
  // the panel shows its state again whenever the pointer or the focus comes to it, rather than
  // asking the mouse on a timer that would wake an idle program.
  if (event->type() == QEvent::Enter || event->type() == QEvent::WindowActivate) Refresh();
  return QWidget::event(event);
}

// Holds no state of its own: each call reads the plug state, mode, switched-on flag and DPI from
// the mouse.
void SimPanel::Refresh() {
  const bool plugged = mouse_->Plugged();
  plug_->setText(plugged ? QStringLiteral("Unplug") : QStringLiteral("Plug in"));
  // A mode with no radio leaves the group's check as it was.
  if (QAbstractButton* mode = modes_->button(static_cast<int>(mouse_->Mode()))) {
    mode->setChecked(true);
  }
  const SimMode mode = mouse_->Mode();
  const bool receiver = mode == SimMode::Receiver || mode == SimMode::SecondReceiver;
  // Signals are blocked so that showing the mouse's state does not fire toggled and call
  // SetMouseOn back.
  mouseOn_->blockSignals(true);
  mouseOn_->setChecked(mouse_->MouseOn());
  mouseOn_->blockSignals(false);
  // Switching the mouse off applies only behind a receiver, so the box is disabled in cable and
  // Bluetooth modes.
  mouseOn_->setEnabled(receiver);
  dpi_->setText(QStringLiteral("level %1 (%2 DPI)")
                    .arg(mouse_->ActiveDpiLevel())
                    .arg(mouse_->ActiveDpiValue()));
}

// Checks slots 0 to kKeySlots-1 of one profile in order and presses only the first that passes the
// filter. With DPI up in slot 2 and DPI cycle in slot 5, only slot 2 is pressed.
bool SimPanel::PressButtonHolding(bool (*holds)(int action)) {
  // hostProfile_ answers 1..5 and the mouse counts from 0, so profile 3 becomes index 2. Without a
  // callback, index 0 is used.
  const int profile = (hostProfile_ ? hostProfile_() : 1) - 1;
  const sim::SimulatedMouse::KeyCodes codes = mouse_->KeyCodesOf(profile);
  for (int slot = 0; slot < sim::SimulatedMouse::kKeySlots; ++slot) {
    if (holds(static_cast<int>(sim::DecodeSlot(codes, slot).action))) {
      mouse_->PressButton(slot, profile);
      return true;
    }
  }
  return false;
}

void SimPanel::PressDpiButton() {
  // The pending report count taken before the press shows afterwards whether pressing the slot
  // produced an input report.
  const std::size_t before = mouse_->PendingInputReports();
  if (!PressButtonHolding(HoldsDpiFunction)) {
    // No programmable button carries a DPI function: act as the mouse's own DPI switch on its
    // underside, which steps through the six levels whatever the buttons hold.
    const int next = mouse_->ActiveDpiLevel() % 6 + 1;
    Report(QStringLiteral("DPI switch: level %1").arg(next),
           mouse_->PushDpiButton(next, mouse_->ReportRate()));
    Refresh();
    return;
  }
  // The level shown is the mouse's level after the press. It counts as sent when the pending count
  // has grown.
  Report(QStringLiteral("DPI level %1").arg(mouse_->ActiveDpiLevel()),
         mouse_->PendingInputReports() > before);
  Refresh();
}

void SimPanel::PressEmojiButton() {
  // As with the DPI button, a grown pending count is the sign that the slot's press produced a
  // report.
  const std::size_t before = mouse_->PendingInputReports();
  if (!PressButtonHolding(HoldsEmoji)) {
    // Until a button is given an emoji, the panel presses one that carries the first emoji, so
    // the program's typing can be watched without assigning one first.
    Report(QStringLiteral("Emoji 1 requested"), mouse_->PushEmoji(0x50, 1));
    return;
  }
  Report(QStringLiteral("Emoji requested"), mouse_->PendingInputReports() > before);
}

// The charging box gives state 1 and its absence gives 0, the same values the constructor read
// from ChargingState.
void SimPanel::SendBattery() {
  const int level = battery_->value();
  const int state = charging_->isChecked() ? 1 : 0;
  // For level 50 while charging, %1 becomes 50 and then %2 becomes the suffix, giving "Battery 50
  // %, charging". Without charging the text ends in "50 %".
  Report(QStringLiteral("Battery %1 %%2").arg(level).arg(state == 1 ? ", charging" : ""),
         mouse_->PushBattery(level, state));
}

// reached is whatever the push returned, or the outcome of the pending-count test in the button
// handlers.
void SimPanel::Report(const QString& text, bool reached) {
  result_->setText(reached ? text + QStringLiteral(": sent")
                           : text + QStringLiteral(": not sent (unplugged, Bluetooth or off)"));
}

}  // namespace zq
