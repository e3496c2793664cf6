#pragma once
// Image files of the program folder, loaded once. Names may use either slash
// ("icon\\tab_home.png" as the pages write them).

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <future>
#include <string>

namespace zq::ui {

class ImageStore {
 public:
  explicit ImageStore(std::string folder);
  QString PathOf(const std::string& file) const;
  // A null pixmap when the file is missing or unreadable.
  const QPixmap& Get(const std::string& file);
  // The picture at `size` device pixels, for a control that stretches it over itself. A picture
  // larger than that is kept only at the size it is drawn at: painting then copies pixels
  // instead of scaling them. A smaller one is returned whole. Where a picture also comes at twice
  // its size ("name@2x.png", for a maximised window or a high-density screen), the larger file
  // is read only when the picture of the plain name is smaller than `size`.
  QPixmap Scaled(const std::string& file, const QSize& size);
  // Starts decoding a picture that Scaled(file, size) will be asked for, on a pool thread, so
  // that the window's first frame does not wait for the large artwork to be decoded one picture
  // after the other on the UI thread. Scaled waits for a decode that is still running.
  void Prefetch(const std::string& file, const QSize& size);
  // True when the picture has no alpha channel, so that it hides whatever lies under it. Read
  // from the file's header when the picture is not loaded yet: asking never decodes it.
  bool Opaque(const std::string& file);
  // One of `count` states stacked vertically (state clamped); the whole picture when its height
  // does not divide into `count`.
  QPixmap State(const std::string& file, int count, int state);

 private:
  QString folder_;
  static QImage Decode(const QString& path);
  static QPixmap Load(const QString& path);
  static QString KeyOf(const QString& path, const QSize& size);
  // The file to decode for `path` drawn at `size`: see Scaled.
  static QString SourceFor(const QString& path, const QSize& size);

  QHash<QString, QPixmap> cache_;
  // Stretched pictures by path and size: one picture may be drawn by two controls, and each at
  // its normal and its maximised size.
  QHash<QString, QPixmap> scaled_;
  // Decodes in flight, by the key of scaled_.
  QHash<QString, std::shared_future<QImage>> pending_;
  QHash<QString, bool> opaque_;
};

}  // namespace zq::ui
