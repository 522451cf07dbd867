// Random charts of a fixed seed over every family of settings the culls pass judgement in,
// each drawn culled and whole: the two pictures agree pixel for pixel. A difference names the
// tool's command line that draws its chart again.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "app/sweep/cull_sweep.h"

namespace nivora {
namespace {

#ifdef NIVORA_SWEEP_CHARTS
constexpr long sweepCharts = NIVORA_SWEEP_CHARTS;
#elif defined(__SANITIZE_ADDRESS__)
constexpr long sweepCharts = 80;
#else
constexpr long sweepCharts = 250;
#endif

TEST(CullSweep, CulledEqualsWhole)
{
    sweep::Sweeper sweeper;
    for (long i = 0; i < sweepCharts; ++i) {
        const sweep::Chart chart = sweep::makeChart(20261211, i, -1, true);
        const sweep::Outcome r = sweeper.run(chart);
        EXPECT_EQ(r.differing, 0) << r.differing << " pixels differ at x " << r.x0 << "-" << r.x1 << " y " << r.y0
                                  << "-" << r.y1 << ": " << sweep::reproduceCommand(chart) << "\n"
                                  << sweep::describe(chart) << "\nview drawn " << r.view;
    }
}

// A random chart a sweep found, and what it found there.
struct FoundChart {
    std::uint64_t seed;
    const char* family;
    long index;
    const char* what;
    bool wholeRange = false;
};

void expectDrawnAlike(std::initializer_list<FoundChart> cases)
{
    sweep::Sweeper sweeper;
    for (const FoundChart& c : cases) {
        SCOPED_TRACE(c.what);
        const sweep::Chart chart =
            sweep::makeChart(c.seed, c.index, sweep::familyByName(c.family), false, c.wholeRange);
        const sweep::Outcome r = sweeper.run(chart);
        EXPECT_TRUE(r.drawn) << r.alert;
        EXPECT_EQ(r.differing, 0) << r.differing << " pixels differ: " << sweep::reproduceCommand(chart);
    }
}

// Charts that a wider sweep found to differ, each with what made it differ.
TEST(CullSweep, ChartsThatOnceDifferedAgree)
{
    expectDrawnAlike({
        {4242, "earth-lines", 409, "Mollweide's whole Earth from 84000 km: a block once round it comes back"},
    });
}

// Charts over the fields' whole range whose Moon's track once took every point: a map that takes
// the aberration out in years where it is undefined, and a user projection whose box takes in a
// thin strip of the whole sphere. Culled and whole agree.
TEST(CullSweep, TracksOnceTakenPointByPointAgree)
{
    expectDrawnAlike({
        {52525, "general", 60, "a map of a frame without aberration in the year -870000", true},
        {71212, "general", 483, "a map of a frame without aberration in the year 11,300,000", true},
        {91303, "moon-track", 313, "Dual-Box, the user projection squeezed to aspect 0.0036, carried round", true},
    });
}

// Earth lines over the fields' whole range whose dots are passed over where they crowd: a user
// projection at a scale of 0 (what it shows on one pixel, the rest on its stand-in), the
// segments across Mercator's seam, and in Dual-Box above magnification 1 the segments of points
// outside the first box's limits, which keep to that box. Culled and whole agree.
TEST(CullSweep, EarthLinesPassedOverWhereTheyCrowdAgree)
{
    expectDrawnAlike({
        {9002, "far-observer", 394, "the user projection at magnification 1e-99, from 3,831 km", true},
        {123401, "earth-lines", 1036, "Mercator under a shell of 411,240 km around the eye", true},
        {71212, "earth-lines", 371, "Aitoff, Dual-Box, magnification 1.17, under a shell of 1.8e26 km", true},
    });
}

// Every projection, layout and magnification of the timing grid carries every option row once.
TEST(CullSweep, GridCoversEveryPlaceOnce)
{
    std::set<std::tuple<int, int, int, double, std::string>> seen;
    std::map<std::tuple<int, int, int, double>, int> rowsAt;
    for (long i = 0; i < sweep::gridSize(); ++i) {
        const sweep::Chart c = sweep::gridChart(i);
        const std::string label = sweep::gridLabel(c);
        const std::string row = label.substr(label.find(", ", label.find("magnification")) + 2);
        EXPECT_TRUE(seen.emplace(c.projection, c.layout, c.place, c.magnification, row).second) << label;
        ++rowsAt[{c.projection, c.layout, c.place, c.magnification}];
        EXPECT_EQ(c.size, 1000) << label;
    }
    std::set<int> projections;
    std::set<std::pair<int, int>> layouts;
    std::set<double> magnifications;
    for (const auto& [place, rows] : rowsAt) {
        projections.insert(std::get<0>(place));
        layouts.emplace(std::get<1>(place), std::get<2>(place));
        magnifications.insert(std::get<3>(place));
        EXPECT_EQ(rows, rowsAt.begin()->second);
    }
    EXPECT_EQ(projections.size(), 15u);
    EXPECT_EQ(layouts, (std::set<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 2}}));
    EXPECT_EQ(*magnifications.begin(), 1);
    EXPECT_EQ(*magnifications.rbegin(), 1e6);
    EXPECT_THROW(sweep::gridChart(sweep::gridSize()), std::out_of_range);
    EXPECT_THROW(sweep::gridChart(-1), std::out_of_range);
}

// Reported grid charts are redrawn from their index: an index keeps its chart.
TEST(CullSweep, GridIndicesKeepTheirCharts)
{
    struct Case {
        long index;
        const char* label;
    };
    const Case cases[] = {
        {0, "projection 1, one box, magnification 1, horizontal grid every 5 degrees, numbered"},
        {14, "projection 15, one box, magnification 1, horizontal grid every 5 degrees, numbered"},
        {164, "projection 15, one box, magnification 1000000, horizontal grid every 5 degrees, numbered"},
        {165, "projection 1, half Height, horizon at the bottom, magnification 1, horizontal grid every 5 degrees, "
              "numbered"},
        {3615, "projection 1, one box, magnification 1000000, Moon's track with parallax, aimed at the Moon"},
        {4110, "projection 1, one box, magnification 1000000, Earth lines from 400 km, facing the Earth"},
        {7424, "projection 15, Dual-Box, magnification 1000000, everything on, aimed at the Moon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const sweep::Chart chart = sweep::gridChart(c.index);
        EXPECT_EQ(sweep::gridLabel(chart), c.label);
        EXPECT_EQ(sweep::reproduceCommand(chart), "build/app/sweep/cull_sweep --grid --index " + std::to_string(c.index));
    }
}

// The grid over the rest of the range holds each setting wherever it changes the chart, and
// its indices keep their charts.
TEST(CullSweep, WholeGridCoversEachSettingWhereItCounts)
{
    std::map<std::string, std::set<int>> projectionsOf;
    for (long i = 0; i < sweep::wholeGridSize(); ++i) {
        const sweep::Chart c = sweep::wholeGridChart(i);
        const std::string label = sweep::gridLabel(c);
        std::string setting;
        for (const char* kind : {"user projection", "Earth lines' altitude", "size", "year", "magnification"})
            if (setting.empty() && label.find(std::string(", ") + kind + " ") != std::string::npos)
                setting = std::string(kind).substr(0, std::string(kind).find(' '));
        projectionsOf[setting].insert(c.projection);
        EXPECT_EQ(c.size == 1000, setting != "size") << label;
        EXPECT_EQ(c.userByForm, setting == "user") << label;
        if (setting == "Earth") {
            EXPECT_NE(c.earthMinutes, 0) << label;
        }
        if (setting == "year") {
            EXPECT_NE(c.year, 2009) << label;
        }
        EXPECT_EQ(sweep::reproduceCommand(c), "build/app/sweep/cull_sweep --grid --whole-range --index " + std::to_string(i));
    }
    EXPECT_EQ(projectionsOf["magnification"].size(), 15u);
    EXPECT_EQ(projectionsOf["year"].size(), 15u);
    EXPECT_EQ(projectionsOf["size"].size(), 15u);
    EXPECT_EQ(projectionsOf["user"], std::set<int>{10});
    EXPECT_EQ(projectionsOf["Earth"].size(), 15u);
    EXPECT_THROW(sweep::wholeGridChart(sweep::wholeGridSize()), std::out_of_range);
    EXPECT_THROW(sweep::wholeGridChart(-1), std::out_of_range);

    struct Case {
        long index;
        const char* label;
    };
    const Case cases[] = {
        {0, "projection 1, one box, magnification 10000000, horizontal grid every 5 degrees, numbered"},
        {6750, "projection 1, one box, year -16000000, magnification 100, horizontal grid every 5 degrees, numbered"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sweep::gridLabel(sweep::wholeGridChart(c.index)), c.label);
}

// A field's value as typed in its width: as many digits as fit, an exponent as a person types it.
TEST(CullSweep, TypedValuesFitTheirFields)
{
    struct Case {
        double value;
        int width;
        double typed;
    };
    const Case cases[] = {
        {3488.39117, 7, 3488.39},    {1.23456e20, 7, 1.23e20},  {3.4028e38, 7, 3.4e38},
        {-16777216, 6, -1.7e7},      {16777216, 6, 1.68e7},     {0.000123456, 7, 1.23e-4},
        {1e-99, 7, 1e-99},           {-99999, 6, -99999},        {999999, 6, 999999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sweep::typedValue(c.value, c.width), c.typed) << c.value << " in " << c.width;
}

// The command a line prints draws its chart as the sweep did: a timed random chart at size 1000.
TEST(CullSweep, CommandsRedrawAsTheSweepDrew)
{
    sweep::Chart random = sweep::makeChart(60608, 965, sweep::familyByName("moon-track"));
    EXPECT_EQ(sweep::reproduceCommand(random, true),
              "build/app/sweep/cull_sweep --seed 60608 --family moon-track --index 965 --time");
    EXPECT_EQ(sweep::reproduceCommand(random), "build/app/sweep/cull_sweep --seed 60608 --family moon-track --index 965");
    random = sweep::makeChart(7, 3, -1, false, true);
    EXPECT_TRUE(random.wholeRange);
    EXPECT_EQ(sweep::reproduceCommand(random, true), "build/app/sweep/cull_sweep --seed 7 --family " +
                                                         std::string(sweep::familyName(random.family)) +
                                                         " --index 3 --whole-range --time");
    EXPECT_EQ(sweep::reproduceCommand(sweep::gridChart(4110), true), "build/app/sweep/cull_sweep --grid --index 4110");
}

} // namespace
} // namespace nivora
