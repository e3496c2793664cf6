#include "shell/qt/ImageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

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

QPixmap ImageStore::Load(const QString& path) {
  // QPixmap(path) decodes and then converts into a second image of the same size; converting in
  // place keeps one copy of a large picture in memory instead of two.
  QImage image = QImageReader(path).read();
  if (image.isNull()) return {};
  if (image.hasAlphaChannel()) {
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  } else if (image.format() != QImage::Format_RGB32) {
    image.convertTo(QImage::Format_RGB32);
  }
  return QPixmap::fromImage(std::move(image));
}

QPixmap ImageStore::Scaled(const std::string& file, const QSize& size) {
  if (file.empty() || size.isEmpty()) return {};
  const QString path = PathOf(file);
  const QString key = path + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
  if (auto it = scaled_.constFind(key); it != scaled_.constEnd()) return *it;
  // One that is loaded whole anyway (drawn unscaled elsewhere) is scaled from memory.
  auto whole = cache_.constFind(path);
  QPixmap original = whole != cache_.constEnd() ? *whole : Load(path);
  if (original.isNull() || (original.width() <= size.width() && original.height() <= size.height())) {
    if (whole == cache_.constEnd()) cache_.insert(path, original);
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
