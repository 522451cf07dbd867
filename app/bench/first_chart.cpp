// A user's first chart in one process: start, DRAW and "Save as bitmap", then the end. Timed
// from outside as a whole process (for example with /usr/bin/time -v), start-up, the reading
// of the star lists and the save included. Run by hand in a working folder that holds the data
// files and nivora.ini, as the README's run command leaves it:
//   QT_QPA_PLATFORM=offscreen first_chart SIZE MENU FILE [LONGITUDE LATITUDE]
// draws the chart of the folder's settings at SIZE pixels with the magnitude item MENU ("MAG7")
// chosen, at the place given, and saves it as FILE. Exits 0 once the file is saved.
#include "app/program.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/heap.h"

#include <QApplication>

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <malloc.h>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6) {
        std::cerr << "usage: first_chart SIZE MENU FILE [LONGITUDE LATITUDE]\n";
        return 2;
    }
    ::mallopt(M_ARENA_MAX, 1);   // as nivora's main does
    nivora::startTheHeapOnLargePages(std::size_t(64) << 20);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!nivora::startPaintingThreads()) {
        std::cerr << "first_chart: a thread for painting did not start\n";
        std::_Exit(1);   // the pool counts it as busy: Qt's end would wait for it
    }

    nivora::Program program;
    auto scripted = std::make_unique<nivora::ScriptedDialogs>();
    nivora::ScriptedDialogs& dialogs = *scripted;
    program.ui.setDialogs(std::move(scripted));
    if (!program.start()) return 1;

    program.ui.userType("EDIT1", argv[1]);
    program.ui.userMenu(argv[2]);
    if (argc == 6) {
        program.ui.userType("EDIT2", argv[4]);
        program.ui.userType("EDIT3", argv[5]);
    }
    program.ui.userClick("BUTTON1");
    dialogs.answerFile(std::string(argv[3]));
    program.ui.userMenu("SAVEBITMAP");

    for (const std::string& alert : dialogs.alerts()) std::cerr << "ALERT: " << alert << '\n';
    return dialogs.alerts().empty() ? 0 : 1;
}
