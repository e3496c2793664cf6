#include "shell/qt/QtModalHost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QMenu>
#include <QScreen>

#include <algorithm>

#include "shell/qt/DialogView.h"
#include "shell/qt/ImageStore.h"
#include "shell/qt/Theme.h"
#include "shell/toolkit/MenuWnd.h"

namespace zq::ui {

namespace {
std::shared_ptr<ImageStore>& Store(const std::string& folder) {
  static std::map<std::string, std::shared_ptr<ImageStore>> stores;
  auto& s = stores[folder];
  if (!s) s = std::make_shared<ImageStore>(folder);
  return s;
}
}  // namespace

QtModalHost::QtModalHost(std::string imageFolder) : imageFolder_(std::move(imageFolder)) {}

QtModalHost::~QtModalHost() = default;

ImageStore& QtModalHost::Images() const { return *Store(imageFolder_); }

void QtModalHost::WillRun(MDialog& dialog, int show) {
  if (show == 0 || !dialog.IsWindowShown()) return;
  const QWidget* owner = dialog.GetOwnerWindow() != nullptr ? ViewOf(*dialog.GetOwnerWindow()) : nullptr;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal ratio = owner != nullptr ? owner->devicePixelRatio()
                                       : screen != nullptr ? screen->devicePixelRatio() : 1.0;
  ImageStore& images = *Store(imageFolder_);
  std::vector<PictureAtSize> pictures = DialogView::PicturesToDraw(dialog, images, ratio);
  for (const PictureAtSize& picture : pictures) images.Prefetch(picture.file, picture.size);
  for (const std::string& file : DialogView::ImagesToDraw(dialog)) images.PrefetchWhole(file);
  early_[&dialog] = std::move(pictures);
}

void QtModalHost::DidNotRun(MDialog& dialog) { DropEarlyPictures(dialog, {}); }

void QtModalHost::DropEarlyPictures(const MDialog& dialog, const std::vector<PictureAtSize>& drawn) {
  auto it = early_.find(&dialog);
  if (it == early_.end()) return;
  ImageStore& images = *Store(imageFolder_);
  for (const PictureAtSize& picture : it->second) {
    if (std::find(drawn.begin(), drawn.end(), picture) == drawn.end()) {
      images.Cancel(picture.file, picture.size);
    }
  }
  early_.erase(it);
}

int QtModalHost::RunModal(MDialog& dialog, int show) {
  QWidget* owner = nullptr;
  if (dialog.GetOwnerWindow() != nullptr) owner = ViewOf(*dialog.GetOwnerWindow());
  auto view = std::make_unique<DialogView>(dialog, Store(imageFolder_), owner);
  // The dialog's initialisation may have hidden a picture whose decode started before it.
  DropEarlyPictures(dialog, dialog.IsWindowShown() && show != 0
                                ? DialogView::PicturesToDraw(dialog, *Store(imageFolder_),
                                                             view->devicePixelRatio())
                                : std::vector<PictureAtSize>{});
  views_[&dialog] = view.get();
  view->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::NonModal);
  if (show != 0) {
    view->show();
    view->raise();
    view->activateWindow();
  }
  QEventLoop loop;
  view->SetLoop(&loop);
  view->Sync();
  dialog.DispatchPostedMessages();
  // Checked right before the loop starts: a request that came earlier has been seen here, and
  // one that comes later is delivered by a queued call inside the loop.
  if (!dialog.IsEndRequested()) loop.exec(QEventLoop::DialogExec);
  view->hide();
  views_.erase(&dialog);
  view.reset();
  return dialog.GetEndCode();
}

int QtModalHost::RunMenu(MenuWnd& menu) {
  QWidget* owner = menu.GetOwner() != nullptr ? ViewOf(*menu.GetOwner()) : nullptr;
  QMenu popup(owner);
  popup.setFont(theme::MakeFont(Manager::GetFontName(), 14));
  popup.setMinimumWidth(menu.GetWidth());
  popup.setStyleSheet(QStringLiteral(
      "QMenu{background:%1;border:1px solid %2;padding:4px;color:%3;}"
      "QMenu::item{padding:7px 16px;border-radius:4px;}"
      "QMenu::item:selected{background:%4;color:#EAF6FF;}"
      "QMenu::item:disabled{color:%5;}")
          .arg(theme::kPanelRaised.name(), theme::kBorder.name(), theme::kText.name(),
               theme::kAccentDeep.name(), theme::kTextDim.name()));
  std::map<QAction*, int> ids;
  for (const MenuItem& item : menu.GetItems()) {
    QAction* a = popup.addAction(QString::fromStdString(item.text));
    a->setEnabled(item.enabled);
    ids[a] = item.id;
  }
  QPoint at(menu.GetPosition().x, menu.GetPosition().y);
  if (owner != nullptr) at = owner->mapToGlobal(at);
  QAction* chosen = popup.exec(at);
  auto it = ids.find(chosen);
  return it != ids.end() ? it->second : 0;
}

Rect QtModalHost::ScreenRect() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return ModalHost::ScreenRect();
  QRect g = screen->availableGeometry();
  return {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
}

QWidget* QtModalHost::ViewOf(const MDialog& dialog) const {
  auto it = views_.find(&dialog);
  return it != views_.end() ? it->second : nullptr;
}

}  // namespace zq::ui
