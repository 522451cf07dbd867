// Loops whose variable is a float stepped by a float add the step one at a time; a loop that
// passes over many of its values needs the value it would have come to, to the bit.
#pragma once

#include <algorithm>
#include <cmath>

namespace nivora {

// Takes the steps t = t + step (in single precision, step > 0) a loop would, as long as the
// next value moves, lies below `bound` and at most `most` are taken; returns how many. Within a
// binade the rounded increment stays the same once two in a row agree (the ties keep their
// parity from then on), so such runs are taken at once.
inline long skipFloatSteps(float& t, float step, double bound, long most)
{
    long taken = 0;
    double lastIncrement = -1;
    int lastExponent = 0;
    while (taken < most) {
        const float next = t + step;
        if (next == t || !(double(next) < bound))
            break;
        int before, after;
        std::frexp(t, &before);
        std::frexp(next, &after);
        const double increment = double(next) - double(t);
        t = next;
        ++taken;
        if (increment == lastIncrement && before == after && lastExponent == before) {
            // Two steps short of the binade's top or the bound, where the rounding may change.
            const double top = std::ldexp(1.0, after);
            const double room = std::min(top, bound) - double(t);
            const double run = std::floor(room / increment) - 2;
            if (run > 0) {
                const long jump = long(std::min(run, double(most - taken)));
                t = float(double(t) + double(jump) * increment);
                taken += jump;
            }
        }
        lastIncrement = increment;
        lastExponent = before;
    }
    return taken;
}

} // namespace nivora
