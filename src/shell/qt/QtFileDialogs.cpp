/*
 * Implements the file choosers with Qt's static QFileDialog calls, each parented to the window
 * that has focus. The caller's filters become one Qt filter string, and each chooser's result goes
 * through Chosen, so a cancelled dialog is reported as nullopt.
 */
#include "shell/qt/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace zq::ui {
namespace {

// "XML files (*.xml);;All files (*)", the form QFileDialog takes.
QString FilterText(const std::vector<FileFilter>& filters) {
  // Each filter becomes "description (pattern)", so {"XML files", "*.xml"} gives "XML files
  // (*.xml)"; an empty list gives an empty string.
  QStringList parts;
  for (const FileFilter& f : filters) {
    const QString description = QString::fromStdString(f.description);
    const QString pattern = " (" + QString::fromStdString(f.pattern) + ")";
    // A description that already names its pattern ("Profile (*.xml)") is shown as it is.
    parts << (description.endsWith(pattern) ? description : description + pattern);
  }
  return parts.join(";;");
}

// Qt returns an empty path when the dialog is cancelled, which is the only case turned into
// nullopt; a chosen path comes back as UTF-8.
std::optional<std::string> Chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

}  // namespace

std::optional<std::string> QtFileDialogs::OpenFile(const std::string& title,
                                                   const std::vector<FileFilter>& filters) {
  // activeWindow() is null when none of the program's windows has focus; the dialog then opens
  // without a parent.
  return Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(),
                                             QString::fromStdString(title), QString(),
                                             FilterText(filters)));
}

std::optional<std::string> QtFileDialogs::SaveFile(const std::string& title,
                                                   const std::vector<FileFilter>& filters,
                                                   const std::string& suggestedName) {
  // QFileDialog asks before it returns an existing file (no DontConfirmOverwrite).
  return Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(),
                                             QString::fromStdString(title),
                                             QString::fromStdString(suggestedName),
                                             FilterText(filters)));
}

// A folder chooser takes no filters, and the folder it starts in is left to Qt.
std::optional<std::string> QtFileDialogs::ChooseFolder(const std::string& title) {
  return Chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                  QString::fromStdString(title)));
}

}  // namespace zq::ui
