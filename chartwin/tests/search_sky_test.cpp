/*
 * Checks the search's sky setup against the form and against the drawing. A table of dates and
 * zones fixes the day number that setUpSearchSky derives. Every chart mode and display frame
 * compares the frames SEARCHCNST leaves in p_->searchSky with those the drawing's own steps build.
 * Three further tests show that a search leaves the drawn state as it was, and that a moved series
 * file or a field out of range ends the search with exactly one alert and no FORM6. All input goes
 * through the fixture's named controls, so the tests depend on the control names used here.
 */
#include "chartwin/search_sky.h"
#include "render/drawing_fields.h"

#include <cmath>

#include <gtest/gtest.h>

#include "options/observation_input.h"
#include "render/bodytable.h"
#include "render/orientation.h"
#include "chartwin/tests/search_fixture.h"

namespace nivora {
namespace {

using SearchSky = testing_support::SearchRoom;

// Compares two rotation matrices element by element; a failure names the row and column.
void expectNear(const RotationMatrix& a, const RotationMatrix& b, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a[i][j], b[i][j], tolerance) << i << ',' << j;
}

// True only when x survives a round trip through float, that is, when it is exactly a
// single-precision value.
bool single(double x) { return double(float(x)) == x; }

TEST_F(SearchSky, DayNumbersAndTimeZones) {
    struct Case {
        const char *year; int month; const char *day, *hour, *minute, *zoneHours, *zoneMinutes;
        double dayNumberUT;
    };
    // The day number is 1 at 2000 January 1 0h UT, so noon gives 1.5 and March 1 gives 31 + 29 + 1
    // = 61. From there, 2100 March 1 is 36524 days on (24 leap days in the century) and 2400 March
    // 1 is 146097 more (97 in four centuries). A zone of "-5" "30" is 5.5 hours behind UT, so
    // local midnight is 5.5 / 24 of a day later in UT. The minutes take the sign written in the
    // hours text, even for "-0". Day 0 at hour 24 lands on January 1 at 0h.
    const Case cases[] = {
        {"2000", 0, "1", "12", "00", "+0", "00", 1.5},
        {"2000", 2, "1", "0", "0", "+0", "00", 61},
        {"2100", 2, "1", "0", "0", "+0", "00", 36585},
        {"1900", 2, "1", "0", "0", "+0", "00", -36464},
        {"2400", 2, "1", "0", "0", "+0", "00", 146158},
        {"1999", 0, "1", "0", "0", "+0", "00", -364},
        {"2000", 0, "1", "0", "0", "-5", "30", 1 + 5.5 / 24},
        {"2000", 0, "1", "0", "0", "-0", "30", 1 + 0.5 / 24},   // the sign is the text's
        {"2000", 0, "1", "0", "0", "+0", "30", 1 - 0.5 / 24},
        {"2000", 0, "0", "24", "0", "+0", "00", 1},              // day 0, hour 24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << ' ' << c.month << ' ' << c.day << ' ' << c.zoneHours);
        set("EDIT8", c.year);
        // COMBO1 holds the month as an index: 0 for January, 2 for March.
        ui().control("COMBO1").setIndex(c.month);
        set("EDIT9", c.day);
        set("EDIT10", c.hour);
        set("EDIT11", c.minute);
        set("EDIT6", c.zoneHours);
        set("EDIT7", c.zoneMinutes);
        SkyFrames sky;
        std::uint8_t frame = 0;
        // A fresh SkyFrames and frame byte for each case keep one case's result from reaching the
        // next; only the returned times are checked.
        const SkyFrameTimes times = setUpSearchSky(sky, frame, ObservationInput(ui()), skyChartMode,
                                                   p_->tables, p_->seriesCache, folder_);
        EXPECT_NEAR(times.dayNumberUT, c.dayNumberUT, 1e-9);
    }
}

// The search's frames are the drawing's, to single precision, in both modes and every display
// frame; the velocities are held in single precision.
TEST_F(SearchSky, FramesAreTheDrawingsInBothModesAndEveryDisplayFrame) {
    setTokyo();
    set("EDIT42", "30");
    // Both chart modes are crossed with the eight display frames of COMBO5; the trace names the
    // mode and frame when a check fails.
    for (std::uint8_t mode : {skyChartMode, mapChartMode}) {
        for (int display = 0; display < 8; ++display) {
            SCOPED_TRACE(testing::Message() << int(mode) << ' ' << display);
            ui().control("COMBO5").setIndex(display);
            p_->chartView.chartMode = mode;
            // SEARCHCNST must succeed and record the display frame it used.
            ASSERT_TRUE(SEARCHCNST(*p_));
            const SkyFrames& s = p_->searchSky;
            EXPECT_EQ(p_->searchDisplayFrameIndex, display);

            // The reference is built by the drawing's steps in their order: frames and times, then
            // the body table at the TT day number, then the base matrices for this mode and
            // display frame.
            SkyFrames d;
            const SkyFrameTimes times = setUpSkyFrames(*p_, d);
            BodyTable bodies;
            fillBodyTable(*p_, d, bodies, times.dayNumberTT);
            setBaseMatrices(d, mode, display, p_->tables);

            // These frames must match to 1e-15, far tighter than the base frames checked below.
            for (auto member : {&SkyFrames::icrfToMeanEquator, &SkyFrames::meanEquatorToIcrf,
                                &SkyFrames::meanEclipticToMeanEquator, &SkyFrames::meanEquatorToMeanEcliptic,
                                &SkyFrames::trueEclipticToTrueEquator, &SkyFrames::trueEquatorToTrueEcliptic,
                                &SkyFrames::meanEquatorToTrueEquator, &SkyFrames::trueEquatorToMeanEquator,
                                &SkyFrames::j2000EclipticToTrueEcliptic})
                expectNear(s.*member, d.*member, 1e-15);
            // The place and sidereal time in single precision move the base frame by ~1e-7.
            expectNear(s.trueEquatorToBase, d.trueEquatorToBase, 1e-6);
            expectNear(s.baseToTrueEquator, d.baseToTrueEquator, 1e-6);
            EXPECT_NEAR(s.horizonDipSine, d.horizonDipSine, 1e-7);
            // The dip is exactly zero in the map chart and nonzero in the sky chart.
            EXPECT_EQ(s.horizonDipSine == 0, mode == mapChartMode);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(s.diurnalAberration[i], d.diurnalAberration[i], 1e-12);
                EXPECT_NEAR(s.annualAberrationEquatorial[i], d.annualAberrationEquatorial[i], 1e-11);
                // Besides being close, each aberration component must be a float value widened to
                // double.
                EXPECT_TRUE(single(s.diurnalAberration[i]));
                EXPECT_TRUE(single(s.annualAberrationEquatorial[i]));
            }
        }
    }
    // In the sky chart the display frame plays no part.
    p_->chartView.chartMode = skyChartMode;
    // Two display frames and two EDIT42 values must give bit-identical base frames here.
    ui().control("COMBO5").setIndex(0);
    ASSERT_TRUE(SEARCHCNST(*p_));
    const RotationMatrix first = p_->searchSky.trueEquatorToBase;
    ui().control("COMBO5").setIndex(6);
    set("EDIT42", "90");
    ASSERT_TRUE(SEARCHCNST(*p_));
    EXPECT_EQ(p_->searchSky.trueEquatorToBase, first);
    // None of the searches above raised an alert.
    EXPECT_TRUE(alerts().empty());
}

// A search between a drawing and a click leaves the drawing's state as it was.
TEST_F(SearchSky, LeavesTheDrawnSkyAlone) {
    setTokyo();
    // A drawing is made first and its state copied, so the search's effect on it can be compared
    // field by field.
    drawAt("320", "1", 180, 45);
    const DrawingState before = p_->drawn;
    set("EDIT8", "1990");
    set("EDIT2", "-70");
    ASSERT_TRUE(SEARCHCNST(*p_));
    EXPECT_EQ(p_->drawn.sky.baseToChart, before.sky.baseToChart);
    EXPECT_EQ(p_->drawn.sky.trueEquatorToBase, before.sky.trueEquatorToBase);
    EXPECT_EQ(p_->drawn.sky.j2000EclipticToTrueEcliptic, before.sky.j2000EclipticToTrueEcliptic);
    EXPECT_EQ(p_->drawn.sky.annualAberration, before.sky.annualAberration);
    EXPECT_EQ(p_->drawn.sky.horizonDipSine, before.sky.horizonDipSine);
    // The search did use the changed year and longitude, so the unchanged drawing shows the two
    // states are kept apart, not that the search did nothing.
    EXPECT_NE(p_->searchSky.trueEquatorToBase, before.sky.trueEquatorToBase);
}

TEST_F(SearchSky, ASeriesFileThatFailsStopsTheSearchWithOneAlert) {
    // Each file is moved aside and moved back within its round, so the second round fails on its
    // own file only.
    for (const char* name : {"nutation.txt", "prmsun2.plt"}) {
        SCOPED_TRACE(name);
        const auto file = folder_ / name;
        const auto kept = folder_ / "kept";
        std::filesystem::rename(file, kept);
        const std::size_t alertsBefore = alerts().size();
        const RotationMatrix before = p_->searchSky.trueEquatorToBase;
        set("EDIT104", "Vega");
        ui().userClick("BUTTON73");
        // There is one alert more than before, and it names the moved file.
        EXPECT_EQ(alerts().size(), alertsBefore + 1);
        EXPECT_NE(alerts().back().find(name), std::string::npos);
        // The previous search result stays, and FORM6 is not shown.
        EXPECT_EQ(p_->searchSky.trueEquatorToBase, before);
        EXPECT_FALSE(ui().form("FORM6").visible());
        std::filesystem::rename(kept, file);
    }
}

// A place or date the frames cannot be made of is the field's fault, not a series file's.
TEST_F(SearchSky, APlaceOrDateFieldItCannotComputeStopsTheSearchNamingTheField) {
    struct Case {
        const char* edit;
        const char* text;
        const char* alert;
    };
    // Date and zone fields accept -16777216 to 16777216, and place fields the float range. Texts
    // too large, infinite or NaN are each refused with their own field's message and nothing else.
    const Case cases[] = {
        {"EDIT8", "1e30", "Year must be a number from -16777216 to 16777216."},
        {"EDIT9", "-1e308", "Day must be a number from -16777216 to 16777216."},
        {"EDIT6", "1e30", "Actual Time Zone must be a number from -16777216 to 16777216."},
        {"EDIT8", "1e400", "Year must be a number from -16777216 to 16777216."},
        {"EDIT10", "-inf", "Hour must be a number from -16777216 to 16777216."},
        {"EDIT2", "9e99", "Longitude must be a number from -3.4E+38 to 3.4E+38."},
        {"EDIT3", "nan", "Latitude must be a number from -3.4E+38 to 3.4E+38."},
        {"EDIT43", "1e39", "Altitude must be a number from -3.4E+38 to 3.4E+38."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The field's text and the last search result are kept, so each case changes one field and
        // is checked against an unchanged sky.
        const std::string kept = ui().control(c.edit).text();
        const RotationMatrix before = p_->searchSky.trueEquatorToBase;
        set(c.edit, c.text);
        set("EDIT104", "Vega");
        // Clearing the recorded dialog calls lets the whole alert list be compared with the single
        // expected message.
        dialogs_->calls.clear();
        ui().userClick("BUTTON73");
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(p_->searchSky.trueEquatorToBase, before);
        EXPECT_FALSE(ui().form("FORM6").visible());
        set(c.edit, kept);
    }
    // A year whose aberration has no value, refused as DRAW refuses it.
    const std::string kept = ui().control("EDIT8").text();
    set("EDIT8", "999999");
    dialogs_->calls.clear();
    ui().userClick("BUTTON73");
    ASSERT_EQ(alerts().size(), 1u);
    // The alert is exactly what yearFieldFault gives for the form as it now stands, and it names
    // the year.
    EXPECT_EQ(alerts()[0], yearFieldFault(*p_));
    EXPECT_NE(alerts()[0].find("in 999999 the Earth's orbit is no ellipse"), std::string::npos);
    EXPECT_FALSE(ui().form("FORM6").visible());
    set("EDIT8", kept);
}

} // namespace
} // namespace nivora
