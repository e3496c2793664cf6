#pragma once
// Work that must not hold up the thread that asks for it: a file write that ends in a sync, on
// a disk that now and then takes tens of milliseconds to answer, asked for by a click.
//
// Jobs run one at a time, in the order they were queued, so two writes of the same file never
// overtake each other.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zq {

class JobQueue {
 public:
  virtual ~JobQueue() = default;
  // Queues `job`; it runs after every job queued before it.
  virtual void Post(std::function<void()> job) = 0;
  // Returns once every job queued so far has run (before the process ends on purpose).
  virtual void Wait() = 0;
};

// Runs the jobs on a thread of its own, started by the first job (a window that never asks for
// one never has the thread) and asleep while nothing is queued.
class ThreadJobQueue final : public JobQueue {
 public:
  ThreadJobQueue() = default;
  // Runs what is still queued, then joins the thread: nothing asked for is dropped.
  ~ThreadJobQueue() override;
  ThreadJobQueue(const ThreadJobQueue&) = delete;
  ThreadJobQueue& operator=(const ThreadJobQueue&) = delete;

  void Post(std::function<void()> job) override;
  void Wait() override;

 private:
  void Loop();

  std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zq
