#pragma once
// The icon in the desktop's notification area. The main window decides what the icon says and
// what a click on it does; an implementation only presents it: QSystemTrayIcon in the program,
// a recording one in tests.

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zq {

// The mouse messages a click on the icon is reported with.
inline constexpr int kTrayLeftButtonDown = 513;
inline constexpr int kTrayLeftDoubleClick = 515;
inline constexpr int kTrayRightButtonUp = 517;

struct TrayStatus {
  std::string tooltip;
  int batteryLevel = -1;  // 0..100; -1 while there is no reading to show
  bool charging = false;
  bool operator==(const TrayStatus&) const = default;
};

class TrayIcon {
 public:
  using ClickHandler = std::function<void(int mouseMessage)>;
  virtual ~TrayIcon() = default;
  // False when the desktop has no notification area.
  virtual bool Available() const = 0;
  // Shows the icon; every click reaches `onClick` on the UI thread. False when nothing could be
  // shown.
  virtual bool Add(ClickHandler onClick) = 0;
  // Any thread.
  virtual void SetStatus(const TrayStatus& status) = 0;
  virtual void Remove() = 0;
  // Where the pointer is now, in screen coordinates: the icon's menu opens there.
  virtual std::pair<int, int> PointerPosition() const = 0;
};

// A notification area that records what it is asked to show; Click plays a user's click.
class RecordingTrayIcon final : public TrayIcon {
 public:
  explicit RecordingTrayIcon(bool available = true) : available_(available) {}
  bool Available() const override { return available_; }
  bool Add(ClickHandler onClick) override {
    std::lock_guard lock(mu_);
    if (!available_) return false;
    shown_ = true;
    onClick_ = std::move(onClick);
    return true;
  }
  void SetStatus(const TrayStatus& status) override {
    std::lock_guard lock(mu_);
    statuses_.push_back(status);
  }
  void Remove() override {
    std::lock_guard lock(mu_);
    shown_ = false;
    ++removals_;
  }
  std::pair<int, int> PointerPosition() const override { return {1500, 1000}; }

  void Click(int mouseMessage) {
    ClickHandler handler;
    {
      std::lock_guard lock(mu_);
      if (!shown_) return;
      handler = onClick_;
    }
    if (handler) handler(mouseMessage);
  }
  bool Shown() const {
    std::lock_guard lock(mu_);
    return shown_;
  }
  int Removals() const {
    std::lock_guard lock(mu_);
    return removals_;
  }
  TrayStatus LastStatus() const {
    std::lock_guard lock(mu_);
    return statuses_.empty() ? TrayStatus{} : statuses_.back();
  }

 private:
  const bool available_;
  mutable std::mutex mu_;
  bool shown_ = false;
  int removals_ = 0;
  ClickHandler onClick_;
  std::vector<TrayStatus> statuses_;
};

}  // namespace zq
