#include "render/summed_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace nivora {
namespace {

// Every sum, and where they stop, as the loop `e += step` makes them.
TEST(SummedSteps, EverySumIsTheLoopsToTheBit)
{
    struct Case {
        const char* name;
        double step, limit;
    };
    const Case cases[] = {
        {"a dot every 1.5 pixels of a 7-pixel segment", 3 / 7.0 * 1.5, 3},
        {"dotted, 4.3 pixels apart", 3 / 13.7 * (1.5 + double(2.8f)), 3},
        {"a tenth, rounded at every addition", 0.1, 3},
        {"a sum that lands on the limit", 0.5, 3},
        {"an even number of units and a half", std::ldexp(double((1L << 31) + 1), -53), 3},
        {"an odd number of units and a half", std::ldexp(double((1L << 31) + 3), -53), 3},
        {"a third of a power of two", std::ldexp(1 / 3.0, -18), 3},
        {"a million pixels long", 3 / 1E6 * 1.5, 3},
        {"the limit itself", 3, 3},
    };
    SummedSteps steps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.reset(c.step, c.limit);
        double e = 0;
        long n = 0;
        for (; n < 50'000'000; ++n) {
            const double next = e + c.step;
            if (next > c.limit)
                break;
            e = next;
            if (steps.sum(n + 1) != e) {
                ADD_FAILURE() << "sum " << n + 1 << ": " << steps.sum(n + 1) << " for " << e;
                break;
            }
        }
        EXPECT_EQ(steps.count(), n);
    }
}

// Far along, where no loop goes: each sum is the last plus the step, and the count ends at the
// first sum past the limit or at the first the step no longer changes.
TEST(SummedSteps, FarSumsFollowFromTheirNeighbours)
{
    struct Case {
        const char* name;
        double step, limit;
        bool stops;   // the additions stop changing the sum before the limit
    };
    const Case cases[] = {
        {"a segment 1E13 pixels long", 3 / 1E13 * 1.5, 3, false},
        {"a segment 1E15 pixels long, a few units a step", 3 / 1E15 * 1.5, 3, false},
        {"a step under half a unit of the last sums", 1E-17, 3, true},
        {"whole numbers to where the doubles run out of them", 1, 1E300, true},
        {"halfway between two units from 2 on", std::ldexp(5.0, -52), 3, false},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Steps of a few units of the last sums: each binade ends on a step of its own.
    std::mt19937_64 random(20240514);
    for (int k = 0; k < 20; ++k)
        all.push_back({"a few units a step", std::uniform_real_distribution<double>(3E-16, 3E-15)(random), 3, false});
    SummedSteps steps;
    for (const Case& c : all) {
        SCOPED_TRACE(testing::Message() << c.name << ' ' << c.step);
        steps.reset(c.step, c.limit);
        const long count = steps.count();
        ASSERT_GT(count, 1000);
        std::vector<long> at;
        for (long n = 1; n < 1000; ++n)
            at.push_back(n);
        // Where the sums cross into each binade, and anywhere between.
        for (double power = std::ldexp(1.0, std::ilogb(c.step) + 1); power / c.step < double(count); power *= 2)
            for (long k = -2; k <= 2; ++k)
                at.push_back(long(power / c.step) + k);
        for (int k = 0; k < 2000; ++k)
            at.push_back(std::uniform_int_distribution<long>(1, count - 1)(random));
        for (const long n : at) {
            if (n < 1 || n >= count)
                continue;
            if (steps.sum(n) + c.step != steps.sum(n + 1)) {
                ADD_FAILURE() << "sum " << n + 1 << " of " << count;
                break;
            }
        }
        const double last = steps.sum(count);
        EXPECT_LE(last, c.limit);
        if (c.stops)
            EXPECT_EQ(last + c.step, last);
        else
            EXPECT_GT(last + c.step, c.limit);
    }
}

TEST(SummedSteps, StepsWithoutSums)
{
    SummedSteps steps;
    for (const double step : {0.0, -1.0, 4.0, HUGE_VAL, std::nan("")}) {
        SCOPED_TRACE(step);
        steps.reset(step, 3);
        EXPECT_EQ(steps.count(), 0);
        EXPECT_EQ(steps.sum(0), 0);
    }
}

} // namespace
} // namespace nivora
