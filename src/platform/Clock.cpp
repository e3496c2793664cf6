/*
 * Real time uses the steady clock and real sleeps. WakeFlag is a mutex-guarded bool with a
 * condition variable to end waits early. VirtualClock moves its atomic time only when Sleep is
 * called, and logs each requested sleep. DefaultClock hands out one shared SystemClock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace zq {

uint64_t SystemClock::TickCount() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WakeFlag::Raise() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    raised_ = true;
  }
  cv_.notify_all();
}

bool WakeFlag::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool raised = raised_;
  raised_ = false;
  return raised;
}

bool WakeFlag::WaitFor(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate also catches a raise made before the wait began, and rides out spurious wakeups.
  const bool raised = cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return raised_; });
  // Cleared on timeout too.
  raised_ = false;
  return raised;
}

void VirtualClock::Sleep(uint32_t ms) {
  now_ += ms;
  slept_ += ms;
  ++sleeps_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The log stops at 100000 entries; later sleeps still count in slept_ and sleeps_.
    if (log_.size() < 100000) log_.push_back(ms);
  }
  // Another thread waiting on the same virtual time gets a chance to run.
  std::this_thread::yield();
}

std::vector<uint32_t> VirtualClock::Sleeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

void VirtualClock::ClearSleeps() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

Clock& DefaultClock() {
  // A function-local static, built once on first use.
  static SystemClock clock;
  return clock;
}

}  // namespace zq
