#pragma once
// Image files of the program folder, loaded once. Names may use either slash
// ("icon\\tab_home.png" as the pages write them).

#include <QHash>
#include <QPixmap>
#include <QString>

#include <string>

namespace zq::ui {

class ImageStore {
 public:
  explicit ImageStore(std::string folder);
  QString PathOf(const std::string& file) const;
  // A null pixmap when the file is missing or unreadable.
  const QPixmap& Get(const std::string& file);
  // True when the picture has no alpha channel, so that it hides whatever lies under it. Read
  // from the file's header when the picture is not loaded yet: asking never decodes it.
  bool Opaque(const std::string& file);
  // One of `count` states stacked vertically (state clamped); the whole picture when its height
  // does not divide into `count`.
  QPixmap State(const std::string& file, int count, int state);

 private:
  QString folder_;
  QHash<QString, QPixmap> cache_;
  QHash<QString, bool> opaque_;
};

}  // namespace zq::ui
