// nivora: a desktop star chart. Takes no arguments; works in the current folder.
#include "app/program.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/heap.h"

#include <QApplication>

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

#include <malloc.h>

namespace {

// Said where the program can still say it: on the terminal, and in an "ALERT" when one can be
// shown.
void refuse(const std::string& why)
{
    std::cerr << "nivora: " << why << '\n';
    try {
        nivora::makeQtDialogs()->alert(why);
    } catch (const std::bad_alloc&) {
    }
}

// Where memory ran out outside a handler, Qt's state is no longer to be trusted: its painting
// would crash. Said on the terminal only, and ended without a window drawn or torn down.
[[noreturn]] void endForWantOfMemory(const char* why)
{
    std::cerr << "nivora: " << why << '\n';
    std::_Exit(1);
}

// What start-up takes beyond what the process holds at its start: Qt's fonts and the windows'
// first painting crash, rather than fail, when they meet the end of the address space.
constexpr std::size_t startUpAddressSpace = std::size_t(80) << 20;

} // namespace

int main(int argc, char** argv)
{
    if (!nivora::addressSpaceHasRoomFor(startUpAddressSpace))
        endForWantOfMemory("Not enough memory to start.");
    // One heap for every thread: a thread's own would reserve 64 MB of address space, which a
    // short address space cannot spare.
    ::mallopt(M_ARENA_MAX, 1);
    // Before Qt allocates anything: start-up and the first chart find the large pages.
    nivora::startTheHeapOnLargePages(std::size_t(64) << 20);
    try {
        QApplication application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        if (!nivora::startPaintingThreads()) {
            refuse("Not enough memory or threads to start: a thread for painting did not start within " +
                   std::to_string(nivora::paintingThreadsTimeOut.count()) + " seconds.");
            // The pool counts the thread that never started as busy; Qt's end waits for it.
            std::_Exit(1);
        }
        nivora::Program program;
        try {
            if (!program.start()) return 1;
            return program.run();
        } catch (const std::bad_alloc&) {
            endForWantOfMemory("Not enough memory: nivora ends.");
        }
    } catch (const std::bad_alloc&) {
        endForWantOfMemory("Not enough memory to start.");
    }
}
