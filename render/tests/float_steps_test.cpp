#include "render/float_steps.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

using namespace nivora;

namespace {

// The loop the skip stands for: one add at a time.
long stepOneByOne(float& t, float step, double bound, long most)
{
    long taken = 0;
    while (taken < most) {
        const float next = t + step;
        if (next == t || !(double(next) < bound))
            break;
        t = next;
        ++taken;
    }
    return taken;
}

} // namespace

// The skipped loop comes to the value stepping one at a time comes to, to the bit: across
// binades, with steps that round to ties (half a unit of the sum's last place, either parity),
// steps too small to move the value, and bounds and counts that stop it anywhere.
TEST(FloatSteps, SkippingComesWhereSteppingComes)
{
    struct Case {
        float start, step;
        double bound;
        long most;
    };
    const Case cases[] = {
        {0.5f, 0.1f, 21600, 200000},
        {1.0f, 1.0f / 3, 5400, 200000},
        {3.0f, 0.75f, 1E9, 1 << 24},              // ties from the binade of 2 up
        {1.0f, 1.5f, 1E9, 1 << 24},
        {5.0f, std::ldexp(1.0f, -21), 21600, 200000},
        {8.0f, std::ldexp(3.0f, -22), 16, 1 << 24}, // a tie at the last place from the start
        {1E-30f, 1E-30f, 21600, 200000},
        {21599.0f, 0.001f, double(std::nextafter(21600.0f, 1E9f)), 200000},
        {2.0f, 1E-8f, 3, 200000},                   // never moves
        {0.25f, 0.125f, 0.3, 200000},               // stops at once
        {0.5f, 0.1f, 21600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.step << " below " << c.bound << ", at most " << c.most);
        float skipped = c.start, stepped = c.start;
        EXPECT_EQ(skipFloatSteps(skipped, c.step, c.bound, c.most), stepOneByOne(stepped, c.step, c.bound, c.most));
        EXPECT_EQ(skipped, stepped);
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> digits(1, 2);
    std::uniform_int_distribution<int> exponent(-30, 10), count(0, 300000);
    for (int i = 0; i < 300; ++i) {
        const float start = std::ldexp(digits(random), exponent(random));
        // Steps of few digits meet ties; the others round either way.
        float step = std::ldexp(digits(random), exponent(random) - 10);
        if (i % 2)
            step = std::ldexp(std::round(digits(random) * 8) / 8, exponent(random) - 10);
        const double bound = double(start) * (1 + std::ldexp(digits(random), exponent(random) % 12));
        const long most = count(random);
        SCOPED_TRACE(testing::Message() << start << " + " << step << " below " << bound << ", at most " << most);
        float skipped = start, stepped = start;
        EXPECT_EQ(skipFloatSteps(skipped, step, bound, most), stepOneByOne(stepped, step, bound, most));
        EXPECT_EQ(skipped, stepped);
    }
}
