/*
 * Bounds where the dots of a piece of the Earth lines can land in a box's bitmap, as a convex hull
 * of four places widened by a margin in pixels. squareMeetsHull tests a pixel's square against
 * such a hull by separating axes. LinePiece bounds a piece by the chord between its ends plus a
 * bend margin from a second difference. RunCurve instead fits a parabola and takes its margin from
 * misses at two extra points. placeRectangle turns a chart-plane rectangle into a box's hull, and
 * mollweideBounds feeds it the projection's rectangle.
 */
#include "render/earth_bound.h"

#include <algorithm>
#include <cmath>

#include "astro/constants.h"

namespace nivora {

bool squareMeetsHull(double x, double y, double h, const Spot (&p)[4])
{
    for (int s = 0; s < 4; ++s)
        for (int t = s + 1; t < 4; ++t) {
            // Normal to the line through points s and t: testing every pair covers the hull's
            // edges whatever order the four points come in.
            const double nx = p[s].y - p[t].y, ny = p[t].x - p[s].x;
            // Coincident points give no axis.
            if (nx == 0 && ny == 0)
                continue;
            double low = HUGE_VAL, high = -HUGE_VAL;
            for (const Spot& q : p) {
                low = std::min(low, q.x * nx + q.y * ny);
                high = std::max(high, q.x * nx + q.y * ny);
            }
            // The square's shadow on the axis: centre c, half extent h(|nx| + |ny|), e.g. 0.5 on
            // the axis (1, 0) when h is 0.5.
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
        // For m = 0.5 this is |p0 - 2 p1 + p2|, the even split's form.
        return std::fabs((1 - m) * p0 + m * p2 - p1) / (2 * m * (1 - m));
    };
    for (int e = 0; e < 3; ++e)
        at[e] = p[e], lon[e] = lons[e], sine[e] = sines[e];
    const double bx = second(p[0].x, p[1].x, p[2].x), by = second(p[0].y, p[1].y, p[2].y);
    bendPixels = std::sqrt(bx * bx + by * by);
    // The tiny addition keeps the bend above zero even for a straight piece.
    bendLon = second(lons[0], lons[1], lons[2]) + 1E-12;
    bendSine = second(sines[0], sines[1], sines[2]) + 1E-12;
}

RunCurve::RunCurve(const Spot (&p)[3], double m, const Spot (&checks)[2], const double (&at)[2]) : middle(m)
{
    // Newton's form through t = 0, middle and 1.
    const Spot toMiddle{(p[1].x - p[0].x) / m, (p[1].y - p[0].y) / m};
    const Spot fromMiddle{(p[2].x - p[1].x) / (1 - m), (p[2].y - p[1].y) / (1 - m)};
    // place(m) gives p[1] and place(1) gives p0 + m toMiddle + (1 - m) fromMiddle = p[2].
    start = p[0], slope = toMiddle, bend = {fromMiddle.x - toMiddle.x, fromMiddle.y - toMiddle.y};
    double miss = 0;
    for (int e = 0; e < 2; ++e) {
        const Spot q = place(at[e]);
        miss = std::max(miss, std::hypot(q.x - checks[e].x, q.y - checks[e].y));
    }
    strayPixels = 2 * miss;
}

double RunCurve::steepest() const
{
    const auto rate = [&](double t) {
        // The derivative of place(t), linear in t.
        return std::hypot(slope.x + (2 * t - middle) * bend.x, slope.y + (2 * t - middle) * bend.y);
    };
    return std::max(rate(0), rate(1));
}

std::pair<Spot, Spot> RunCurve::bounds() const
{
    // Each coordinate start + t (slope - middle bend) + t^2 bend turns where its rate is 0.
    const auto span = [&](double start, double slope, double bend) {
        const double end = start + slope + (1 - middle) * bend;
        double low = std::min(start, end), high = std::max(start, end);
        // Where the rate is zero; a zero bend gives an infinite or NaN turn, which the range test
        // rejects.
        const double turn = (middle * bend - slope) / (2 * bend);
        if (turn > 0 && turn < 1) {
            const double at = start + turn * (slope + (turn - middle) * bend);
            low = std::min(low, at), high = std::max(high, at);
        }
        return std::pair{low, high};
    };
    const auto [x0, x1] = span(start.x, slope.x, bend.x);
    const auto [y0, y1] = span(start.y, slope.y, bend.y);
    return {Spot{x0, y0}, Spot{x1, y1}};
}

void placeRectangle(const std::optional<PlaneRectangle>& r, const BoxCentres& boxes, int box, double roundingPixels,
                    BoxSketch& out)
{
    if (!r)
        return;
    const double x = boxes.x1 + box * boxes.secondBoxOffset;
    // Bitmap rows grow downward, so Y is subtracted from the box's y and Y0 gives the lower edge.
    const double left = x + r->X0, right = x + r->X1, low = boxes.y - r->Y0, high = boxes.y - r->Y1;
    out.bounded = true;
    out.hull[0] = {left, high}, out.hull[1] = {right, high}, out.hull[2] = {right, low}, out.hull[3] = {left, low};
    // The rectangle's own slack widens the margin beside the rounding.
    out.marginPixels = roundingPixels + r->slack;
}

void mollweideBounds(double sine0, double sine1, double lon0, double lon1, const Projection& projection,
                     const BoxCentres& boxes, int box, double roundingPixels, BoxSketch& out)
{
    // A nothing rectangle leaves `out` untouched.
    placeRectangle(projection.mollweideRectangle(sine0, sine1, lon0, lon1), boxes, box, roundingPixels, out);
}

} // namespace nivora
