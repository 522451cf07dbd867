// One drawing alone into the off-screen bitmap, beside merely reading and parsing the star lists
// it reads, and a whole DRAW around it. Run by hand: build/app/bench/draw_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/bench/bench_program.h"
#include "app/program.h"
#include "app/sweep/cull_sweep.h"
#include "astro/linefile.h"
#include "astro/starlist.h"
#include "astro/vectors.h"
#include "render/bodymarks.h"
#include "render/drawing.h"
#include "render/moonpath.h"

using namespace nivora;

namespace {

using bench::dataDir;

std::unique_ptr<Program> makeProgram() { return bench::makeProgram("draw-bench"); }

struct Chart {
    const char* size;
    float magnitudeLimit;
    const char* layout;
    const char* magnification = "1";
};
const Chart defaultChart{"320", 4.5f, "RADIO27"};
const Chart deepChart{"1000", 9.5f, "RADIO27"};
const Chart deepDualChart{"1000", 9.5f, "RADIO29"};
const Chart deepChartMag10{"1000", 9.5f, "RADIO27", "10"};
const Chart deepChartMag1000{"1000", 9.5f, "RADIO27", "1000"};
const Chart deepDualChartMag1000{"1000", 9.5f, "RADIO29", "1000"};
const Chart hugeChart{"9999", 9.5f, "RADIO27"};

// The main window's fields for a chart, then DRAW. The layout goes first: Dual-Box puts the
// magnification back to 1.
void drawChart(Program& program, const Chart& chart) {
    program.chartOptions.magnitudeLimit = chart.magnitudeLimit;
    program.ui.userClick(chart.layout);
    program.ui.userType("EDIT1", chart.size);
    program.ui.userType("EDIT75", chart.magnification);
    program.ui.userClick("BUTTON1");
}

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM").
double statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Starts the peak (VmHWM) afresh at the present resident size.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Starts the record of the pumps afresh, timed by the process's CPU clock: on a machine of its
// own a drawing's stretch without a pump lasts as long, and a busy machine does not stretch it.
void startPumpRecord(Program& program) {
    program.ui.setPumpClock(sweep::processCpuSeconds);
    program.ui.resetPumpRecord();
}

// The longest stretch the timed drawings left the windows without their events, which the
// drawings must keep under 100 ms, and how often a drawing served them. Reset before the timing.
void pumpCounters(benchmark::State& state, const Program& program) {
    const Ui::PumpRecord r = program.ui.pumpRecord();
    state.counters["longestPumpGapMs"] = r.longestGap * 1e3;
    state.counters["pumpsPerDraw"] = double(r.pumps) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// DRAW once for the chart's bitmap, then DRAWINGIMG alone over it: with the star lists kept
// parsed, as every drawing after the first finds them, or read anew as the first one does.
void drawing(benchmark::State& state, Chart chart, bool listsKept) {
    const auto program = makeProgram();
    drawChart(*program, chart);
    startPumpRecord(*program);
    for (auto _ : state) {
        if (!listsKept)
            program->starLists.clear();
        benchmark::DoNotOptimize(DRAWINGIMG(*program));
    }
    pumpCounters(state, *program);
    std::filesystem::remove_all(program->folder);
}

// DRAW pressed again at the size of the chart shown, the lists already read: the bitmap, the
// drawing and the window fitted to it. The counters show the memory the program held at rest
// before the first DRAW at this size and how far above it the DRAWs peaked, in bitmaps.
void drawButton(benchmark::State& state, Chart chart) {
    const auto program = makeProgram();
    drawChart(*program, defaultChart);
    const double resting = statusBytes("VmRSS");
    resetPeakMemory();
    drawChart(*program, chart);
    startPumpRecord(*program);
    for (auto _ : state)
        program->ui.userClick("BUTTON1");
    pumpCounters(state, *program);
    const double bitmapBytes = double(program->chartBitmap.image().sizeInBytes());
    state.counters["restingMB"] = resting / 1e6;
    state.counters["bitmapMB"] = bitmapBytes / 1e6;
    state.counters["peakAboveRestingInBitmaps"] = (statusBytes("VmHWM") - resting) / bitmapBytes;
    std::filesystem::remove_all(program->folder);
}

void readingStarLists(benchmark::State& state, Chart chart) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readStarList(dataDir / "ALLSTAR5.txt"));
        if (chart.magnitudeLimit >= 6)
            benchmark::DoNotOptimize(readStarList(dataDir / "ALLSTAR7.txt"));
    }
}

// The Earth map as a new user first sees it: its coasts and borders kept parsed, as every
// drawing after the first finds them.
void earthMap(benchmark::State& state) {
    const auto program = makeProgram();
    program->ui.userClick("RADIO105");
    program->ui.userClick("BUTTON1");
    startPumpRecord(*program);
    for (auto _ : state)
        benchmark::DoNotOptimize(DRAWINGIMG(*program));
    pumpCounters(state, *program);
    std::filesystem::remove_all(program->folder);
}

// The Moon's computed path (mode 2) on the default sky at a magnification, in one box or two;
// "Nothing" gives the same drawing without it. The layout goes first: Dual-Box puts the
// magnification back to 1. The counters show the magnification drawn and, in two boxes, the Moon
// positions of the thirty days' points, which the path computes only where they reach a box.
void moonPath(benchmark::State& state, const char* magnification, const char* layout, const char* menu) {
    const auto program = makeProgram();
    program->ui.userClick(layout);
    program->ui.userType("EDIT75", magnification);
    program->ui.userMenu(menu);
    program->ui.userClick("BUTTON1");
    startPumpRecord(*program);
    for (auto _ : state)
        benchmark::DoNotOptimize(DRAWINGIMG(*program));
    pumpCounters(state, *program);
    state.counters["magnification"] = program->chartView.magnification;
    if (program->chartView.dualBox == 1 && program->chartOptions.moonLineMode >= 2)
        state.counters["positions"] = 30 * moonPathPointsPerDay(program->userProjection.chartScale);
    std::filesystem::remove_all(program->folder);
}

// Times DRAW of the chart the fields hold, shows the magnification it drew (a close-up can be
// capped) and removes the program's folder.
void drawCloseUp(benchmark::State& state, Program& program) {
    startPumpRecord(program);
    for (auto _ : state)
        benchmark::DoNotOptimize(DRAWINGIMG(program));
    pumpCounters(state, program);
    state.counters["magnification"] = program.chartView.magnification;
    std::filesystem::remove_all(program.folder);
}

// The Moon's track with parallax (mode 3) at size 1000, on a sky chart centred on the full Moon
// high over Tokyo (2024 May 23, midnight), with refraction on as a new user finds it.
void moonTrackOnTheMoon(benchmark::State& state, const char* magnification) {
    const auto program = makeProgram();
    const std::pair<const char*, const char*> fields[] = {
        {"EDIT2", "+139.7"}, {"EDIT3", "+35.7"}, {"EDIT43", "0"},  {"EDIT4", "+9"}, {"EDIT5", "00"},
        {"EDIT8", "2024"},   {"EDIT9", "24"},    {"EDIT10", "0"}, {"EDIT11", "0"}, {"EDIT1", "1000"}};
    for (const auto& [name, text] : fields)
        program->ui.userType(name, text);
    program->ui.userChoose("COMBO1", 4);
    program->ui.userClick("BUTTON1");
    double azimuth, altitude, r;
    const DirectionVector moon = apparentBody(*program, moonBody).apparent;
    ZENITH(moon[0], moon[1], moon[2], azimuth, altitude, r);
    program->ui.userType("EDIT12", std::to_string(azimuth * degreesPerRadian));
    program->ui.userType("EDIT13", std::to_string(altitude * degreesPerRadian));
    program->ui.userType("EDIT75", magnification);
    program->ui.userMenu("MONLINE3");
    program->ui.userClick("BUTTON1");
    drawCloseUp(state, *program);
}

// The user projection close up at size 1000, the constellation lines and every grid drawn every
// 10 degrees, on the default sky.
void userProjection(benchmark::State& state, const char* magnification) {
    const auto program = makeProgram();
    for (const char* menu : {"AZIMUSER", "CONST1", "ZENITH10", "EQUAT10", "ECLIP10"})
        program->ui.userMenu(menu);
    program->ui.userType("EDIT1", "1000");
    program->ui.userType("EDIT75", magnification);
    program->ui.userClick("BUTTON1");
    drawCloseUp(state, *program);
}

// Times the drawing of the chart the fields hold, each one started, as DRAW starts it, on a
// bitmap cleared to the background: over the last picture the Earth lines would find their
// pixels set already. Shows the magnification drawn and removes the program's folder.
void drawOnClearedBitmap(benchmark::State& state, Program& program) {
    startPumpRecord(program);
    for (auto _ : state) {
        state.PauseTiming();
        program.chartBitmap.clear(program.chartOptions.whiteBackground * 15);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DRAWINGIMG(program));
    }
    pumpCounters(state, program);
    state.counters["magnification"] = program.chartView.magnification;
    std::filesystem::remove_all(program.folder);
}

// The Earth's lines every 15 arc minutes on the ground, seen from a height in metres, toward the
// zenith or toward an elevation in degrees; below the horizon with everything under it shown, as
// a user looking down at the Earth chooses it. Magnified, at size 1000 in a layout and
// Mollweide's projection, whose places cost the most: close up in Dual-Box a 3' segment is
// millions of pixels long, a few of them seen; half Height puts the horizon at the bottom, the
// chart centre far outside the box.
void earthLines(benchmark::State& state, const char* height, const char* elevation = nullptr,
                const char* layout = nullptr, const char* magnification = nullptr) {
    const auto program = makeProgram();
    if (layout) {
        program->ui.userClick(layout);
        program->ui.userMenu("MOLLW");
        program->ui.userType("EDIT1", "1000");
        program->ui.userType("EDIT75", magnification);
    }
    program->ui.userType("EDIT43", height);
    if (elevation) {
        program->ui.userType("EDIT13", elevation);
        program->ui.userMenu("UNDA");
    }
    program->ui.userMenu("SRFQ");
    program->ui.userClick("BUTTON1");
    drawOnClearedBitmap(state, *program);
}

// The zenithal grid and the horizon in Dual-Box, looking a little down with the horizon at the
// bottom of the box, close up in Mollweide's projection: the chart centre lies far off the box.
void horizonAtTheBottom(benchmark::State& state) {
    const auto program = makeProgram();
    program->ui.userClick("RADIO29");
    program->ui.userMenu("MOLLW");
    program->ui.userMenu("IMGHLZNT");
    program->ui.userType("EDIT1", "225");
    program->ui.userType("EDIT75", "16113");
    program->ui.userType("EDIT13", "-5");
    program->ui.userClick("BUTTON1");
    startPumpRecord(*program);
    for (auto _ : state)
        benchmark::DoNotOptimize(DRAWINGIMG(*program));
    pumpCounters(state, *program);
    std::filesystem::remove_all(program->folder);
}

// A star map close up in Dual-Box, Hammer's projection, size 498: a constellation line through
// the boxes is then thousands of millions of pixels long, a few hundred of them seen.
void constellationLinesCloseUp(benchmark::State& state, const char* magnification) {
    const auto program = makeProgram();
    program->ui.userClick("RADIO3");
    program->ui.userClick("RADIO29");
    program->ui.userMenu("HAMMER");
    program->ui.userType("EDIT1", "498");
    program->ui.userType("EDIT75", magnification);
    program->ui.userClick("BUTTON1");
    drawCloseUp(state, *program);
}

// The default sky close up in Dual-Box with the horizontal grid numbered: its circle of altitude
// 0 is then millions of dots, the rest of the grid a few.
void numberedHorizontalGrid(benchmark::State& state, const char* magnification) {
    const auto program = makeProgram();
    program->ui.userClick("RADIO29");
    program->ui.userType("EDIT75", magnification);
    program->chartOptions.zenithGridNumbers = 1;
    program->ui.userClick("BUTTON1");
    drawCloseUp(state, *program);
}

// A chart the culled-against-whole sweep found slow, set up as the sweep sets it up, at size
// 1000, with its fields as the sweep typed them.
void sweptChart(benchmark::State& state, sweep::Chart chart) {
    chart.size = 1000;
    sweep::Sweeper sweeper;
    sweeper.run(chart, false);
    drawCloseUp(state, sweeper.program());
}

// A chart of Earth lines the sweep makes, set up as the sweep sets it up, at size 1000, each
// drawing on a cleared bitmap.
void sweptEarthLines(benchmark::State& state, sweep::Chart chart) {
    chart.size = 1000;
    sweep::Sweeper sweeper;
    sweeper.run(chart, false);
    drawOnClearedBitmap(state, sweeper.program());
}

// A sky chart in Dual-Box with only the horizon circle ("Elavation=0 Only"), numbered, and the
// equatorial grid's numbering switched on: the circle runs along the rim between the boxes.
sweep::Chart numberedHorizonDualBox(int projection, const char* magnification) {
    sweep::Chart c;
    c.layout = 3;
    c.projection = projection;
    c.magnification = std::stod(magnification);
    c.zenithStep = 1;
    c.zenithNumbers = c.equatorNumbers = 1;
    return c;
}

sweep::Chart horizonMollweideMag3488() {
    sweep::Chart c = numberedHorizonDualBox(7, "3488.39117");
    c.viewFrame = 4, c.viewLongitude = 252.639502, c.viewLatitude = -50.0548465;
    c.place = 4, c.vertical = 1;
    c.observerLongitude = 140.706, c.observerLatitude = -12.5507, c.zoneHours = 0;
    c.year = 2277, c.month = 9, c.day = 18, c.hour = 6, c.minute = 6;
    c.magnitudeLimit = 6.5f, c.constellationLines = 1, c.eclipticEquinox = 4, c.equatorEquinox = 1;
    c.sunMode = 1, c.moonMode = 2, c.antisunMode = 2, c.planetMode = 2;
    return c;
}

sweep::Chart horizonMollweideMag9287() {
    sweep::Chart c = numberedHorizonDualBox(7, "9286.92058");
    c.viewFrame = 4, c.viewLongitude = 5.01151738, c.viewLatitude = -64.8784706;
    c.place = 4, c.vertical = 1;
    c.observerLongitude = 58.8167, c.observerLatitude = -58.2388, c.zoneHours = 0;
    c.year = 1992, c.month = 11, c.day = 18, c.hour = 23, c.minute = 46;
    c.magnitudeLimit = 4.5f, c.constellationLines = 0, c.eclipticEquinox = 1, c.equatorEquinox = 1;
    c.sunMode = 3, c.moonMode = 1, c.antisunMode = 1, c.planetMode = 1, c.aberration = 0;
    return c;
}

// With the ecliptic, not numbered.
sweep::Chart horizonAitoffMag2E8() {
    sweep::Chart c = numberedHorizonDualBox(15, "199513609");
    c.eclipticStep = 1;
    c.viewFrame = 0, c.viewLongitude = 261.491647, c.viewLatitude = 51.483431;
    c.place = 1, c.vertical = 5;
    c.observerLongitude = -152.7698, c.observerLatitude = -23.2311, c.zoneHours = 5;
    c.year = 1962, c.month = 12, c.day = 14, c.hour = 0, c.minute = 17;
    c.magnitudeLimit = 9.5f, c.constellationLines = 1, c.eclipticEquinox = 1, c.equatorEquinox = 2;
    c.sunMode = 2, c.moonMode = 1, c.antisunMode = 2, c.planetMode = 1;
    return c;
}

// The Moon's track with parallax (mode 3) aimed near the Moon, with the horizon at the bottom
// of the box and everything under it shown.
sweep::Chart parallaxTrackHorizonAtBottom() {
    sweep::Chart c;
    c.moonLine = 3;
    c.place = 3;
    c.magnitudeLimit = 0;
    c.sunMode = 1, c.moonMode = 1, c.antisunMode = 0, c.planetMode = 0;
    return c;
}

// From the north pole in 2537, Mollweide, one box.
sweep::Chart trackFromThePole() {
    sweep::Chart c = parallaxTrackHorizonAtBottom();
    c.layout = 1, c.projection = 7, c.magnification = 179.692444, c.vertical = 1;
    c.viewFrame = 0, c.viewLongitude = 325.447738, c.viewLatitude = -9.71557624;
    c.observerLongitude = -67.2416, c.observerLatitude = 90, c.zoneHours = -1;
    c.year = 2537, c.month = 12, c.day = 28, c.hour = 1, c.minute = 31;
    c.underHorizonDepth = 1.1f;
    return c;
}

// From 492 km up in 2817, projection 6, half Height, on white.
sweep::Chart trackFrom492km() {
    sweep::Chart c = parallaxTrackHorizonAtBottom();
    c.layout = 2, c.projection = 6, c.magnification = 61.6229921, c.vertical = 2;
    c.viewFrame = 0, c.viewLongitude = 312.599907, c.viewLatitude = 19.9817767;
    c.observerLongitude = -77.0965, c.observerLatitude = -35.6064, c.observerMetres = 492420, c.zoneHours = 0;
    c.year = 2817, c.month = 4, c.day = 15, c.hour = 20, c.minute = 27;
    c.whiteBackground = 1;
    return c;
}

// The grid's Earth lines from 400 km straight down onto a crossing of the lines every 10', one
// box, azimuthal equidistant, the whole sphere below the horizon drawn, at a magnification the
// field takes, up to the largest a float holds: close up a 3' segment is more pixels long than
// a long number counts.
sweep::Chart downFrom400km(double magnification) {
    sweep::Chart c = sweep::gridChart(4110);
    c.magnification = magnification;
    return c;
}

// The grid's Earth lines from 36000 km facing the Earth at magnification 10, in a projection
// (1-15), one box or Dual-Box, the lines every 10' or 15'.
sweep::Chart facingTheEarthFrom36000km(int projection, bool dualBox, int minutes) {
    // Rows of 15 projections by 11 magnifications by 3 layouts; row 10 is 36000 km, magnification
    // 10 the fifth.
    sweep::Chart c = sweep::gridChart(((10 * 3 + (dualBox ? 2 : 0)) * 11 + 4) * 15 + (projection - 1));
    c.earthMinutes = minutes;
    return c;
}

// The charts registered in loops: straight down from 400 km at the magnifications, every
// projection facing the Earth from 36000 km in both layouts at both spacings.
const bool earthLinesRegistered = [] {
    const std::pair<const char*, double> magnifications[] = {{"1E10", 1E10},       {"1E11", 1E11},
                                                            {"1E12", 1E12},       {"1E15", 1E15},
                                                            {"9999999", 9999999}, {"3_4E38", 3.4E38}};
    for (const auto& [name, magnification] : magnifications)
        benchmark::RegisterBenchmark((std::string("earthLines/DownFrom400kmOntoACrossingMag") + name).c_str(),
                                     [magnification = magnification](benchmark::State& state) {
                                         sweptEarthLines(state, downFrom400km(magnification));
                                     })
            ->Unit(benchmark::kMillisecond);
    for (const int minutes : {10, 15})
        for (const bool dualBox : {false, true})
            for (int projection = 1; projection <= 15; ++projection) {
                const std::string name = "earthLines/FacingTheEarth36000kmMag10/projection" + std::to_string(projection) +
                                         (dualBox ? "DualBox" : "OneBox") + std::to_string(minutes) + "arcmin";
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                    sweptEarthLines(state, facingTheEarthFrom36000km(projection, dualBox, minutes));
                })->Unit(benchmark::kMillisecond);
            }
    return true;
}();

// DRAW at size 9999 with the coordinates from the centre drawn as Grids(2), right after a DRAW at
// the default size: the first drawing at the new size, its bitmap made anew.
void centreGridsFirstDrawAtSize9999(benchmark::State& state) {
    const auto program = makeProgram();
    program->chartOptions.centerCoordsMode = 2;
    Ui::PumpRecord atSize9999;
    for (auto _ : state) {
        state.PauseTiming();
        program->ui.userType("EDIT1", "320");
        program->ui.userClick("BUTTON1");
        program->ui.userType("EDIT1", "9999");
        startPumpRecord(*program);
        state.ResumeTiming();
        program->ui.userClick("BUTTON1");
        state.PauseTiming();
        const Ui::PumpRecord r = program->ui.pumpRecord();
        atSize9999.pumps += r.pumps;
        atSize9999.longestGap = std::max(atSize9999.longestGap, r.longestGap);
        state.ResumeTiming();
    }
    state.counters["longestPumpGapMs"] = atSize9999.longestGap * 1e3;
    state.counters["pumpsPerDraw"] = double(atSize9999.pumps) / double(state.iterations());
    std::filesystem::remove_all(program->folder);
}

void coastRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readLineFile(dataDir / "coast_bd.net"));
}

// "Save as bitmap" of the largest chart (size 9999, Dual-Box, a 310 MB file), beside what it
// is measured against in the same run: a plain write of the same bytes, held ready in memory, to
// a new file (no conversion, no temporary file, no sync), and the save as it was before the
// file writer (a whole 24-bit copy written by Qt to the file itself, no sync). The counter
// shows how far the memory peaked above the drawn bitmap.
enum class BitmapSave { throughTheWriter, plainWrite, qtWithoutTheWriter };

void saveBitmap(benchmark::State& state, BitmapSave way) {
    const auto program = makeProgram();
    drawChart(*program, {"9999", 9.5f, "RADIO29"});
    const std::filesystem::path file = program->folder / "chart.bmp";
    std::string bytes;
    if (way == BitmapSave::plainWrite) {
        program->chartBitmap.saveBmp(file.string());
        bytes.resize(std::filesystem::file_size(file));
        std::ifstream(file, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        program->chartBitmap.create(1, 1);
        std::filesystem::remove(file);
    }
    double peakExtra = 0;
    for (auto _ : state) {
        const double resting = statusBytes("VmRSS");
        resetPeakMemory();
        bool saved = true;
        switch (way) {
        case BitmapSave::throughTheWriter:
            saved = program->chartBitmap.saveBmp(file.string());
            break;
        case BitmapSave::plainWrite:
            std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            break;
        case BitmapSave::qtWithoutTheWriter:
            saved = program->chartBitmap.image()
                        .convertToFormat(QImage::Format_RGB888)
                        .save(QString::fromStdString(file.string()), "bmp");
            break;
        }
        if (!saved) {
            state.SkipWithError("the save failed");
            break;
        }
        peakExtra = std::max(peakExtra, statusBytes("VmHWM") - resting);
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
    if (way != BitmapSave::plainWrite)
        state.counters["peakExtraMB"] = peakExtra / 1e6;
    std::filesystem::remove_all(program->folder);
}

} // namespace

BENCHMARK(earthMap)->Unit(benchmark::kMillisecond);
BENCHMARK(coastRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, MoonPathMag1, "1", "RADIO27", "MONLINE2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, MoonPathMag10, "10", "RADIO27", "MONLINE2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, MoonPathMag1000, "1000", "RADIO27", "MONLINE2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, MoonPathDualBoxMag1, "1", "RADIO29", "MONLINE2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, NoMoonPathDualBoxMag1, "1", "RADIO29", "MONLINE0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, MoonPathDualBoxMag10, "10", "RADIO29", "MONLINE2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, NoMoonPathDualBoxMag10, "10", "RADIO29", "MONLINE0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonPath, MoonPathDualBoxMag1000, "1000", "RADIO29", "MONLINE2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(moonTrackOnTheMoon, ParallaxTrackOnTheMoonMag1E6, "1000000")
    ->Name("moonPath/ParallaxTrackOnTheMoonMag1E6")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(userProjection, GridsAndLinesMag2_8E7, "2.8E7")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(earthLines, EarthLines400km, "400000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(earthLines, EarthLines36000km, "36000000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(earthLines, EarthLines36000kmFacingTheEarth, "36000000", "-90")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(earthLines, EarthLines400kmFacingTheEarthDualBoxMag1E6, "400000", "-90", "RADIO29", "1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(earthLines, HalfHeight36000kmMollweideMag1000, "36000000", "-90", "RADIO28", "1000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(earthLines, FacingTheEarth36000kmMollweideMag5, "36000000", "-90", "RADIO27", "5")
    ->Unit(benchmark::kMillisecond);
// Seen from 158,624 km with the horizon at the bottom, as the random sweep found it.
BENCHMARK_CAPTURE(sweptEarthLines, From158624kmHorizonAtBottom,
                  sweep::makeChart(60605, 667, int(sweep::Family::earthLines)))
    ->Name("earthLines/From158624kmHorizonAtBottom")
    ->Unit(benchmark::kMillisecond);
// Gnomonic, from 33,474 km over the south pole with the horizon at the bottom, as the random sweep
// found it: the box takes in a wedge of directions far from the centre, not a cap about it.
BENCHMARK_CAPTURE(sweptEarthLines, GnomonicFrom33474kmHorizonAtBottom,
                  sweep::makeChart(8484, 446, int(sweep::Family::earthLines)))
    ->Name("earthLines/GnomonicFrom33474kmHorizonAtBottom")
    ->Unit(benchmark::kMillisecond);
// Standing on the south pole under a shell on the ground, looking up at magnification 1.4e8, as
// the random sweep found it: the pole's lattice point is the observer's own place.
BENCHMARK_CAPTURE(sweptEarthLines, OnTheSouthPoleMag1_4E8,
                  sweep::makeChart(20261220, 635, int(sweep::Family::general)))
    ->Name("earthLines/OnTheSouthPoleMag1_4E8")
    ->Unit(benchmark::kMillisecond);
// Equal-area, Dual-Box at magnification 1.02, from 69,228 km, as the random sweep found it: the
// Earth lies on the far side, where the limits' edge crosses its image and drops every lattice
// point beyond it.
BENCHMARK_CAPTURE(sweptEarthLines, EqualAreaDualBoxFrom69228km,
                  sweep::makeChart(71302, 70, int(sweep::Family::farObserver)))
    ->Name("earthLines/EqualAreaDualBoxFrom69228km")
    ->Unit(benchmark::kMillisecond);
// The user projection stretched a thousandfold, or of radius 0.01 degrees, as the sweep over the
// fields' whole range found it: the box takes in a thin strip of the circle its rectangle gives.
BENCHMARK_CAPTURE(sweptEarthLines, UserProjectionAspect1000From3600km, sweep::wholeGridChart(14067))
    ->Name("earthLines/UserProjectionAspect1000From3600km")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptEarthLines, UserProjectionAspect1000DualBoxFrom36000km, sweep::wholeGridChart(14072))
    ->Name("earthLines/UserProjectionAspect1000DualBoxFrom36000km")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptEarthLines, UserProjectionRadius0_01DualBoxFrom36000km, sweep::wholeGridChart(14207))
    ->Name("earthLines/UserProjectionRadius0_01DualBoxFrom36000km")
    ->Unit(benchmark::kMillisecond);
// Under a shell far larger than the Earth, as the sweep over the fields' whole range found it:
// the lines surround the eye, in Aitoff's Dual-Box boxes many lattice points to a pixel, and in the
// orthographic projection at magnification 1.6e-53 the whole sky in a pixel or two.
BENCHMARK_CAPTURE(sweptEarthLines, AroundTheEyeAitoffDualBoxMag0_67,
                  sweep::makeChart(51220, 376, int(sweep::Family::earthLines), false, true))
    ->Name("earthLines/AroundTheEyeAitoffDualBoxMag0_67")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptEarthLines, AroundTheEyeAitoffDualBoxMag1_17,
                  sweep::makeChart(71212, 371, int(sweep::Family::earthLines), false, true))
    ->Name("earthLines/AroundTheEyeAitoffDualBoxMag1_17")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptEarthLines, AroundTheEyeOrthographicMag1_6E_53,
                  sweep::makeChart(91303, 906, int(sweep::Family::farObserver), false, true))
    ->Name("earthLines/AroundTheEyeOrthographicMag1_6E-53")
    ->Unit(benchmark::kMillisecond);
// Mercator under a shell of 411,240 km around the eye, as the sweep over the fields' whole range
// found it: each parallel's segment across the seam runs from one side of the map to the other.
BENCHMARK_CAPTURE(sweptEarthLines, AroundTheEyeMercatorMag0_72,
                  sweep::makeChart(123401, 1036, int(sweep::Family::earthLines), false, true))
    ->Name("earthLines/AroundTheEyeMercatorMag0_72")
    ->Unit(benchmark::kMillisecond);
// The user projection at magnification 1e-99, the chart scale 0, from 3,831 km, as the sweep over
// the fields' whole range found it: what it shows images to the centre, the rest to its stand-in.
BENCHMARK_CAPTURE(sweptEarthLines, UserProjectionMag1E_99From3831km,
                  sweep::makeChart(9002, 394, int(sweep::Family::farObserver), false, true))
    ->Name("earthLines/UserProjectionMag1E-99From3831km")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(horizonAtTheBottom)->Name("grids/HorizonAtBottomDualBoxMag16113")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(constellationLinesCloseUp, DualBoxMag2.3E8, "2.3E8")
    ->Name("constellationLines/DualBoxMag2.3E8")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(numberedHorizontalGrid, DualBoxNumberedHorizontalMag23000, "23000")
    ->Name("grids/DualBoxNumberedHorizontalMag23000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, NumberedHorizonDualBoxMollweideMag3488, horizonMollweideMag3488())
    ->Name("grids/NumberedHorizonDualBoxMollweideMag3488")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, NumberedHorizonDualBoxMollweideMag9287, horizonMollweideMag9287())
    ->Name("grids/NumberedHorizonDualBoxMollweideMag9287")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, NumberedHorizonDualBoxAitoffMag2E8, horizonAitoffMag2E8())
    ->Name("grids/NumberedHorizonDualBoxAitoffMag2E8")
    ->Unit(benchmark::kMillisecond);
// Charts the sweep over the fields' whole range found slow: grids at a magnification whose scale
// passes what a float holds.
BENCHMARK_CAPTURE(sweptChart, NumberedHorizontalMag3_4E38, sweep::wholeGridChart(4050))
    ->Name("grids/NumberedHorizontalMag3_4E38")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, NumberedHorizontalDualBoxMollweideMag3_4E38, sweep::wholeGridChart(4086))
    ->Name("grids/NumberedHorizontalDualBoxMollweideMag3_4E38")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, EquatorialAndEclipticMollweideMag3_4E38, sweep::wholeGridChart(4101))
    ->Name("grids/EquatorialAndEclipticMollweideMag3_4E38")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, ParallaxTrackHorizonAtBottomFromThePole, trackFromThePole())
    ->Name("moonPath/ParallaxTrackHorizonAtBottomFromThePole")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, ParallaxTrackHorizonAtBottomFrom492km, trackFrom492km())
    ->Name("moonPath/ParallaxTrackHorizonAtBottomFrom492km")
    ->Unit(benchmark::kMillisecond);
// The user projection squeezed a thousand times upright, close up: the box takes in a thin
// strip of the circle its size reaches on the sky.
BENCHMARK_CAPTURE(sweptChart, ParallaxTrackUserProjectionSqueezedMag1E6, sweep::wholeGridChart(14331))
    ->Name("moonPath/ParallaxTrackUserProjectionSqueezedMag1E6")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, EverythingUserProjectionSqueezedMag1E6, sweep::wholeGridChart(14352))
    ->Name("drawing/EverythingUserProjectionSqueezedMag1E6")
    ->Unit(benchmark::kMillisecond);
// The coordinates from the centre where a user projection squeezes the height to nothing, so that
// no line leaves the box upward: circles at magnification 575, grids at 2.79E18.
BENCHMARK_CAPTURE(sweptChart, CirclesSqueezedUserProjectionMag575,
                  sweep::makeChart(51218, 176, int(sweep::Family::discs), false, true))
    ->Name("centreCoordinates/CirclesSqueezedUserProjectionMag575")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, GridsSqueezedUserProjectionMag2_79E18,
                  sweep::makeChart(61224, 773, int(sweep::Family::general), false, true))
    ->Name("centreCoordinates/GridsSqueezedUserProjectionMag2_79E18")
    ->Unit(benchmark::kMillisecond);
// Grid lines from the centre crowded far below a pixel, squeezed onto one row that every line
// draws again; and squeezed to a 140th, their points a few to the pixel.
BENCHMARK_CAPTURE(sweptChart, GridsOnOneRowUserProjectionMag119241,
                  sweep::makeChart(160103, 769, int(sweep::Family::general), false, true))
    ->Name("centreCoordinates/GridsOnOneRowUserProjectionMag119241")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweptChart, GridsSqueezedUserProjectionMag162,
                  sweep::makeChart(777002, 14013, int(sweep::Family::moonTrack), false, true))
    ->Name("centreCoordinates/GridsSqueezedUserProjectionMag162")
    ->Unit(benchmark::kMillisecond);
// The user projection squeezed to aspect 0.0036 in Dual-Box, aimed at the Moon, its track carried
// round, as the sweep over the fields' whole range found it: the cap its rectangle gives is the
// whole sky, of which only a thin strip images into the boxes.
BENCHMARK_CAPTURE(sweptChart, CarriedRoundTrackUserProjectionStripOfTheWholeSky,
                  sweep::makeChart(91303, 313, int(sweep::Family::moonTrack), false, true))
    ->Name("moonPath/CarriedRoundTrackUserProjectionStripOfTheWholeSky")
    ->Unit(benchmark::kMillisecond);
// A map of a frame without aberration in the year -870000, where the aberration is undefined and
// no point of the track has a place.
BENCHMARK_CAPTURE(sweptChart, TrackOnAMapWithoutAberrationYearMinus870000,
                  sweep::makeChart(52525, 60, int(sweep::Family::general), false, true))
    ->Name("moonPath/TrackOnAMapWithoutAberrationYearMinus870000")
    ->Unit(benchmark::kMillisecond);
// Mercator at magnification 392 with the horizon at the bottom, as the random sweep found it:
// the box holds the line that marks the pole, 84 degrees from the rest of what it shows.
BENCHMARK_CAPTURE(sweptChart, TrackHorizonAtBottomOnThePoleLine,
                  sweep::makeChart(71302, 38, int(sweep::Family::farObserver)))
    ->Name("moonPath/TrackHorizonAtBottomMercatorOnThePoleLine")
    ->Unit(benchmark::kMillisecond);
// The user projection with the horizon at the bottom 16,000 pixels above the centre, where the
// projection marks what it cannot show, though only at a point far to the box's side.
BENCHMARK_CAPTURE(sweptChart, TrackUserProjectionOnTheMarksLine,
                  sweep::makeChart(777002, 9730, int(sweep::Family::moonTrack), false, true))
    ->Name("moonPath/TrackUserProjectionHorizonAtBottomOnTheMarksLine")
    ->Unit(benchmark::kMillisecond);
// The user projection of a term in the seventh power, in Dual-Box, aimed at the Moon, its track
// carried round: the track crowds on the centre and runs out of the boxes on both sides of it.
BENCHMARK_CAPTURE(sweptChart, CarriedRoundTrackSteepUserProjection,
                  sweep::makeChart(777002, 19787, int(sweep::Family::moonTrack), false, true))
    ->Name("moonPath/CarriedRoundTrackSteepUserProjectionOutOfTheBoxes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(centreGridsFirstDrawAtSize9999)
    ->Name("drawing/centreGridsSize9999")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(drawing, defaultChart, defaultChart, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, defaultChartListsReadAnew, defaultChart, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readingStarLists, defaultChart, defaultChart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, size1000Limit9_5, deepChart, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, size1000Limit9_5ListsReadAnew, deepChart, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readingStarLists, size1000Limit9_5, deepChart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, size1000Limit9_5DualBox, deepDualChart, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, size1000Limit9_5DualBoxListsReadAnew, deepDualChart, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readingStarLists, size1000Limit9_5DualBox, deepDualChart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, mag10, deepChartMag10, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, mag1000, deepChartMag1000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, dualBoxMag1000, deepDualChartMag1000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawButton, size1000, deepChart)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawButton, size9999, hugeChart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(saveBitmap, size9999, BitmapSave::throughTheWriter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(saveBitmap, plainWriteSize9999, BitmapSave::plainWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(saveBitmap, qtWithoutTheWriterSize9999, BitmapSave::qtWithoutTheWriter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
