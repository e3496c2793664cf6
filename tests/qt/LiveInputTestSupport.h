#pragma once
// What the live-input tests share: one Qt application for the whole test program, and a short
// text of an event that a failed comparison prints readably.

#include <QApplication>

#include <string>

#include "platform/LiveInput.h"

namespace zq::test {

inline QApplication& LiveInputApp() {
  static int argc = 1;
  static char name[] = "live_input_tests";
  static char* argv[] = {name, nullptr};
  // One application for every test of the program, whichever comes first.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return *new QApplication(argc, argv);
}

inline std::string EventText(const InputEvent& e) {
  return std::to_string(e.kind) + (e.released ? " up " : " down ") + std::to_string(e.code) +
         " " + e.name;
}

}  // namespace zq::test
