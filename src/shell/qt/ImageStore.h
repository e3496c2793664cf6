#pragma once
// Image files of the program folder, loaded once. Names may use either slash
// ("icon\\tab_home.png" as the pages write them).

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <future>
#include <string>
#include <vector>

#include "shell/qt/LeanPng.h"

namespace zq::ui {

// A picture drawn stretched over a control: its file and the control's size in device pixels.
struct PictureAtSize {
  std::string file;
  QSize size;
};

class ImageStore {
 public:
  explicit ImageStore(std::string folder);
  QString PathOf(const std::string& file) const;
  // A null pixmap when the file is missing or unreadable.
  const QPixmap& Get(const std::string& file);
  // A picture as a control that stretches it over itself draws it: `pixels` are the part
  // `area` of the whole picture, which is `size` device pixels; the rest of the picture is fully
  // transparent and is not kept.
  struct Stretched {
    QPixmap pixels;
    QRect area;
    QSize size;
    bool IsNull() const { return pixels.isNull(); }
    // Where `pixels` go when the whole picture covers `target`.
    QRectF Within(const QRectF& target) const;
  };
  // The picture at `size` device pixels, for a control that stretches it over itself. A picture
  // larger than that is kept only at the size it is drawn at: painting then copies pixels
  // instead of scaling them. A smaller one is returned whole. Where a picture also comes at twice
  // its size ("name@2x.png", for a maximised window or a high-density screen), the larger file
  // is read only when the picture of the plain name is smaller than `size`.
  // The large artwork is what the window's memory goes to, so it is kept lean: an opaque
  // picture in 24 bits instead of 32, and a picture with a wide transparent margin (an overlay
  // drawn over the whole page) without the margin.
  Stretched Scaled(const std::string& file, const QSize& size);
  // Starts decoding a picture that Scaled(file, size) will be asked for, on a pool thread, so
  // that the window's first frame does not wait for the large artwork to be decoded one picture
  // after the other on the UI thread. Scaled waits for a decode that is still running.
  void Prefetch(const std::string& file, const QSize& size);
  // Starts decoding a picture that Get(file) will be asked for, on a pool thread; Get waits for
  // a decode that is still running.
  void PrefetchWhole(const std::string& file);
  // True when the picture has no alpha channel, so that it hides whatever lies under it. Read
  // from the file's header when the picture is not loaded yet: asking never decodes it.
  bool Opaque(const std::string& file);
  // One of `count` states stacked vertically (state clamped); the whole picture when its height
  // does not divide into `count`.
  QPixmap State(const std::string& file, int count, int state);

  // The program's icon at the sizes a desktop shows it (title bars, task switchers, the tray),
  // scaled once from the picture at `path`; none when the file cannot be read. Safe on any
  // thread; IconOf, which makes the pixmaps, only on the UI thread.
  static std::vector<QImage> DesktopIconSizes(const QString& path);
  static QIcon IconOf(const std::vector<QImage>& sizes);

 private:
  QString folder_;
  static QImage Decode(const QString& path);
  static QPixmap Load(const QString& path);
  // Decodes `source` (see SourceFor) for Scaled(…, size): scaled down to `size`, in its lean
  // form, as an image (only the UI thread may make the pixmap).
  static LeanPicture Prepare(const QString& source, const QSize& size);
  static LeanPicture Lean(QImage image);
  static QString KeyOf(const QString& path, const QSize& size);
  // The file to decode for `path` drawn at `size`: see Scaled.
  static QString SourceFor(const QString& path, const QSize& size);

  QHash<QString, QPixmap> cache_;
  // Stretched pictures by path and size: one picture may be drawn by two controls, and each at
  // its normal and its maximised size.
  QHash<QString, Stretched> scaled_;
  // Decodes in flight, by the key of scaled_.
  QHash<QString, std::shared_future<LeanPicture>> pending_;
  // Whole pictures decoding for Get, by path.
  QHash<QString, std::shared_future<QImage>> pendingWhole_;
  QHash<QString, bool> opaque_;
};

}  // namespace zq::ui
