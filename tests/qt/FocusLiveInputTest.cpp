// Live input where only the program's own windows can be seen: the keys and clicks that reach
// them.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>
#include <vector>

#include "LiveInputTestSupport.h"
#include "shell/qt/FocusLiveInput.h"

namespace zq {
namespace {

QApplication& App() { return test::LiveInputApp(); }
std::string Text(const InputEvent& e) { return test::EventText(e); }

// Input to the program's windows, as the window receives it: each key and click once, however
// many widgets it then travels through.
TEST(FocusLiveInput, SeesKeysAndClicksOfTheProgramsWindowsOnce) {
  App();
  QWidget window;
  QWidget child(&window);
  window.resize(100, 100);
  window.show();
  QWindow* handle = window.windowHandle();
  ASSERT_NE(handle, nullptr);

  FocusLiveInput input;
  EXPECT_FALSE(input.SeesOtherWindows());
  std::vector<std::string> seen;
  ASSERT_TRUE(input.BeginCapture([&](const InputEvent& e) { seen.push_back(Text(e)); }));
  const quint32 numLock = 0x10;
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, KEY_ENTER + 8, 0, 0);
  QKeyEvent kp7(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, KEY_KP7 + 8, 0, numLock);
  QKeyEvent kp7Up(QEvent::KeyRelease, Qt::Key_7, Qt::KeypadModifier, KEY_KP7 + 8, 0, numLock);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, KEY_ENTER + 8, 0, 0, {},
                   true);
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, KEY_ENTER + 8, 0, 0,
                     {}, true);
  QCoreApplication::sendEvent(handle, &enter);
  QCoreApplication::sendEvent(&child, &enter);  // travelling through the widgets
  QCoreApplication::sendEvent(handle, &repeatUp);
  QCoreApplication::sendEvent(handle, &repeat);
  QCoreApplication::sendEvent(handle, &kp7);
  QCoreApplication::sendEvent(handle, &kp7Up);
  QMouseEvent back(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::BackButton,
                   Qt::BackButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &back);
  input.EndCapture();
  QCoreApplication::sendEvent(handle, &enter);
  EXPECT_EQ(seen, (std::vector<std::string>{"2 down 13 Enter", "0 down 13 Enter",
                                            "2 down 103 Num 7", "2 up 103 Num 7",
                                            "1 down 8 Backward"}));
}

}  // namespace
}  // namespace zq
