#pragma once
// The program's modal host: presents toolkit dialogs as Qt 6 windows and runs their modal loops.
// Needs a QApplication; everything here runs on the thread that owns it (the UI thread).

#include <map>
#include <string>
#include <vector>

#include "shell/toolkit/ModalHost.h"

class QWidget;

namespace zq::ui {

class DialogView;
class ImageStore;
struct PictureAtSize;

class QtModalHost : public ModalHost {
 public:
  // `imageFolder`: where the dialogs' image files lie (the program folder, with or without a
  // trailing slash).
  explicit QtModalHost(std::string imageFolder);
  ~QtModalHost() override;

  // Shows the dialog as a frameless window (hidden for show 0) and runs a modal loop until the
  // dialog is ended, by its own handlers on the UI thread or by DoOK from any thread.
  // Starts decoding the pictures the dialog's first frame will draw, so that they are ready
  // when its window is: the dialog's initialisation (its settings, its database) runs meanwhile.
  void WillRun(MDialog& dialog, int show) override;
  void DidNotRun(MDialog& dialog) override;
  int RunModal(MDialog& dialog, int show) override;
  int RunMenu(MenuWnd& menu) override;
  Rect ScreenRect() const override;

  // The window presenting a dialog while it runs (nullptr otherwise); tests grab it.
  QWidget* ViewOf(const MDialog& dialog) const;
  const std::string& ImageFolder() const { return imageFolder_; }
  // The pictures of the dialogs this host runs, shared by their windows.
  ImageStore& Images() const;

 private:
  // Lets go of the decodes WillRun started for pictures that are not among `drawn`.
  void DropEarlyPictures(const MDialog& dialog, const std::vector<PictureAtSize>& drawn);

  std::string imageFolder_;
  std::map<const MDialog*, DialogView*> views_;
  std::map<const MDialog*, std::vector<PictureAtSize>> early_;
};

}  // namespace zq::ui
