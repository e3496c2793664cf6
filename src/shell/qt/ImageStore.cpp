#include "shell/qt/ImageStore.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <optional>
#include <utility>

namespace zq::ui {

namespace {

// Larger pictures are left to Qt's reader, which can refuse what would not fit in memory.
constexpr int kMaxWholeSide = 8192;

// Pictures decode beside the UI thread, never in its stead: with as many decoders as cores, the
// UI thread building the window's first frame would share its core with them, and on a
// two-core machine that frame came later than with one decoder. Never destroyed: a pool waits
// for its work when it goes, which the process's end need not.
QThreadPool& DecodePool() {
  static QThreadPool* const pool = [] {
    auto* decoders = new QThreadPool;
    decoders->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    return decoders;
  }();
  return *pool;
}

}  // namespace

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
  if (it != cache_.end()) return it.value();
  if (auto pending = pendingWhole_.find(path); pending != pendingWhole_.end()) {
    QImage image = pending->get();
    pendingWhole_.erase(pending);
    return cache_.insert(path, QPixmap::fromImage(std::move(image))).value();
  }
  return cache_.insert(path, Load(path)).value();
}

void ImageStore::PrefetchWhole(const std::string& file) {
  if (file.empty()) return;
  const QString path = PathOf(file);
  if (cache_.contains(path) || pendingWhole_.contains(path)) return;
  auto task = std::make_shared<std::packaged_task<QImage()>>([path] { return Decode(path); });
  pendingWhole_.insert(path, task->get_future().share());
  DecodePool().start([task] { (*task)(); });
}

QImage ImageStore::Decode(const QString& path) {
  // The row reader where it can: Qt's reader loads every image format plugin (and the libraries
  // behind them) on first use, while the window's first frame is being decoded and painted.
  if (std::optional<QImage> whole = ReadWholePng(path, QSize(kMaxWholeSide, kMaxWholeSide))) {
    return std::move(*whole);
  }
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
  const std::optional<PngFacts> facts = ReadPngFacts(path);
  const QSize plain = facts ? facts->size : QImageReader(path).size();
  if (plain.isValid() && plain.width() >= size.width() && plain.height() >= size.height()) return path;
  return QFileInfo::exists(large) ? large : path;
}

QRectF ImageStore::Stretched::Within(const QRectF& target) const {
  if (size.isEmpty()) return target;
  const qreal sx = target.width() / size.width();
  const qreal sy = target.height() / size.height();
  return {target.x() + area.x() * sx, target.y() + area.y() * sy, area.width() * sx,
          area.height() * sy};
}

LeanPicture ImageStore::Lean(QImage image) {
  if (image.isNull() || image.hasAlphaChannel()) {
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return Trimmed(std::move(image));
  }
  // In place: the 32-bit buffer shrinks instead of a second one being made beside it.
  image.convertTo(QImage::Format_RGB888);
  const QSize size = image.size();
  return {std::move(image), QRect(QPoint(0, 0), size), size};
}

LeanPicture ImageStore::Prepare(const QString& source, const QSize& size) {
  // Drawn at its own size or larger (the usual case): straight from the file, row by row.
  if (std::optional<LeanPicture> lean = ReadLeanPng(source, size)) return std::move(*lean);
  QImage image = Decode(source);
  if (image.width() > size.width() || image.height() > size.height()) {
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return Lean(std::move(image));
}

void ImageStore::Prefetch(const std::string& file, const QSize& size) {
  if (file.empty() || size.isEmpty()) return;
  const QString path = PathOf(file);
  const QString key = KeyOf(path, size);
  if (scaled_.contains(key) || pending_.contains(key) || cache_.contains(path)) return;
  // QImage, unlike QPixmap, may be made on any thread; the pixmap is made where it is drawn.
  auto task = std::make_shared<std::packaged_task<LeanPicture()>>(
      [path, size] { return Prepare(SourceFor(path, size), size); });
  pending_.insert(key, task->get_future().share());
  DecodePool().start([task] { (*task)(); });
}

ImageStore::Stretched ImageStore::Scaled(const std::string& file, const QSize& size) {
  if (file.empty() || size.isEmpty()) return {};
  const QString path = PathOf(file);
  const QString key = KeyOf(path, size);
  if (auto it = scaled_.constFind(key); it != scaled_.constEnd()) return *it;
  LeanPicture prepared;
  if (auto it = pending_.find(key); it != pending_.end()) {
    // The future's copy is let go first, so that the pixmap takes over the decoded pixels
    // instead of copying them.
    prepared = it->get();
    pending_.erase(it);
  } else {
    const QString source = SourceFor(path, size);
    if (auto whole = cache_.constFind(source); whole != cache_.constEnd()) {
      // Loaded whole anyway (drawn unscaled elsewhere): shared as it is when it fits, else
      // scaled from memory.
      if (whole->isNull() || (whole->width() <= size.width() && whole->height() <= size.height())) {
        Stretched shared{*whole, whole->rect(), whole->size()};
        scaled_.insert(key, shared);
        return shared;
      }
      prepared = Lean(whole->toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
      prepared = Prepare(source, size);
    }
  }
  // Without conversion: a pixmap would otherwise widen a 24-bit picture back to 32 bits.
  Stretched stretched{QPixmap::fromImage(std::move(prepared.pixels), Qt::NoFormatConversion),
                      prepared.area, prepared.size};
  scaled_.insert(key, stretched);
  return stretched;
}

bool ImageStore::Opaque(const std::string& file) {
  if (file.empty()) return false;
  const QString path = PathOf(file);
  if (auto loaded = cache_.constFind(path); loaded != cache_.constEnd()) {
    return !loaded->isNull() && !loaded->hasAlphaChannel();
  }
  auto it = opaque_.constFind(path);
  if (it == opaque_.constEnd()) {
    if (const std::optional<PngFacts> facts = ReadPngFacts(path)) {
      return opaque_.insert(path, facts->opaque).value();
    }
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

std::vector<QImage> ImageStore::DesktopIconSizes(const QString& path) {
  // The window manager is handed every size an icon holds, as a property of each window, and
  // Qt keeps them all: the large master picture alone would cost a quarter of a megabyte per
  // window, twice over while it is converted. Those sizes are enough for any of those places;
  // a desktop that wants more reads the installed icon theme. Each is half the one before, a
  // cheap and clean step for the smooth filter.
  std::vector<QImage> sizes;
  QImage image = Decode(path);
  if (image.isNull()) return sizes;
  for (const int size : {128, 64, 32, 16}) {
    if (image.width() <= size && image.height() <= size) continue;
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    sizes.push_back(image);
  }
  if (sizes.empty()) sizes.push_back(image);
  return sizes;
}

QIcon ImageStore::IconOf(const std::vector<QImage>& sizes) {
  QIcon icon;
  for (const QImage& image : sizes) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

}  // namespace zq::ui
