#include "platform/application.h"

#include <QApplication>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

#include <malloc.h>

namespace nivora {

bool startPaintingThreads(int threads, std::chrono::milliseconds timeOut, const TaskStart& start)
{
    // Shared with the tasks: one that starts after the wait gave up still finds it, and passes.
    struct Gate {
        QSemaphore running, release, finished;
    };
    const auto gate = std::make_shared<Gate>();
    for (int i = 0; i < threads; ++i)
        start([gate] {
            gate->running.release();
            gate->release.acquire();   // each holds its thread until all are made
            gate->finished.release();
        });
    const bool started = gate->running.tryAcquire(threads, int(timeOut.count()));
    gate->release.release(threads);
    // The tasks' ends, not the pool's: waiting for a pool to be done lets its threads go.
    if (started) gate->finished.acquire(threads);
    return started;
}

bool startPaintingThreads()
{
    // Qt's raster painting splits a large fill or image conversion across the global thread
    // pool and waits for every piece; a pooled thread that cannot be created (the address
    // space short) never runs its piece, and the wait never ends. So the pool makes its
    // threads now, once, and keeps them: painting never needs a new one.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(threads);
    return startPaintingThreads(threads, paintingThreadsTimeOut,
                                [pool](std::function<void()> task) { pool->start(std::move(task)); });
}

void ensureApplication()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "nivora";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own exit handlers tear down what it needs.
    // One heap for every thread, as nivora's main sets it.
    ::mallopt(M_ARENA_MAX, 1);
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    startPaintingThreads();
}

ScreenArea availableScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QSize free = screen->availableGeometry().size();
    const QRect desktop = screen->availableVirtualGeometry();
    return {free.width(), free.height(), desktop.x() + desktop.width(), desktop.y() + desktop.height()};
}

} // namespace nivora
