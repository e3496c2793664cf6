#pragma once
// The desktop's own file and folder choosers (through the portal where one is installed).
// Needs a QApplication; runs on the UI thread.

#include "platform/FileDialogs.h"

namespace zq::ui {

class QtFileDialogs final : public FileDialogs {
 public:
  std::optional<std::string> OpenFile(const std::string& title,
                                      const std::vector<FileFilter>& filters) override;
  std::optional<std::string> SaveFile(const std::string& title,
                                      const std::vector<FileFilter>& filters,
                                      const std::string& suggestedName) override;
  std::optional<std::string> ChooseFolder(const std::string& title) override;
};

}  // namespace zq::ui
