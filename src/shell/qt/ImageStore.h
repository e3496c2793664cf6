#pragma once
// Image files of the program folder, loaded once. Names may use either slash
// ("icon\\tab_home.png" as the pages write them).

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <string>

namespace zq::ui {

class ImageStore {
 public:
  explicit ImageStore(std::string folder);
  QString PathOf(const std::string& file) const;
  // A null pixmap when the file is missing or unreadable.
  const QPixmap& Get(const std::string& file);
  // The picture at `size` device pixels, for a control that stretches it over itself. A picture
  // larger than that is kept only at the size it is drawn at (the artwork is drawn at twice the
  // design size, for a maximised window): painting then copies pixels instead of scaling
  // them, and memory holds a quarter of the picture. A smaller one is returned whole.
  QPixmap Scaled(const std::string& file, const QSize& size);
  // True when the picture has no alpha channel, so that it hides whatever lies under it. Read
  // from the file's header when the picture is not loaded yet: asking never decodes it.
  bool Opaque(const std::string& file);
  // One of `count` states stacked vertically (state clamped); the whole picture when its height
  // does not divide into `count`.
  QPixmap State(const std::string& file, int count, int state);

 private:
  QString folder_;
  static QPixmap Load(const QString& path);

  QHash<QString, QPixmap> cache_;
  // Stretched pictures by path and size: one picture may be drawn by two controls, and each at
  // its normal and its maximised size.
  QHash<QString, QPixmap> scaled_;
  QHash<QString, bool> opaque_;
};

}  // namespace zq::ui
