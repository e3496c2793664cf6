#include "platform/JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zq {
namespace {

TEST(ThreadJobQueue, RunsJobsInOrderOffTheCallersThread) {
  ThreadJobQueue queue;
  std::vector<int> ran;  // written by the queue's thread only, read after Wait
  std::atomic<bool> onCaller{false};
  const auto caller = std::this_thread::get_id();
  for (int i = 0; i < 50; ++i) {
    queue.Post([&, i] {
      if (std::this_thread::get_id() == caller) onCaller = true;
      ran.push_back(i);
    });
  }
  queue.Wait();
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_FALSE(onCaller);

  // A job that throws loses only itself; the queue goes on and Wait still returns.
  queue.Post([] { throw std::runtime_error("disk gone"); });
  queue.Post([&] { ran.push_back(50); });
  queue.Wait();
  EXPECT_EQ(ran.back(), 50);
}

TEST(ThreadJobQueue, EndingTheQueueRunsWhatIsStillQueued) {
  std::atomic<int> ran{0};
  {
    ThreadJobQueue queue;
    for (int i = 0; i < 20; ++i) {
      queue.Post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
      });
    }
  }
  EXPECT_EQ(ran, 20);
  ThreadJobQueue unused;  // never asked for a job: no thread to join
  unused.Wait();
}

}  // namespace
}  // namespace zq
