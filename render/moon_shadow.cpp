/*
 * Draws the Earth's shadow, the antisolar cross and the Moon with its panel readout. drawAntisolar
 * picks by display mode: mode 11 goes to drawShadow. drawShadow looks up the Sun's place, gets the
 * umbra and penumbra radii from shadowRadii, and dots each circle in shadowArcCount arcs. Each
 * arc's dot angles are computed first and then visited in runs, and a judge bounds each run's
 * spread as seen from the observer so that the pipeline's culling can rule on it. drawMoon draws
 * the Moon's mark and writes its azimuth, elevation and, optionally, its parallax on the panel.
 */
#include "render/moon_shadow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "astro/constants.h"
#include "astro/numbertext.h"
#include "astro/seriescache.h"
#include "render/bodymarks.h"
#include "render/culling.h"
#include "render/pipeline.h"
#include "render/program_records.h"
#include "render/step_pump.h"
#include "render/sun_planets.h"

namespace nivora {

namespace {

// The Moon's geocentric distance at its light-time corrected instant, km.
double moonGeocentricDistance(const ProgramRecords& records)
{
    const auto& moon = records.drawn.bodies.bodyPositions[moonBody];
    // The entry holds a unit direction in its first three slots and the topocentric distance in
    // the fourth; adding the observer's position turns it into the geocentric vector.
    const DirectionVector topocentric = scaled({moon[0], moon[1], moon[2]}, moon[3]);
    const DirectionVector& observer = records.drawn.sky.observerPositionEcliptic;
    return length({topocentric[0] + observer[0], topocentric[1] + observer[1], topocentric[2] + observer[2]});
}

double shadowDistance(const ProgramRecords& records)
{
    if (records.planetSettings.earthShadowDistanceMode == 1)
        return moonGeocentricDistance(records);
    // In any other mode the distance is whatever number the form field holds.
    return records.ui.formNumber("FORM8", "EDIT79");
}

// The shadow's axis: the direction opposite the Sun, aberrated, as it was twice the light time
// of the distance D earlier. Longitude and latitude of the Sun, radians.
void sunAtShadow(ProgramRecords& records, DayNumber dayNumberTT, double D, double& lon, double& lat)
{
    const SkyFrames& sky = records.drawn.sky;
    const SeriesFrames frames{sky.j2000EclipticToTrueEcliptic, records.drawn.bodies.sunVector,
                              sky.annualAberrationEcliptic};
    double r;
    // D / lightSpeed is a light time in seconds, and dividing by 43200, the seconds in half a day,
    // gives twice that in days.
    PLTLOC0(records.tables, frames, records.seriesCache, records.file("prmsun2.plt"),
            dayNumberTT - D / lightSpeed / 43200, 0, 1, lon, lat, r);
}

// Up to this many dots per arc, whatever the step asks.
constexpr float maxDotsPerArc = 100000;

void drawShadow(ProgramRecords& records, DayNumber dayNumberTT)
{
    double D = shadowDistance(records);
    const double F = records.ui.formNumber("FORM8", "EDIT106");
    double lambda, beta;
    sunAtShadow(records, dayNumberTT, D, lambda, beta);
    // The Sun's place above uses D as read; only the radii and the circles use the clamped value.
    // The negated test also replaces a NaN from the form with earthRadius.
    if (!(D >= earthRadius))
        D = earthRadius;
    const ShadowRadii radii = shadowRadii(D, records.drawn.bodies.sunDistance * astronomicalUnit, F);

    const SkyFrames& sky = records.drawn.sky;
    const float chartScale = records.userProjection.chartScale;
    const int colour = 13 - records.chartOptions.whiteBackground;
    const PointPipeline pipeline(records);
    constexpr double justAbove = std::numeric_limits<double>::denorm_min();
    const MarkPlacer placer(records, justAbove, justAbove);
    BitmapArea boxes[2] = {boxCanvas(records, 0), boxCanvas(records, 1)};
    const double cl = std::cos(lambda), sl = std::sin(lambda), cb = std::cos(beta), sb = std::sin(beta);
    // D is at least earthRadius here, so the divisor in shadowArcCount stays positive.
    const int n = shadowArcCount(D);
    const DirectionVector& observer = sky.observerPositionEcliptic;
    const DirectionCap reach = pipeline.cullReach();
    // This is an allowance in kilometres for the rounding of places of this size.
    const double rounding = 1E-14 * (D + length(observer));
    std::vector<float> angles;
    StepPump pump(records.ui, 64);

    for (const double rho : {radii.umbra, radii.penumbra}) {
        // sqrt(D² − rho²) below needs rho < D.
        if (!(rho > 0) || !(rho < D))
            continue;
        // Every circle point (x0, rho cos t, rho sin t) has length sqrt(x0² + rho²) = D, so the
        // whole circle lies at geocentric distance D.
        const double x0 = std::sqrt(D * D - rho * rho);
        auto pointAt = [&](double t) -> DirectionVector {
            const double px = x0, py = rho * std::cos(t), pz = rho * std::sin(t);
            const double qx = px * cb + pz * sb, qy = py, qz = -px * sb + pz * cb;
            // The point with rho = 0 maps to −x0 times the Sun's direction (cb cl, cb sl, sb), so
            // the circle is centred on the antisolar axis.
            return {-qx * cl + qy * sl, -qx * sl - qy * cl, qz};
        };
        for (int j = 0; j < n; ++j) {
            float t0, t1, step;
            if (n == 1) {
                t0 = 0;
                t1 = float(2 * pi);
                // rho·step/D is the dot spacing seen from the Earth's centre, so dots stand
                // 8/chartScale apart; split arcs use the middle point's distance from the observer
                // and 12/chartScale.
                step = float(8 / chartScale / rho * D);
            } else {
                t0 = float(2 * pi * j / n);
                t1 = float(t0 + 2 * pi / n);
                const double L = length(minus(pointAt((double(t0) + t1) / 2), sky.observerPositionEcliptic));
                step = float(12 / chartScale / rho * L);
            }
            // This catches a zero or infinite chartScale or a vanishing rho.
            if (!std::isfinite(step) || !(step > 0))
                continue;
            if ((t1 - t0) / step > maxDotsPerArc)
                step = (t1 - t0) / maxDotsPerArc;
            // The dots' angles as the steps add up, worked out before any is placed.
            angles.clear();
            for (float t = t0; t <= t1; t += step)
                angles.push_back(t);
            // The shadow moves with the Earth: the Moon's rule, no annual aberration.
            const auto base = [&](const DirectionVector& fromObserver, double l) {
                return pipeline.bodyToBase(moonBody, scaled(fromObserver, 1 / l));
            };
            const auto visit = [&](long k) {
                pump.step();
                const DirectionVector u = minus(pointAt(angles[std::size_t(k)]), observer);
                const double l = length(u);
                // A point that coincides with the observer has no direction and gets no dot.
                if (!(l > 0))
                    return;
                for (const ChartPixel& p : placer.pixels(base(u, l)))
                    boxes[p.box].plotDot(p.x, p.y, colour);
            };
            // The circle's points of a run lie within rho times the angle's spread of the middle
            // one's (a chord is shorter than its arc), and so seen from the observer within the
            // asin of that over the middle one's distance; the rounding of the places is allowed
            // for in kilometres.
            const auto judge = [&](long k0, long k1) {
                pump.step();
                // A reach cap of the whole sphere rules nothing out, so every run is drawn.
                if (!(reach.angle < pi))
                    return RunView::drawn;
                // Runs are half-open index ranges [k0, k1): for k0 = 0 and k1 = 16 the middle is 7
                // and the last index is 15.
                const long middle = (k0 + k1 - 1) / 2;
                const double tm = angles[std::size_t(middle)];
                const double spread =
                    rho * std::max(tm - angles[std::size_t(k0)], double(angles[std::size_t(k1 - 1)]) - tm) * (1 + 1E-9) +
                    rounding;
                const DirectionVector u = minus(pointAt(tm), observer);
                const double l = length(u);
                // When the spread reaches the distance, asin is undefined, so the run is halved
                // instead.
                if (!(spread < l))
                    return RunView::halved;
                return pipeline.runViewWithin(base(u, l), std::asin(spread / l), reach);
            };
            visitRuns(0, long(angles.size()), 16, judge, visit, [](long, long) {});
        }
    }
}

} // namespace

ShadowRadii shadowRadii(double D, double rs, double F)
{
    const double a = sunRadius - earthRadius, b = sunRadius + earthRadius;
    const double h = std::sqrt(std::max(0.0, D * D - earthRadius * earthRadius));
    return {F * (earthRadius * std::sqrt(rs * rs - a * a) - h * a) / rs,
            F * (earthRadius * std::sqrt(rs * rs - b * b) + h * b) / rs};
}

// For example, D = 7000 gives floor(20000 / 1600) = 12 arcs, while any D above 10000 draws one
// whole circle.
int shadowArcCount(double D) { return D > 10000 ? 1 : int(std::floor(20000 / (D - 5400))); }

void drawAntisolar(ProgramRecords& records, DayNumber dayNumberTT)
{
    const int mode = records.chartOptions.antisunDisplayMode;
    if (mode == 11) {
        drawShadow(records, dayNumberTT);
        return;
    }
    // Modes other than 1, 2 and 11 draw nothing.
    if (mode != 1 && mode != 2)
        return;
    const ApparentBody body = apparentBody(records, antisunBody);
    if (body.hidden)
        return;
    const float r = crossHalfSize(records.chartView.imageSize);
    // Colour 13 is used on a dark background and 12 on a white one.
    const int colour = 13 - records.chartOptions.whiteBackground;
    for (const ChartPixel& p : bodyMarkPixels(records, body.base))
        drawMark(boxCanvas(records, p.box), MarkKind::cross, p.x, p.y, r, colour);
}

void drawMoon(ProgramRecords& records)
{
    const auto& entry = records.drawn.bodies.bodyPositions[moonBody];
    // A zero, negative or NaN distance skips the Moon entirely, panel text included.
    if (!(entry[3] > 0))
        return;
    const int wb = records.chartOptions.whiteBackground;
    const float s = semiDiameter(moonRadius, entry[3]);
    const ApparentBody body = apparentBody(records, moonBody);
    double azimuth, elevation, r;
    ZENITH(body.apparent[0], body.apparent[1], body.apparent[2], azimuth, elevation, r);

    // In true-size mode the mark is drawn even when the Moon is hidden.
    if (!body.hidden || trueSizeMode(records.chartOptions.moonDisplayMode))
        drawSunMoonMark(records, body, records.chartOptions.moonDisplayMode, s, 14);

    // Text is colour 15 on a dark background and 0 on a white one.
    const int textColour = 15 * (1 - wb);
    const float x = panelLeftOf(records);
    BitmapArea panel = panelCanvas(records);
    panel.drawText(x, moonRow, "Mon:" + azimuthElevationText(azimuth, elevation), textColour);
    const ReadoutOptions& readout = records.readoutOptions;
    // The parallax line appears only when the readout is set to the Moon with a frame index below
    // 20; entry[4] holds the angle shown.
    if (readout.readoutBody == moonBody && readout.readoutFrame < 20) {
        const std::string angle = records.minuteOptions.commentUnit == 1 ? DSPSEXA(entry[4], 8, 2)
                                                                         : DSPSEXA(entry[4], 3, 2).substr(2);
        panel.drawText(x, parallaxRow, " Parallax:" + angle, textColour);
    }
}

} // namespace nivora
