#include "shell/qt/ImageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>

#include <utility>

namespace zq::ui {

ImageStore::ImageStore(std::string folder) : folder_(QString::fromStdString(folder)) {
  if (!folder_.isEmpty() && !folder_.endsWith('/')) folder_ += '/';
}

QString ImageStore::PathOf(const std::string& file) const {
  QString name = QString::fromStdString(file);
  name.replace('\\', '/');
  if (QFileInfo(name).isAbsolute()) return name;
  return folder_ + name;
}

const QPixmap& ImageStore::Get(const std::string& file) {
  static const QPixmap none;
  if (file.empty()) return none;
  QString path = PathOf(file);
  auto it = cache_.find(path);
  if (it == cache_.end()) it = cache_.insert(path, Load(path));
  return it.value();
}

QImage ImageStore::Decode(const QString& path) {
  // QPixmap(path) decodes and then converts into a second image of the same size; converting in
  // place keeps one copy of a large picture in memory instead of two.
  QImage image = QImageReader(path).read();
  if (image.isNull()) return {};
  if (image.hasAlphaChannel()) {
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  } else if (image.format() != QImage::Format_RGB32) {
    image.convertTo(QImage::Format_RGB32);
  }
  return image;
}

QPixmap ImageStore::Load(const QString& path) { return QPixmap::fromImage(Decode(path)); }

QString ImageStore::KeyOf(const QString& path, const QSize& size) {
  return path + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
}

QString ImageStore::SourceFor(const QString& path, const QSize& size) {
  const int dot = path.lastIndexOf('.');
  if (dot <= path.lastIndexOf('/')) return path;
  const QString large = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
  // Only the header is read: the size of the plain picture decides without decoding it.
  const QSize plain = QImageReader(path).size();
  if (plain.isValid() && plain.width() >= size.width() && plain.height() >= size.height()) return path;
  return QFileInfo::exists(large) ? large : path;
}

void ImageStore::Prefetch(const std::string& file, const QSize& size) {
  if (file.empty() || size.isEmpty()) return;
  const QString path = PathOf(file);
  const QString key = KeyOf(path, size);
  if (scaled_.contains(key) || pending_.contains(key) || cache_.contains(path)) return;
  // QImage, unlike QPixmap, may be made on any thread; the pixmap is made where it is drawn.
  auto task = std::make_shared<std::packaged_task<QImage()>>([path, size] {
    QImage image = Decode(SourceFor(path, size));
    if (image.width() > size.width() || image.height() > size.height()) {
      image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
  });
  pending_.insert(key, task->get_future().share());
  QThreadPool::globalInstance()->start([task] { (*task)(); });
}

QPixmap ImageStore::Scaled(const std::string& file, const QSize& size) {
  if (file.empty() || size.isEmpty()) return {};
  const QString path = PathOf(file);
  const QString key = KeyOf(path, size);
  if (auto it = scaled_.constFind(key); it != scaled_.constEnd()) return *it;
  if (auto it = pending_.find(key); it != pending_.end()) {
    // The future's copy is let go first, so that the pixmap takes over the decoded pixels
    // instead of copying them.
    QImage image = it->get();
    pending_.erase(it);
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    scaled_.insert(key, pixmap);
    return pixmap;
  }
  // One that is loaded whole anyway (drawn unscaled elsewhere) is scaled from memory.
  const QString source = SourceFor(path, size);
  auto whole = cache_.constFind(source);
  QPixmap original = whole != cache_.constEnd() ? *whole : Load(source);
  if (original.isNull() || (original.width() <= size.width() && original.height() <= size.height())) {
    if (whole == cache_.constEnd()) cache_.insert(source, original);
    // Shares the pixels: the next paint finds it without asking the file system again.
    scaled_.insert(key, original);
    return original;
  }
  QPixmap pixmap = original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  scaled_.insert(key, pixmap);
  return pixmap;
}

bool ImageStore::Opaque(const std::string& file) {
  if (file.empty()) return false;
  const QString path = PathOf(file);
  if (auto loaded = cache_.constFind(path); loaded != cache_.constEnd()) {
    return !loaded->isNull() && !loaded->hasAlphaChannel();
  }
  auto it = opaque_.constFind(path);
  if (it == opaque_.constEnd()) {
    // Only formats that cannot carry transparency: an indexed picture (a GIF) may have a
    // transparent colour that its header does not tell.
    switch (QImageReader(path).imageFormat()) {
      case QImage::Format_RGB32:
      case QImage::Format_RGB888:
      case QImage::Format_BGR888:
      case QImage::Format_RGBX8888:
      case QImage::Format_RGBX64:
      case QImage::Format_Grayscale8:
      case QImage::Format_Grayscale16:
        it = opaque_.insert(path, true);
        break;
      default:
        it = opaque_.insert(path, false);
        break;
    }
  }
  return it.value();
}

QPixmap ImageStore::State(const std::string& file, int count, int state) {
  const QPixmap& pix = Get(file);
  if (pix.isNull() || count <= 1 || pix.height() % count != 0) return pix;
  int h = pix.height() / count;
  state = std::clamp(state, 0, count - 1);
  return pix.copy(0, state * h, pix.width(), h);
}

}  // namespace zq::ui
