#pragma once
// The file and folder choosers of the profile and macro files. The program shows the desktop's
// own dialogs; tests answer from a script. An empty result means the user cancelled.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq {

struct FileFilter {
  std::string description;  // "XML files"
  std::string pattern;      // "*.xml"; several patterns separated by blanks
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // An existing file to read.
  virtual std::optional<std::string> OpenFile(const std::string& title,
                                              const std::vector<FileFilter>& filters) = 0;
  // A file to write; the dialog asks before it lets the user pick a file that exists.
  // `suggestedName` is the name offered first (may be empty).
  virtual std::optional<std::string> SaveFile(const std::string& title,
                                              const std::vector<FileFilter>& filters,
                                              const std::string& suggestedName) = 0;
  // An existing folder.
  virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
};

// Answers the dialogs in order from a list that a test fills; a dialog with no answer left is
// cancelled. Each call is recorded with its kind and title.
class ScriptedFileDialogs final : public FileDialogs {
 public:
  struct Call {
    enum Kind { kOpen, kSave, kFolder } kind;
    std::string title;
    std::vector<FileFilter> filters;
    std::string suggestedName;
  };

  void Answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  void Cancel() { answers_.push_back(std::nullopt); }
  const std::vector<Call>& Calls() const { return calls_; }

  std::optional<std::string> OpenFile(const std::string& title,
                                      const std::vector<FileFilter>& filters) override {
    calls_.push_back({Call::kOpen, title, filters, {}});
    return Next();
  }
  std::optional<std::string> SaveFile(const std::string& title,
                                      const std::vector<FileFilter>& filters,
                                      const std::string& suggestedName) override {
    calls_.push_back({Call::kSave, title, filters, suggestedName});
    return Next();
  }
  std::optional<std::string> ChooseFolder(const std::string& title) override {
    calls_.push_back({Call::kFolder, title, {}, {}});
    return Next();
  }

 private:
  std::optional<std::string> Next() {
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

  std::deque<std::optional<std::string>> answers_;
  std::vector<Call> calls_;
};

}  // namespace zq
