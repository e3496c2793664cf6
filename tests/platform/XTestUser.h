#pragma once
// What the tests that drive a private X server share: a second X client that plays the user
// through XTest (keys by Linux key code, mouse buttons), and the Qt application the X11 input's
// socket notifier wants. Include it last: Xlib's macros (None, Bool, KeyPress) clash with names
// of other headers.

#include <QCoreApplication>

#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zq::test {

// For a test that reads the X11 input's connection itself, without an event loop.
inline void EnsureQtCore() {
  static int argc = 1;
  static char name[] = "xvfb_input_tests";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

class XTestUser {
 public:
  explicit XTestUser(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
  ~XTestUser() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  XTestUser(const XTestUser&) = delete;
  XTestUser& operator=(const XTestUser&) = delete;

  bool ok() const { return d_ != nullptr; }
  void Key(int linuxKey, bool press) {
    XTestFakeKeyEvent(d_, static_cast<unsigned>(linuxKey + 8), press ? True : False, 0);
    XSync(d_, False);
  }
  void Tap(int linuxKey) {
    Key(linuxKey, true);
    Key(linuxKey, false);
  }
  void Button(unsigned button, bool press) {
    XTestFakeButtonEvent(d_, button, press ? True : False, 0);
    XSync(d_, False);
  }

 protected:
  // The connection, for a client that also has windows of its own.
  Display* display() const { return d_; }

 private:
  Display* d_;
};

}  // namespace zq::test
