#include "render/summed_steps.h"

#include <algorithm>
#include <cmath>

namespace nivora {

void SummedSteps::reset(double step, double limit)
{
    runs_.clear();
    count_ = 0;
    if (!(step > 0) || !std::isfinite(step) || !(step <= limit))
        return;
    long n = 1;
    double e = step;   // sum(n), at most the limit
    for (;;) {
        // e lies in the binade [top / 2, top), whose sums are whole multiples of `unit`: m of
        // them. The step is r units, and e + step rounds to e + d units while it stays below
        // top; on a tie to the even of m + q and m + q + 1, which from an even m is m + d.
        const int p = std::ilogb(e);
        const double unit = std::ldexp(1.0, std::max(p - 52, -1074));
        const double top = std::ldexp(1.0, p + 1);
        const double r = step / unit, q = std::floor(r), frac = r - q;
        const bool oddTie = frac == 0.5 && std::fmod(e / unit, 2.0) != 0;
        if (!oddTie && std::isfinite(top)) {
            const double d = frac < 0.5 ? q : frac > 0.5 ? q + 1 : q + std::fmod(q, 2.0);
            if (d == 0) {
                // The additions no longer change the sum.
                runs_.push_back({n, e, 0});
                count_ = n;
                return;
            }
            // The additions from e + k d units that stay below top: k d + r < g.
            const double g = (top - e) / unit;
            const double steps = g - q - 1 >= 0 ? std::floor((g - q - 1) / d) + 1 : 0;
            if (steps > 0) {
                const double rise = d * unit;
                runs_.push_back({n, e, rise});
                // The first of these sums past the limit, if one is.
                double j = std::clamp(std::floor((limit - e) / rise) + 1, 1.0, steps + 1);
                while (j > 1 && e + (j - 1) * rise > limit)
                    --j;
                while (j <= steps && e + j * rise <= limit)
                    ++j;
                if (j <= steps) {
                    count_ = n + long(j) - 1;
                    return;
                }
                n += long(steps);
                e += steps * rise;
                continue;
            }
        }
        // One addition as the machine makes it: onto a tie from an odd m, or out of the binade.
        runs_.push_back({n, e, 0});
        const double next = e + step;
        if (next > limit || next == e) {
            count_ = n;
            return;
        }
        e = next;
        ++n;
    }
}

double SummedSteps::sum(long n) const
{
    if (n <= 0 || runs_.empty())
        return 0;
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), n, [](long k, const Run& r) { return k < r.first; });
    const Run& r = *(after - 1);
    return r.value + double(n - r.first) * r.rise;
}

} // namespace nivora
