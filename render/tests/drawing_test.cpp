/*
 * Checks DRAWINGIMG, the whole-chart draw, on a fresh TestRecords per case: settings and controls
 * are set, the draw runs, and the test reads back the drawn state, the alerts and the UI. A
 * default draw succeeds with no alerts. A failing series file aborts with one alert and keeps the
 * previous drawn state. Each broken planet file gives one alert. The centring hook runs once,
 * mid-draw. Projection and frames are read once at the start. Bad sizes are refused, and long
 * parts keep pumping window events. FolderWithout gives a draw a temporary data folder that lacks
 * chosen files; the test points r.folder at it.
 */
#include "render/drawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/pipeline.h"
#include "render/tests/render_fixture.h"

namespace nivora {
namespace {

using testing_support::TestRecords;

// The default chart is drawn in mode 2 with projection 1 and scale 320, and the Sun and Moon
// distances are filled in.
TEST(Drawing, TheDefaultChartLeavesItsStateWithoutAlerts)
{
    TestRecords r;
    EXPECT_TRUE(DRAWINGIMG(r));
    EXPECT_TRUE(r.alerts().empty());
    EXPECT_EQ(r.drawn.settings.drawnChartMode, 2);
    EXPECT_EQ(r.drawn.settings.drawnProjection, 1);
    EXPECT_FLOAT_EQ(r.userProjection.chartScale, 320);
    EXPECT_GT(r.drawn.bodies.bodyPositions[0][3], 1.4e8);   // the Sun, km
    EXPECT_GT(r.drawn.bodies.bodyPositions[1][3], 3.5e5);   // the Moon
    EXPECT_FALSE(r.ui.drawing());
}

// A working folder holding the shipped files but the ones named.
struct FolderWithout {
    // Each of the six shipped files is copied from NIVORA_DATA_DIR unless its name matches one in
    // `missing`; names are compared as strings, not pointers. The path depends only on the process
    // id, so instances in one run share it, and copies overwrite what is there.
    explicit FolderWithout(std::initializer_list<const char*> missing)
    {
        folder = std::filesystem::temp_directory_path() / ("nivora-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const char* name : {"nutation.txt", "prmsun2.plt", "prmmon2.plt", "mars.plt", "ALLSTAR5.txt", "velkanet.net"})
            if (std::find_if(missing.begin(), missing.end(), [&](const char* m) { return std::string(m) == name; }) ==
                missing.end())
                std::filesystem::copy_file(std::filesystem::path(NIVORA_DATA_DIR) / name, folder / name,
                                           std::filesystem::copy_options::overwrite_existing);
    }
    // Removes the folder with all it holds, including files a test writes into it, such as
    // broken.plt.
    ~FolderWithout() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// The first draw records the century count and the Sun's distance. The year and magnification are
// then changed, so a draw that completed would move both. The failed draw must leave them, and the
// scale, as they were.
TEST(Drawing, ASeriesFileThatFailsStopsTheDrawingAndKeepsTheLastState)
{
    for (const char* file : {"nutation.txt", "prmsun2.plt", "prmmon2.plt"}) {
        SCOPED_TRACE(file);
        TestRecords r;
        ASSERT_TRUE(DRAWINGIMG(r));
        const double centuries = r.drawn.sky.julianCenturies;
        const double sun = r.drawn.bodies.bodyPositions[0][3];
        FolderWithout without({file});
        r.folder = without.folder;
        r.set("EDIT8", "2030");
        r.chartView.magnification = 2;
        EXPECT_FALSE(DRAWINGIMG(r));
        const auto alerts = r.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find(file), std::string::npos) << alerts[0];
        EXPECT_EQ(r.drawn.sky.julianCenturies, centuries);
        EXPECT_EQ(r.drawn.bodies.bodyPositions[0][3], sun);
        EXPECT_FLOAT_EQ(r.userProjection.chartScale, 320);
        EXPECT_FALSE(r.ui.drawing());
    }
}

TEST(Drawing, APlanetsFileThatFailsSkipsThatPlanetWithOneAlert)
{
    TestRecords r;
    FolderWithout folder({});
    r.folder = folder.folder;
    std::ofstream(folder.folder / "broken.plt") << "x\nlongitude\nmean 1 2 3\n";   // no "end"
    // broken.plt is named twice and nosuch.plt does not exist; only mars.plt can be read, and the
    // fifth to seventh entries are empty and not shown.
    r.planetSettings.planetOrbitFile = {"broken.plt", "nosuch.plt", "mars.plt", "broken.plt", "", "", ""};
    r.planetSettings.planetDisplayMode = {1, 1, 1, 1, 0, 0, 0};
    EXPECT_TRUE(DRAWINGIMG(r));
    const auto alerts = r.alerts();
    ASSERT_EQ(alerts.size(), 2u);   // one per file, however many planets name it
    EXPECT_NE(alerts[0].find("broken.plt"), std::string::npos) << alerts[0];
    // The broken file's alert points at a line in it and comes first, ahead of the missing file's,
    // in the order the files are first named.
    EXPECT_NE(alerts[0].find("line"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[1].find("nosuch.plt"), std::string::npos) << alerts[1];
    const auto& bodies = r.drawn.bodies.bodyPositions;
    EXPECT_EQ(bodies[mercuryBody][3], 0);
    EXPECT_EQ(bodies[venusBody][3], 0);
    EXPECT_GT(bodies[marsBody][3], 5e7);
    EXPECT_EQ(bodies[jupiterBody][3], 0);
    EXPECT_EQ(bodies[saturnBody][3], 0);   // neither shown nor read out: no file read
}

TEST(Drawing, CentringIsAOneShotRequestRunWhileDrawsAreRefused)
{
    // The fields are the CHECK3 centring box, the CHECK2 colouring box and the COMBO2 index, then
    // whether the hook should be called and the `apply` value it should get.
    struct Case { int centralizing, coloring, index; bool called; int apply; };
    const Case cases[] = {
        {1, 0, 1, true, 1},
        {1, 0, -1, true, 1},    // nothing chosen passes -1
        {0, 1, 2, true, 0},     // colouring runs the check alone
        {0, 1, -1, false, 0},   // colouring with nothing chosen is off
        {0, 0, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centralizing << c.coloring << c.index);
        TestRecords r;
        r.ui.control("CHECK3").setValue(c.centralizing);
        r.ui.control("CHECK2").setValue(c.coloring);
        r.ui.control("COMBO2").setIndex(c.index);
        bool called = false, drawing = false;
        int apply = -9, index = -9;
        // The hook records its arguments and whether the UI reports a draw in progress at the
        // moment it is called.
        r.drawingHooks.centralize = [&](ProgramRecords& p, int a, int i) {
            called = true;
            apply = a;
            index = i;
            drawing = p.ui.drawing();
        };
        ASSERT_TRUE(DRAWINGIMG(r));
        EXPECT_EQ(called, c.called);
        if (c.called) {
            EXPECT_EQ(apply, c.apply);
            EXPECT_EQ(index, c.index);
            EXPECT_TRUE(drawing);
        }
        // CHECK3 is cleared after every draw, so centring happens once per request.
        EXPECT_EQ(r.ui.control("CHECK3").value(), 0);
    }
}

TEST(Drawing, FontFromTheFontKind)
{
    struct Case { int kind; const char* family; int pixels; };
    const Case cases[] = {
        {1, "Courier New", 14},
        {2, "ＭＳ ゴシック", 16},
        {0, "Arial", 9},   // any other kind keeps the font as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TestRecords r;
        // The font is set beforehand so that the kind-0 case can show it unchanged.
        r.chartBitmap.setFont("Arial", 9);
        r.dataFileSettings.fontKind = std::uint8_t(c.kind);
        ASSERT_TRUE(DRAWINGIMG(r));
        EXPECT_EQ(r.chartBitmap.font().family, c.family);
        EXPECT_EQ(r.chartBitmap.fontPixelSize(), c.pixels);
    }
}

TEST(Drawing, SettingsAreFrozenAtTheHeadWhileOthersAreReadLive)
{
    TestRecords r;
    r.chartOptions.projectionKind = 3;
    r.chartView.chartMode = mapChartMode;
    r.ui.control("COMBO5").setIndex(5);
    r.ui.control("COMBO6").setIndex(7);
    // A menu used halfway through (inside the alert a drawing shows is one such moment).
    r.drawingHooks.centralize = [](ProgramRecords& p, int, int) { p.chartOptions.projectionKind = 8; };
    // Ticking CHECK3 makes the draw call the hook above.
    r.ui.control("CHECK3").setValue(1);
    r.chartView.magnification = 0.5;
    // Grids are off so the pixel checked below can only come from the outline.
    r.noGrids();
    ASSERT_TRUE(DRAWINGIMG(r));
    EXPECT_EQ(r.drawn.settings.drawnProjection, 3);
    EXPECT_EQ(r.drawn.settings.displayFrameIndex, 5);
    EXPECT_EQ(r.drawn.settings.directionFrameIndex, 7);
    EXPECT_EQ(r.chartBitmap.pixel(100, 180), 9);   // yet the outline is the orthographic one, radius 80
}

TEST(Drawing, ASizeOrMagnificationThatCannotBeDrawnIsLeftAlone)
{
    struct Case { int size; double magnification; };
    // Zero or negative sizes and zero, negative or NaN magnifications. Each draw must fail before
    // any time is computed, leaving the century count at 0.
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{320, 0}, Case{320, -1}, Case{320, std::nan("")}}) {
        SCOPED_TRACE(testing::Message() << c.size << ' ' << c.magnification);
        TestRecords r;
        r.chartView.imageSize = std::int16_t(c.size);
        r.chartView.magnification = c.magnification;
        EXPECT_FALSE(DRAWINGIMG(r));
        EXPECT_EQ(r.drawn.sky.julianCenturies, 0);
    }
}

// A part that takes many thousands of points answers the windows' events between them, not only
// once it ends. With a clock by which a pump is always due, each look at it pumps: the part must
// pump more often than its own ends do (`endPumps`, once a curve or a day). Drawn whole, as the
// culls would have it where every point reaches the picture.
TEST(Drawing, APartOfManyPointsAnswersTheWindowsEventsThroughout)
{
    // Held across all cases, so every draw below runs with culling off.
    const CullingOff whole;
    struct Case {
        const char* name;
        void (*setUp)(TestRecords&);
        void (*part)(TestRecords&);
        long endPumps;
    };
    const Case cases[] = {
        {"coordinates from the centre as grids at size 2000",
         [](TestRecords& r) { r.chartView.imageSize = 2000; },
         [](TestRecords& r) { r.chartOptions.centerCoordsMode = 2; }, 0},
        {"the numbered horizon alone, magnified 10 times",
         [](TestRecords& r) {
             r.chartView.imageSize = 1000;
             r.chartView.magnification = 10;
         },
         [](TestRecords& r) {
             r.chartOptions.zenithGridStep = 1;
             r.chartOptions.zenithGridNumbers = 1;
         },
         1},
        {"the Moon's computed path at size 1000",
         [](TestRecords& r) { r.chartView.imageSize = 1000; },
         [](TestRecords& r) { r.chartOptions.moonLineMode = 2; }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long pumps[2] = {};
        // Each case draws twice, without and with its part, so the difference in pump counts comes
        // from the part alone.
        for (const bool withPart : {false, true}) {
            TestRecords r;
            r.noGrids();
            r.chartOptions.magnitudeLimit = 0;
            c.setUp(r);
            if (withPart)
                c.part(r);
            // The bitmap is made after setUp, which may change the image size.
            r.makeBitmap();
            double now = 0;
            // The clock advances by one on each reading, so every check finds a pump due and
            // counts it.
            r.ui.setPumpClock([&now] { return now += 1; });
            ASSERT_TRUE(DRAWINGIMG(r));
            pumps[withPart] = r.ui.pumpRecord().pumps;
        }
        // The part must pump more than one time beyond the pumps that mark its own ends; for the
        // Moon's path, more than 31.
        EXPECT_GT(pumps[1] - pumps[0], c.endPumps + 1)
            << pumps[0] << " pumps without the part, " << pumps[1] << " with it";
    }
}

} // namespace
} // namespace nivora
