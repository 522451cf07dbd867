#include "platform/application.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>

#include <filesystem>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace nivora {
namespace {

// A pool whose first `made` threads start and whose others could not be made: their tasks are
// kept, never run, unless `runLate` runs them after the start gave up.
struct InjectedPool {
    int made = 0;
    std::vector<std::thread> threads;
    std::vector<std::function<void()>> notStarted;

    TaskStart start() {
        return [this](std::function<void()> task) {
            if (int(threads.size()) < made)
                threads.emplace_back(std::move(task));
            else
                notStarted.push_back(std::move(task));
        };
    }
    // Each thread that started has ended: none is held once the start returned.
    void joinAll() {
        for (std::thread& t : threads) t.join();
    }
    void runLate() {
        for (const auto& task : notStarted) task();
    }
};

// Start-up never waits without end: a thread that never begins is a failed start, after the
// time-out, and every thread that did begin, or begins later, is let go.
TEST(PaintingThreads, AThreadThatNeverBeginsFailsTheStartAndHoldsNoOther) {
    struct Case {
        int threads, made;
        std::chrono::milliseconds timeOut;
        bool started;
    };
    const Case cases[] = {
        {4, 4, std::chrono::hours(1), true},   // returns as soon as all have begun
        {1, 1, std::chrono::hours(1), true},
        {4, 3, std::chrono::milliseconds(20), false},
        {4, 0, std::chrono::milliseconds(0), false},
        {1, 0, std::chrono::milliseconds(20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.made << " of " << c.threads << " made");
        InjectedPool pool;
        pool.made = c.made;
        EXPECT_EQ(startPaintingThreads(c.threads, c.timeOut, pool.start()), c.started);
        pool.joinAll();
        EXPECT_EQ(int(pool.notStarted.size()), c.threads - c.made);
        pool.runLate();   // would wait for ever if a late task were held
    }
}

int threadsOfProcess() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The threads made at start are the ones painting uses later: where memory is short, a thread
// made then may be one that can no longer be made.
TEST(PaintingThreads, WorkAfterTheStartFindsItsThreadsMade) {
    ensureApplication();
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    const int before = threadsOfProcess();
    QSemaphore running, release, finished;
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            running.release();
            release.acquire();
            finished.release();
        });
    ASSERT_TRUE(running.tryAcquire(threads, 60000));
    const int during = threadsOfProcess();
    release.release(threads);
    finished.acquire(threads);
    EXPECT_EQ(during, before);
}

} // namespace
} // namespace nivora
