#include "render/earth_bound.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nivora {
namespace {

// A piece's dots lie within the stray of where along() puts them on its chord, wherever the
// piece bends evenly: a parabola, a straight line walked at a changing speed, an arc of a circle;
// its middle halfway or off it. Its ends are exact.
TEST(LinePiece, EveryDotLiesWithinItsStrayOfTheChord)
{
    struct Case {
        const char* name;
        Spot (*at)(double t);
        double middle;
    };
    const Case cases[] = {
        {"parabola", [](double t) { return Spot{40 * t, 3 * t * t}; }, 0.5},
        {"parabola, its middle off halfway", [](double t) { return Spot{40 * t, 3 * t * t}; }, 0.4},
        {"a line at a changing speed", [](double t) { return Spot{30 * t + 5 * t * t, -10 * t - t * t}; }, 0.5},
        {"a quarter of a circle",
         [](double t) { return Spot{20 * std::cos(t * 1.5707963), 20 * std::sin(t * 1.5707963)}; }, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Spot p[3] = {c.at(0), c.at(c.middle), c.at(1)};
        const double none[3] = {0, 0, 0};
        const LinePiece piece(p, none, none, c.middle);
        EXPECT_GT(piece.bendPixels, 0.1);
        for (int k = 0; k <= 100; ++k) {
            const double t = k / 100.0;
            double stray = -1;
            const Spot guess = piece.along(t, stray);
            const Spot dot = c.at(t);
            EXPECT_LE(std::hypot(dot.x - guess.x, dot.y - guess.y), stray + 1E-12) << "at " << t;
        }
        for (const double t : {0.0, 1.0}) {
            double stray = -1;
            const Spot guess = piece.along(t, stray);
            EXPECT_EQ(stray, 0);
            EXPECT_NEAR(guess.x, c.at(t).x, 1E-12);
            EXPECT_NEAR(guess.y, c.at(t).y, 1E-12);
        }
    }
}

// A run's dots lie within the stray of where the parabola through its ends and middle puts
// them, wherever it bends evenly: a parabola and a line at a changing speed, which it meets
// exactly; an arc of a circle and a cubic, which it misses between its places; its middle
// halfway or off it. The rate it tells is the steepest of the run's own wherever it meets it.
TEST(RunCurve, EveryDotLiesWithinItsStrayOfTheParabola)
{
    struct Case {
        const char* name;
        Spot (*at)(double t);
        double middle;
        bool exact;
    };
    const Case cases[] = {
        {"parabola", [](double t) { return Spot{40 * t, 3 * t * t}; }, 0.5, true},
        {"a line at a changing speed, its middle off halfway",
         [](double t) { return Spot{30 * t + 5 * t * t, -10 * t - t * t}; }, 0.45, true},
        {"a quarter of a circle",
         [](double t) { return Spot{20 * std::cos(t * 1.5707963), 20 * std::sin(t * 1.5707963)}; }, 0.5, false},
        {"half a circle, its middle off halfway",
         [](double t) { return Spot{200 * std::cos(t * 3.1415926), 200 * std::sin(t * 3.1415926)}; }, 0.48, false},
        {"a cubic", [](double t) { return Spot{50 * t, 8 * t * t * t - 3 * t}; }, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Spot p[3] = {c.at(0), c.at(c.middle), c.at(1)};
        const double at[2] = {c.middle / 2, (1 + c.middle) / 2};
        const Spot checks[2] = {c.at(at[0]), c.at(at[1])};
        const RunCurve curve(p, c.middle, checks, at);
        if (c.exact) {
            EXPECT_LT(curve.strayPixels, 1E-12);
        } else {
            EXPECT_GT(curve.strayPixels, 1E-3);
        }
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            const Spot guess = curve.place(t), dot = c.at(t);
            EXPECT_LE(std::hypot(dot.x - guess.x, dot.y - guess.y), curve.strayPixels + 1E-12) << "at " << t;
            if (c.exact && k < 200) {
                const Spot next = c.at(t + 1 / 200.0);
                EXPECT_LE(std::hypot(next.x - dot.x, next.y - dot.y) * 200, curve.steepest() + 1E-9) << "at " << t;
            }
        }
    }
}

} // namespace
} // namespace nivora
