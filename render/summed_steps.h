// The sums that a loop `e += step` holds, found without making its additions.
#pragma once

#include <vector>

namespace nivora {

// The sums 0 + step + step + ... of a double, each addition rounded to nearest as the machine
// rounds it. Within a binade every addition rounds the step to the same whole number of units in
// the last place, so there the sums rise evenly: they are kept as a few such even runs, and the
// n-th sum is read from its run, bit for bit what n additions give. Close up an Earth line's 3'
// segment is stepped through millions of millions of such sums, a few of them in the picture.
class SummedSteps {
public:
    // The sums of `step` up to the last one at most `limit`. A step that is not positive and
    // finite, or beyond `limit`, has none.
    void reset(double step, double limit);
    // How many sums lie at most `limit`: sum(1) ... sum(count()). Where the step falls under half
    // a unit in the last place of a sum below `limit`, the additions stop changing it and every
    // later sum repeats it: the count ends at the first such sum.
    long count() const { return count_; }
    // The sum of n steps, 0 <= n <= count().
    double sum(long n) const;

private:
    // sum(first + j) = value + j rise, exactly, up to the next run's first.
    struct Run {
        long first;
        double value, rise;
    };
    std::vector<Run> runs_;
    long count_ = 0;
};

} // namespace nivora
