// The services' threads: work runs in the order it falls due, and what a
// service thread posts reaches the main thread in order.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServiceWorker.h"

// Passes small recording tasks through two queues and compares the order they ran in.
// ServiceWorker runs tasks on its own as they fall due, while MainThreadQueue holds them until a
// thread calls Drain.
TEST(ServiceWorker, TasksRunByDueTimeThenInOrderPosted) {
    std::mutex m;
    std::vector<int> order;
    ServiceWorker w;
    auto note = [&](int i) {
        // Copies i, because the parameter is gone by the time the task runs.
        return [&, i] {
            std::lock_guard lock(m);
            order.push_back(i);
        };
    };
    w.Post(note(3), std::chrono::milliseconds(60));
    w.Post(note(1));
    w.Post(note(2));
    // The 80 ms count from when this task runs, so 4 falls due after 3 with its 60 ms. WaitIdle
    // must also wait for work posted by a task.
    w.Post([&, note] { w.Post(note(4), std::chrono::milliseconds(80)); });
    ASSERT_TRUE(w.WaitIdle());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ServiceWorker, DestroyingItDropsWhatHasNotStarted) {
    bool ran = false;
    {
        ServiceWorker w;
        w.Post([&] { ran = true; }, std::chrono::seconds(30));
    }
    EXPECT_FALSE(ran);
}

TEST(MainThreadQueue, WorkFromOtherThreadsRunsOnTheDrainingThreadInOrder) {
    MainThreadQueue q;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread t([&] {
        for (int i = 0; i < 3; ++i)
            q.Post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    t.join();
    EXPECT_EQ(q.Pending(), 3u);
    q.Post([&] { q.Post([&] { order.push_back(99); }); });  // posted while draining: next time
    // Three from the thread plus the outer task; the inner one waits for the next Drain.
    EXPECT_EQ(q.Drain(), 4u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(q.Drain(), 1u);
    EXPECT_EQ(order.back(), 99);
}
