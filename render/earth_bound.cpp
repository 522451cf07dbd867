#include "render/earth_bound.h"

#include <algorithm>
#include <cmath>

#include "astro/constants.h"

namespace nivora {

bool squareMeetsHull(double x, double y, double h, const Spot (&p)[4])
{
    for (int s = 0; s < 4; ++s)
        for (int t = s + 1; t < 4; ++t) {
            const double nx = p[s].y - p[t].y, ny = p[t].x - p[s].x;
            if (nx == 0 && ny == 0)
                continue;
            double low = HUGE_VAL, high = -HUGE_VAL;
            for (const Spot& q : p) {
                low = std::min(low, q.x * nx + q.y * ny);
                high = std::max(high, q.x * nx + q.y * ny);
            }
            const double c = x * nx + y * ny, r = h * (std::fabs(nx) + std::fabs(ny));
            if (c + r < low || c - r > high)
                return false;
        }
    return true;
}

LinePiece::LinePiece(const Spot (&p)[3], const double (&lons)[3], const double (&sines)[3], double middle)
{
    const double m = middle;
    const auto second = [&](double p0, double p1, double p2) {
        return std::fabs((1 - m) * p0 + m * p2 - p1) / (2 * m * (1 - m));
    };
    for (int e = 0; e < 3; ++e)
        at[e] = p[e], lon[e] = lons[e], sine[e] = sines[e];
    const double bx = second(p[0].x, p[1].x, p[2].x), by = second(p[0].y, p[1].y, p[2].y);
    bendPixels = std::sqrt(bx * bx + by * by);
    bendLon = second(lons[0], lons[1], lons[2]) + 1E-12;
    bendSine = second(sines[0], sines[1], sines[2]) + 1E-12;
}

void mollweideBounds(double sine0, double sine1, double lon0, double lon1, const ProjectionSetup& setup,
                     const BoxCentres& boxes, int box, double roundingPixels, BoxSketch& out)
{
    const double Y0 = mollweideOrdinate(sine0, setup), Y1 = mollweideOrdinate(sine1, setup);
    // Beyond the chart plane's stand-ins nothing is told.
    if (!(std::fabs(Y0) < poleImageValue && std::fabs(Y1) < poleImageValue))
        return;
    const double S = double(setup.chartScale), y = boxes.y;
    const Spot low{0, y - Y0}, high{0, y - Y1};
    const double thetaSine0 = 2 * Y0 / S, thetaSine1 = 2 * Y1 / S;
    const auto cosine = [](double sine) { return std::sqrt(std::max(0.0, (1 - sine) * (1 + sine))); };
    const double most = thetaSine0 <= 0 && thetaSine1 >= 0 ? 1 : std::max(cosine(thetaSine0), cosine(thetaSine1));
    const double least = std::min(cosine(thetaSine0), cosine(thetaSine1));
    const double x = boxes.x1 + box * boxes.secondBoxOffset;
    double left = HUGE_VAL, right = -HUGE_VAL;
    for (const double k : {least, most})
        for (const double l : {lon0, lon1}) {
            left = std::min(left, x + k * l / pi * S);
            right = std::max(right, x + k * l / pi * S);
        }
    out.bounded = true;
    out.hull[0] = {left, high.y}, out.hull[1] = {right, high.y}, out.hull[2] = {right, low.y}, out.hull[3] = {left, low.y};
    // The cosine taken back from Y near the poles, where it keeps few digits.
    out.marginPixels = roundingPixels + S * 1E-7;
}

} // namespace nivora
