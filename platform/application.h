// The one Qt application object of a run.
#pragma once

#include <chrono>
#include <functional>

namespace nivora {

// Creates the application object when none exists yet (tests, tools). Safe to call often.
void ensureApplication();

// Gives Qt's painting the threads it works with, at start, while memory allows: later painting
// never waits for a thread that could not be made. False when they have not all started within
// paintingThreadsTimeOut (a thread that could not be made never does): the program cannot paint
// safely and should not go on.
bool startPaintingThreads();
inline constexpr std::chrono::seconds paintingThreadsTimeOut{5};

// The same, with the pool's start of a task replaced: starts `threads` tasks through `start`,
// each holding its thread until all have begun, and waits at most `timeOut` for them to begin.
// Every task that begins, then or later, ends.
using TaskStart = std::function<void(std::function<void()>)>;
bool startPaintingThreads(int threads, std::chrono::milliseconds timeOut, const TaskStart& start);

// The part of the primary screen that windows may take (the desktop less its panels), in pixels,
// and how far right and down that part of all screens together reaches; all 0 when there is no
// screen.
struct ScreenArea {
    int width = 0;
    int height = 0;
    int desktopRight = 0;
    int desktopBottom = 0;
};
ScreenArea availableScreenArea();

} // namespace nivora
