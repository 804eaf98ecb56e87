// The queue between threads: what a bounded send refuses, what closing and abandoning leave for
// the receivers, and that closing wakes every receiver waiting on an empty queue.
#include "base/src/blocking_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using base::BlockingQueue;
using base::QueueSend;

// The cost of an item is its length in bytes, so `limit` and held() count bytes here, not strings.
BlockingQueue<std::string> bytes_queue(std::size_t limit) {
  return BlockingQueue<std::string>(limit, [](const std::string& s) { return s.size(); });
}

TEST(BlockingQueue, ABoundedSendIsRefusedPastTheLimitAndWhatIsReceivedMakesRoom) {
  auto queue = bytes_queue(10);
  EXPECT_TRUE(queue.send("abcdef"));
  // The rule says yes each time, so only the limit can refuse: 6 bytes held plus 5 would make 11,
  // past 10, while the 4 bytes sent next make exactly 10.
  EXPECT_EQ(queue.send_if("abcde", [](std::size_t) { return true; }), QueueSend::Full);
  EXPECT_TRUE(queue.send("abcd")) << "exactly at the limit";
  EXPECT_EQ(queue.held(), 10u);
  EXPECT_EQ(queue.receive(), "abcdef");
  EXPECT_EQ(queue.held(), 4u);
  EXPECT_TRUE(queue.send("abcdef"));
  EXPECT_EQ(bytes_queue(3).send_if("abcd", [](std::size_t) { return true; }), QueueSend::Full)
      << "an item larger than the limit never goes in";

  // The caller's own rule sees what is held and runs only when the limit allows.
  BlockingQueue<int> counted(2);
  // Without a cost function each int counts as 1. The rule is asked with 0 held (queued), then
  // with 1 held (refused, though the limit of 2 has room); send(3) fills the queue, so the last
  // send_if is refused before the rule runs and `asked` stays at 2.
  int asked = 0;
  const auto below_one = [&](std::size_t held) { return ++asked, held < 1; };
  EXPECT_EQ(counted.send_if(1, below_one), QueueSend::Queued);
  EXPECT_EQ(counted.send_if(2, below_one), QueueSend::Full);
  EXPECT_TRUE(counted.send(3));
  EXPECT_EQ(counted.send_if(4, below_one), QueueSend::Full);
  EXPECT_EQ(asked, 2) << "not asked once the queue is full";
}

TEST(BlockingQueue, AClosedQueueIsDrainedButAnAbandonedOneDropsWhatItHeld) {
  auto closed = bytes_queue(100);
  closed.send("one");
  closed.send("two");
  closed.close();
  // There is room for these 5 bytes, so the answer has to be Closed and not Full.
  EXPECT_EQ(closed.send_if("three", [](std::size_t) { return true; }), QueueSend::Closed);
  EXPECT_EQ(closed.receive(), "one");
  EXPECT_EQ(closed.receive(), "two");
  EXPECT_EQ(closed.receive(), std::nullopt);

  auto abandoned = bytes_queue(100);
  abandoned.send("one");
  abandoned.send("three");
  // 3 bytes of "one" and 5 of "three" make the 8 returned.
  EXPECT_EQ(abandoned.abandon(), 8u) << "the cost dropped, for the caller's budget";
  EXPECT_EQ(abandoned.held(), 0u);
  EXPECT_TRUE(abandoned.closed());
  EXPECT_FALSE(abandoned.send("four"));
  EXPECT_EQ(abandoned.receive(), std::nullopt);
}

TEST(BlockingQueue, ClosingWakesEveryWaitingReceiverAndASendWakesOne) {
  BlockingQueue<int> queue;
  // The slots start at 0, which is neither 7 nor nullopt, so a receiver that never stored its
  // result would show in the counts below. Each thread writes its own slot, and the slots are read
  // only after the joins.
  std::vector<std::optional<int>> got(3, 0);
  std::vector<std::thread> receivers;
  for (auto& slot : got) receivers.emplace_back([&queue, &slot] { slot = queue.receive(); });
  // 7 is queued before the close, so whichever order the threads start in, one receiver takes it
  // and the other two get nullopt.
  queue.send(7);
  queue.close();
  for (auto& t : receivers) t.join();
  EXPECT_EQ(std::count(got.begin(), got.end(), std::optional<int>(7)), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), std::nullopt), 2);

  BlockingQueue<int> abandoned;
  std::optional<int> left = 0;
  std::thread waiter([&] { left = abandoned.receive(); });
  abandoned.abandon();
  waiter.join();
  EXPECT_EQ(left, std::nullopt);
}

}  // namespace
