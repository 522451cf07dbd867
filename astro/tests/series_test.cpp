/*
 * Checks the series code end to end: PLTPARAM2 building the argument vector, PLTLOC0 and
 * locateFromSeries turning series text into longitude, latitude and distance, the parsed
 * SeriesFile value, the errors raised on faulty files, and the seriesMotion bound on the Moon's
 * movement. Most tests build file text in memory with the helpers below and parse it with
 * parseSeriesText, so each case can set exactly the terms it needs. Day numbers follow the pattern
 * the tests use throughout: d = 1.5 is T = 0, and each 36525 days adds one to T.
 */
#include "astro/series.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/constants.h"
#include "astro/datafile.h"
#include "astro/startuptables.h"
#include "testfiles.h"

using namespace nivora;

namespace {

// Multiplying a count of degrees by this gives radians, so expectations can be written in degrees.
constexpr double degree = 1 / degreesPerRadian;

// A term as a file holds it: the opener on its own line, then 31 multipliers (m3..m33, all 0
// but those given) over two lines, then the term's other numbers.
std::string term(const std::string& opener, const std::vector<double>& values,
                 const std::map<int, double>& multipliers = {}) {
    // The opener stands alone on its line, so the term's numbers never share a line with a
    // keyword.
    std::string text = opener + "\r\n";
    // Slot i lands at index i - 3 of the parsed multipliers; for example, {{4, 2}} becomes
    // multipliers[1] == 2 in SeriesFile.ParsesToAValue.
    for (int i = 3; i <= 33; ++i) {
        const auto found = multipliers.find(i);
        // The break after m18 puts 16 multipliers on the first line and 15 on the second;
        // std::to_string writes six decimals, as in "2.000000".
        text += (found == multipliers.end() ? std::string("0") : std::to_string(found->second)) +
                (i == 18 ? "\r\n" : " ");
    }
    // The values continue the second multiplier line, each led by ", ", so the multiplier count
    // alone decides where the values start.
    for (double value : values)
        text += ", " + std::to_string(value);
    return text + "\r\n";
}

// A term with every multiplier zero, so its argument is constant and only the first value counts.
std::string zeroTerm(const char* opener, double c) {
    return term(opener, {c});
}

// A file with the given sections; the distance section gives R = 1 unless told otherwise.
std::string seriesText(const std::string& longitude, const std::string& latitude = "",
                       const std::string& distance = "dist, 1\r\n" + zeroTerm("mean", 1),
                       const std::string& nodes = "") {
    // The longitude terms follow the title line directly, with no header of their own; the
    // distance default holds a single mean term of 1 with divisor 1.
    return "series under test\r\n" + longitude + "latitude\r\n" + latitude + distance + nodes + "end\r\n";
}

struct Location {
    double lon, lat, dist;
};

// Uses empty StartupTables and, by default, d = 1.5 (T = 0), no geocentric shift and no
// aberration.
Location locate(const std::string& text, double d = 1.5, std::int16_t geo = 0, std::int16_t aber = 0,
                const SeriesFrames& frames = {}) {
    const StartupTables tables;
    Location at{};
    locateFromSeries(tables, frames, parseSeriesText(text, "t.plt"), d, geo, aber, at.lon, at.lat, at.dist);
    return at;
}

// Compares component by component, so a failure names the axis that is off.
void expectVectorNear(const DirectionVector& a, const DirectionVector& b, double tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

} // namespace

TEST(PLTPARAM2, PowersAndMeanElements) {
    const StartupTables tables = loadStartupTables(fixture("startup-iau2006"));
    SeriesArguments v;
    // T = (d - 1.5) / 36525, so this is exactly two centuries.
    const double d = 1.5 + 2 * 36525; // T = 2
    PLTPARAM2(tables, d, 1, v);
    EXPECT_DOUBLE_EQ(v[0], 2);
    EXPECT_DOUBLE_EQ(v[1], 4);
    EXPECT_DOUBLE_EQ(v[2], 8);
    // The first four slots hold T, T², T³ and 100 T.
    EXPECT_DOUBLE_EQ(v[3], 200);
    // Block 9, row 2: 326 degrees + (36000 x 2 + 1.5 x 4 + 0.01 x 8) arc seconds.
    EXPECT_NEAR(v[4 + 27 + 2], 326 + 72006.08 / 3600, 1e-12);
    // Block 4, row 0: 144 degrees + (18000 x 2 + 0.5 x 4 + 0.01 x 8) arc seconds.
    EXPECT_NEAR(v[4 + 12], 144 + 36002.08 / 3600, 1e-12);

    // With the third argument 0, a row's constant is dropped, while its T terms stay.
    PLTPARAM2(tables, d, 0, v); // the constant terms left out
    EXPECT_NEAR(v[4 + 27 + 2], 72006.08 / 3600, 1e-12);
    EXPECT_NEAR(v[4 + 12], 36002.08 / 3600, 1e-12);
    PLTPARAM2(tables, 1.5 - 36525, 0, v); // T = -1 reduces into 0..360
    // At T = -1 the row gives -3600 + 0.5 - 0.01 = -3599.51 arc seconds, about -0.99986 degrees,
    // which is then reduced into 0..360.
    EXPECT_NEAR(v[4], 360 - (3600 - 0.5 + 0.01) / 3600, 1e-12);
}

TEST(PLTLOC0, SkeletonFileGivesTheOrigin) {
    const StartupTables tables;
    for (std::int16_t aber : {0, 1}) { // aber = 1 has no direction to shift and is skipped
        SCOPED_TRACE(aber);
        double lon = 9, lat = 9, dist = 9;
        // The expected values are how the zero vector converts: longitude 0, latitude -π/2,
        // distance 0.
        PLTLOC0(tables, {}, fixture("series-one-item-per-line.plt"), 1.5, 0, aber, lon, lat, dist);
        EXPECT_EQ(lon, 0);
        EXPECT_EQ(lat, -pi / 2);
        EXPECT_EQ(dist, 0);
    }
}

TEST(PLTLOC0, GeoAddsTheSunVector) {
    SeriesFrames frames;
    frames.sunVector = {0.3, -0.4, 0.05};
    double lon, lat, dist;
    PLTLOC0(StartupTables{}, frames, fixture("series-one-item-per-line.plt"), 1.5, 1, 0, lon, lat, dist);
    double sunLon, sunLat, sunDist;
    // With geo = 1 the zero-vector file leaves the sun vector alone, so the result is just its
    // spherical form.
    ZENITH(0.3, -0.4, 0.05, sunLon, sunLat, sunDist);
    EXPECT_DOUBLE_EQ(lon, sunLon);
    EXPECT_DOUBLE_EQ(lat, sunLat);
    EXPECT_DOUBLE_EQ(dist, sunDist);
    // Any value but 1 is off.
    PLTLOC0(StartupTables{}, frames, fixture("series-one-item-per-line.plt"), 1.5, 2, 0, lon, lat, dist);
    EXPECT_EQ(dist, 0);
}

// The case names read the values this way: for a periodic term, a phase in degrees, then an
// amplitude in arc seconds, with more values multiplying powers of T; for MEAN, g, c, t1, t2 and
// t3.
TEST(PLTLOC0, TermKinds) {
    struct Case {
        const char* name;
        std::string longitude;
        double d, lonDegrees;
    };
    const Case cases[] = {
        {"periodic term, phase 0", term("#", {0, 3600, 0, 0, 0}), 1.5, 1},
        {"periodic term, phase 180: series longitude 359", term("#1", {180, 3600, 0, 0, 0}), 1.5, -1},
        {"periodic amplitude in T", term("# a", {0, 0, 1800, 0, 0}), 1.5 + 36525, 0.5},
        {"MEAN: g = 1, t1 = 36 at T = 1", term("MEAN", {1, 0, 36, 0, 0}), 1.5 + 36525, 3636 / 3600.0},
        {"MEAN: c, t2 and t3 at T = 2", term("MEAN", {0, 7, 0, 100, 10}), 1.5 + 2 * 36525,
         (7 + 400 + 80) / 3600.0},
        {"mean: m3 acts on 100 T, in degrees", term("mean", {0}, {{3, 1}}), 1.5 + 365.25, 1},
        {"mean: c in arc seconds", zeroTerm("mean", 1800), 1.5, 0.5},
        {"a label standing with numbers swallows them",
         "mean " + std::string(63, '1') + "\r\n" + zeroTerm("mean", 7200), 1.5, 2},
        {"stray numbers and words are skipped", "12.5\r\nword\r\n3, 4\r\n" + zeroTerm("mean", 3600), 1.5, 1},
        {"keywords match whole items, case included", zeroTerm("Mean", 3600) + zeroTerm("mean", 3600), 1.5,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The latitude section is empty and the distance is the default 1, so only the longitude
        // varies.
        const Location at = locate(seriesText(c.longitude), c.d);
        // Each expected value is traced from its sums; for example, the second MEAN case gives 7 +
        // 100·2² + 10·2³ = 487 arc seconds.
        EXPECT_NEAR(at.lon, c.lonDegrees * degree, 1e-13);
        EXPECT_NEAR(at.lat, 0, 1e-15);
        EXPECT_NEAR(at.dist, 1, 1e-15);
    }
}

// The same text with every carriage return stripped must parse to the identical position.
TEST(PLTLOC0, LineEndsOfEitherKind) {
    std::string crlf = seriesText(term("#", {0, 3600, 0, 0, 0}), zeroTerm("mean", 7200));
    std::string lf;
    for (char c : crlf)
        if (c != '\r') lf += c;
    const Location a = locate(crlf), b = locate(lf);
    EXPECT_EQ(a.lon, b.lon);
    EXPECT_EQ(a.lat, b.lat);
    // The latitude term of 7200 arc seconds is 2 degrees.
    EXPECT_NEAR(b.lat, 2 * degree, 1e-14);
}

TEST(PLTLOC0, LatitudeIsNotReduced) {
    // A sum of -30 degrees comes back as -30 degrees, not folded into 0..360 the way longitude is.
    const Location at = locate(seriesText(zeroTerm("mean", 0), zeroTerm("mean", -3600 * 30)));
    EXPECT_NEAR(at.lat, -30 * degree, 1e-14);
}

// Only the exact header "dist-exp" makes the distance 10^(sum / divisor); any other header gives
// sum / divisor.
TEST(PLTLOC0, DistanceForms) {
    struct Case {
        const char* header;
        double sum, divisor, distance;
    };
    const Case cases[] = {
        {"dist-exp", 0, 1, 1}, {"dist-exp", 4, 2, 100}, {"dist", 4, 2, 2},
        {"distance", 4, 2, 2}, {"dist-expo", 4, 2, 2},  {"dist-exp", -6, 3, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string distance =
            std::string(c.header) + ", " + std::to_string(c.divisor) + "\r\n" + zeroTerm("mean", c.sum);
        EXPECT_NEAR(locate(seriesText("", "", distance)).dist, c.distance, 1e-14);
    }
}

TEST(PLTLOC0, NodeBlocksTurnInclinationThenNode) {
    const std::string zeros7 = "0 0 0 0 0 0 0\r\n";
    // 324000 arc seconds are 90 degrees; the first number of a seven-number line is the constant,
    // and the second multiplies T.
    const std::string quarter = "324000 0 0 0 0 0 0\r\n"; // 90 degrees
    struct Case {
        const char* name;
        double lonDegrees;
        std::string nodes;
        DirectionVector expected;
    };
    const Case cases[] = {
        {"all zero", 30, "ascending-node\r\n" + zeros7 + "incl\r\n" + zeros7, unitVector(30 * degree, 0)},
        {"inclination 90", 90, "ascending-node\r\n" + zeros7 + "incl\r\n" + quarter, {0, 0, 1}},
        {"node 90", 0, "ascending-node\r\n" + quarter + "incl\r\n" + zeros7, {0, 1, 0}},
        {"two blocks apply in turn",
         0,
         "ascending-node\r\n" + quarter + "incl\r\n" + zeros7 + "another\r\n" + quarter + "incl\r\n" + zeros7,
         {-1, 0, 0}},
        {"node in T", 0, "ascending-node\r\n0 324000 0 0 0 0 0\r\nincl\r\n" + zeros7, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeriesFile series = parseSeriesText(seriesText(zeroTerm("mean", c.lonDegrees * 3600), "",
                                                             "dist, 1\r\n" + zeroTerm("mean", 1), c.nodes),
                                                  "nodes.plt");
        SeriesArguments v{};
        // T = 1 only for the case that puts its node angle in the T column; every other case runs
        // at T = 0.
        v[0] = std::string(c.name) == "node in T" ? 1 : 0;
        expectVectorNear(seriesPosition(series, v), c.expected, 1e-14);
    }
}

TEST(PLTLOC0, FramesAndAberration) {
    const std::string text = seriesText(zeroTerm("mean", 3600 * 40), zeroTerm("mean", 3600 * 10));
    SeriesFrames frames;
    frames.j2000EclipticToTrueEcliptic = R3(0.1); // turns the frame: longitudes drop by 0.1
    frames.annualAberrationEcliptic = {-2e-5, 9e-5, 0};
    const Location plain = locate(text, 1.5, 0, 0, frames);
    EXPECT_NEAR(plain.lon, 40 * degree - 0.1, 1e-14);
    EXPECT_NEAR(plain.lat, 10 * degree, 1e-14);

    const Location apparent = locate(text, 1.5, 0, 1, frames);
    // The aberration is added to the unit direction after the frame rotation; it is not applied to
    // the scaled position.
    const DirectionVector u = rotate(R3(0.1), unitVector(40 * degree, 10 * degree));
    double lon, lat, r;
    ZENITH(u[0] - 2e-5, u[1] + 9e-5, u[2], lon, lat, r);
    EXPECT_NEAR(apparent.lon, lon, 1e-15);
    EXPECT_NEAR(apparent.lat, lat, 1e-15);
    // Aberration changes only the direction; the distance stays as it was.
    EXPECT_EQ(apparent.dist, plain.dist); // the distance keeps its value
}

TEST(SeriesFile, ParsesToAValue) {
    const SeriesFile series =
        parseSeriesText(seriesText(term("#p", {1, 2, 3, 4, 5}, {{4, 2}}) + term("MEAN", {6, 7, 8, 9, 10}),
                                   zeroTerm("mean", 11), "dist-exp, 4\r\n" + zeroTerm("mean", 12),
                                   "ascending-node\r\n1 2 3 4 5 6 7\r\nincl\r\n7 6 5 4 3 2 1\r\n"),
                        "value.plt");
    ASSERT_EQ(series.longitude.terms.size(), 2u);
    EXPECT_EQ(series.longitude.terms[0].kind, SeriesTerm::Kind::periodic);
    EXPECT_EQ(series.longitude.terms[0].multipliers[1], 2);
    EXPECT_EQ(series.longitude.terms[0].values, (std::array<double, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(series.longitude.terms[1].kind, SeriesTerm::Kind::MEAN);
    EXPECT_EQ(series.latitude.terms.at(0).values[0], 11);
    // A "dist-exp" header is stored as a flag beside the divisor, not as a different section.
    EXPECT_TRUE(series.logarithmicDistance);
    EXPECT_EQ(series.divisor, 4);
    EXPECT_EQ(series.distance.terms.at(0).values[0], 12);
    ASSERT_EQ(series.nodeBlocks.size(), 1u);
    // Index 6 is the seventh number on each node line, which is 7 for the node and 1 for the
    // inclination.
    EXPECT_EQ(series.nodeBlocks[0].node[6], 7);
    EXPECT_EQ(series.nodeBlocks[0].inclination[6], 1);
}

TEST(SeriesFile, FaultsAreDataFileErrors) {
    struct Case {
        const char* fixture;
        int line;
    };
    const Case cases[] = {
        {"series-truncated.plt", 4},    // ends inside a term
        {"series-missing-end.plt", 7},  // no "end" after the node block
        {"series-zero-divisor.plt", 4}, // the divisor's own line
        {"series-text-in-term.plt", 3}, // "zero" where a multiplier belongs
        {"no-such-series.plt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        try {
            double lon, lat, dist;
            PLTLOC0(StartupTables{}, {}, fixture(c.fixture), 1.5, 0, 0, lon, lat, dist);
            FAIL() << "no error";
        } catch (const DataFileError& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_EQ(error.file().filename(), c.fixture);
        }
    }
}

// Truncated and garbled series files are refused with DataFileError and nothing else.
TEST(SeriesFile, FuzzedFilesOnlyEverThrowDataFileError) {
    // The source covers every section kind, two node blocks and a stray label, so truncation and
    // substitution can hit each parsing path.
    const std::string source =
        seriesText(term("#p", {1, 2, 3, 4, 5}, {{4, 2}}) + "label\r\n" + term("MEAN", {6, 7, 8, 9, 10}),
                   zeroTerm("mean", 11), "dist-exp, 4\r\n" + zeroTerm("mean", 12),
                   "ascending-node\r\n1 2 3 4 5 6 7\r\nincl\r\n7 6 5 4 3 2 1\r\nnext\r\n1 2 3 4 5 6 "
                   "7\r\ni\r\n1 2 3 4 5 6 7\r\n");
    // sizeof alphabet - 1 below leaves out the terminating NUL, so only printable items are
    // substituted.
    const char alphabet[] = " ,:\r\n\"#-+.e0123456789xMEANmeandistlatitude";
    // A fixed seed keeps the 2000 mutations the same on every run.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string text = source;
        // Half the rounds cut the text at a random length, anywhere from empty to whole.
        if (random() % 2) text.resize(random() % (text.size() + 1));
        for (int k = random() % 5; k > 0 && !text.empty(); --k)
            text[random() % text.size()] = alphabet[random() % (sizeof alphabet - 1)];
        try {
            double lon, lat, dist;
            locateFromSeries(StartupTables{}, {}, parseSeriesText(text, "fuzz.plt"), 1.5, 1, 1, lon, lat,
                             dist);
            // The same garbled text is also fed to the nutation parser; any exception other than
            // DataFileError escapes the catch and fails the test.
            parseNutationText(text, "fuzz.txt");
        } catch (const DataFileError&) {
        }
    }
}

// The shipped Moon moves between two instants of a span by no more than seriesMotion allows.
// Through months at dates from 1000 to 3000 the bound keeps close to the Moon's own speed, for
// the track's culling to pass over as much as it may; far from J2000, out to the ends of the year
// field, the polynomial rows turn past 360 degrees within a day and the sums round coarsely, and
// the bound still holds, spans of a few seconds to a day.
TEST(SeriesMotion, TheShippedMoonKeepsWithinItsBound) {
    const std::filesystem::path data = NIVORA_DATA_DIR;
    const StartupTables tables = loadStartupTables(data);
    const SeriesFile moon = parseSeriesFile(data / "prmmon2.plt");
    const auto place = [&](double dayNumber) {
        SeriesArguments v;
        // The constants are left out, so the positions come from the T terms of each row.
        PLTPARAM2(tables, dayNumber, 0, v);
        return seriesPosition(moon, v);
    };
    const auto apart = [](const DirectionVector& a, const DirectionVector& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };

    // 2800 steps of 0.01 day cover 28 days, about one lunar month.
    constexpr double step = 0.01;
    double fastest = 0, widest = 0;
    for (int window = 0; window < 40; ++window) {
        // Day numbers from J2000, 50 years and a few days apart.
        const double first = -365250 + window * (50 * 365.25 + 3.7);
        const SeriesMotion motion = seriesMotion(tables, moon, first, first + 2800 * step);
        DirectionVector last = place(first);
        for (int i = 1; i <= 2800; ++i) {
            const DirectionVector next = place(first + i * step);
            const double moved = apart(next, last);
            // Each step must move no farther than perDay times the step plus the fixed slack
            // beyond.
            ASSERT_LE(moved, motion.perDay * step + motion.beyond) << "day number " << first + i * step;
            fastest = std::max(fastest, moved / step);
            last = next;
        }
        widest = std::max(widest, motion.perDay);
        EXPECT_LT(motion.beyond, 0.01) << "day number " << first;   // kilometres: ten metres
    }
    // Keeps the bound tight: the widest perDay of any window must stay below 1.5 times the fastest
    // speed actually measured.
    EXPECT_LT(widest, 1.5 * fastest);

    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const double years : {-16777216.0, -1E7, -3E6, -1E6, -1E5, -2E4, 2E4, 1E5, 1E6, 3E6, 1E7, 16777216.0})
        for (const double span : {1E-4, 1E-2, 1.0}) {
            SCOPED_TRACE(testing::Message() << "year " << 2000 + years << ", spans of " << span << " day");
            for (int round = 0; round < 20; ++round) {
                // Starts at a random moment within the chosen year, counted in 365.25-day years
                // from d = 1.5.
                const double first = 1.5 + years * 365.25 + unit(random) * 365.25;
                const SeriesMotion motion = seriesMotion(tables, moon, first, first + span);
                ASSERT_TRUE(std::isfinite(motion.perDay) && std::isfinite(motion.beyond));
                for (int pair = 0; pair < 10; ++pair) {
                    // Both instants fall inside the span given to seriesMotion, and they may come
                    // in either order, hence the fabs.
                    const double a = first + unit(random) * span, b = first + unit(random) * span;
                    ASSERT_LE(apart(place(a), place(b)), motion.perDay * std::fabs(a - b) + motion.beyond)
                        << "day numbers " << a << ", " << b;
                }
            }
        }
}
