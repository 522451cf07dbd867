#include "render/earth_shell.h"

#include <algorithm>
#include <cmath>

#include "astro/constants.h"
#include "render/program_records.h"

namespace nivora {

Parallel parallelAt(double latitudeMinutes)
{
    const double ar = latitudeMinutes / degreesPerRadian / 60;
    // A pole's parallel is one point: its segments have no length, whatever the rounding of the
    // cosine would make of them close up.
    const double sa = std::sin(ar), ca = std::fabs(latitudeMinutes) == 5400 ? 0 : std::cos(ar);
    return Parallel{sa, ca, earthRadius / std::sqrt(1 - earthEccentricitySquared * sa * sa)};
}

Meridian meridianAt(double longitudeMinutes)
{
    const double br = longitudeMinutes / degreesPerRadian / 60;
    return Meridian{std::cos(br), std::sin(br)};
}

std::optional<ShellSight> shellSight(const ProgramRecords& records)
{
    const int m = records.chartOptions.earthGridMinutes;
    if (m <= 0 || records.chartView.chartMode != skyChartMode)
        return std::nullopt;
    const SkyFrames& sky = records.drawn.sky;
    const Ui& ui = records.ui;
    const double shellKm = ui.formNumber("FORM5", "EDIT77");
    const double phiDeg = sky.observerLatitude * degreesPerRadian;
    const double lambdaDeg = sky.observerLongitude * degreesPerRadian;
    const double observerKm = double(ui.formNumber("MAINFORM", "EDIT43")) / 1000;
    const double e2 = earthEccentricitySquared;
    const double sf = std::sin(sky.observerLatitude), cf = std::cos(sky.observerLatitude);
    const double primeVerticalKm = earthRadius / std::sqrt(1 - e2 * sf * sf);

    // The dip of the horizon seen from the shell, and how far the visible cap reaches.
    const double XL = (primeVerticalKm + shellKm) * cf, ZL = (primeVerticalKm * (1 - e2) + shellKm) * sf;
    double c2 = earthRadius * earthRadius / (XL * XL + std::pow(ZL * earthRadius / earthPolarRadius, 2));
    if (c2 > 1)
        c2 = 1;
    const double sinDip = std::sqrt(1 - c2), cosDip = std::sqrt(c2);
    const bool shellBelow = observerKm >= shellKm;
    const double horizonKm =
        shellBelow ? std::sqrt(std::pow(earthRadius + observerKm, 2) - std::pow(earthRadius + shellKm, 2)) : 0;
    const double A = (std::atan(sky.horizonDipSine / sky.horizonDipCosine) + std::atan(sinDip / cosDip)) * degreesPerRadian;
    if (!std::isfinite(A) || !std::isfinite(horizonKm) || !(cosDip > 0))
        return std::nullopt;

    long latMin = long(std::floor(phiDeg - A)) * 60, latMax = long(std::floor(phiDeg + A)) * 60 + 60;
    long lonMin, lonMax;
    if (cf > 0) {
        lonMin = long(std::floor(lambdaDeg - A / cf)) * 60;
        lonMax = long(std::floor(lambdaDeg + A / cf)) * 60 + 60;
    } else {
        lonMin = 0, lonMax = 21600 - m;
        if (sf > 0)
            latMax = 5400 - m;
        else
            latMin = -5400;
    }
    if (latMin < -5400)
        latMin = -5400, lonMin = 0, lonMax = 21600 - m;
    if (latMax > 5400)
        latMax = 5400 - m, lonMin = 0, lonMax = 21600 - m;
    if (lonMax - lonMin > 21600 + 120)
        lonMin = 0, lonMax = 21600 - m;
    return ShellSight{m,      shellKm,    observerKm, primeVerticalKm, primeVerticalKm * e2 * sf,
                      shellBelow, horizonKm, latMin,     latMax,          lonMin,
                      lonMax};
}

EarthShell::EarthShell(const ShellSight& sight, const RotationMatrix& greenwichToHorizon, double horizonLimit)
    : s_(sight), toHorizon_(greenwichToHorizon), horizonLimit_(horizonLimit),
      // A segment is at most (M + |shell height|) 3' long, M the meridian's radius of curvature,
      // under 2 earthRadius.
      segmentReachKm_(2 * (earthRadius + std::fabs(sight.shellHeightKm)) * 3 / 60 / degreesPerRadian),
      roundingKm_(1E-14 * (earthRadius + std::fabs(sight.shellHeightKm) + std::fabs(sight.observerHeightKm)))
{
}

DirectionVector EarthShell::at(const Parallel& p, const Meridian& l) const
{
    const double e2 = earthEccentricitySquared;
    const double h = s_.shellHeightKm;
    DirectionVector w = rotate(toHorizon_, {(p.primeVerticalKm + h) * p.ca * l.cb, (p.primeVerticalKm + h) * p.ca * l.sb,
                                            (p.primeVerticalKm * (1 - e2) + h) * p.sa + s_.axisShiftKm});
    w[2] -= s_.observerPrimeVerticalKm + s_.observerHeightKm;
    return w;
}

bool EarthShell::outOfSight(const DirectionVector& w) const
{
    const double r = length(w);
    return (s_.shellBelow && r > s_.horizonDistanceKm) || (!s_.shellBelow && w[2] / r < horizonLimit_);
}

bool EarthShell::outOfSightWithin(const DirectionVector& w, double radius) const
{
    const double r = length(w);
    if (s_.shellBelow)
        return r - radius > s_.horizonDistanceKm * (1 + 1E-12) + roundingKm_;
    // From under the shell: the points' directions lie within asin(radius / r) of w's.
    if (!(radius < r))
        return false;
    const double highest = std::asin(std::clamp(w[2] / r, -1.0, 1.0)) + std::asin(radius / r) * (1 + 1E-9) + 1E-12;
    return highest < pi / 2 && std::sin(highest) + 1E-12 < horizonLimit_;
}

bool EarthShell::inSightWithin(const DirectionVector& w, double radius) const
{
    const double r = length(w);
    if (s_.shellBelow)
        return r + radius <= s_.horizonDistanceKm;
    if (!(radius < r))
        return false;
    const double lowest = std::asin(std::clamp(w[2] / r, -1.0, 1.0)) - std::asin(radius / r) * (1 + 1E-9) - 1E-12;
    return std::sin(std::max(lowest, -pi / 2)) - 1E-12 > horizonLimit_;
}

double EarthShell::spanRadiusKm(const Span& s) const
{
    // Within `speed` km per radian of latitude and longitude from the centre: the radii of
    // curvature of the ellipsoid stay below earthRadius / sqrt(1 - e2). Along a parallel that
    // shrinks with the cosine of the latitude: toward a pole the parallels close up to a point.
    const double speed = earthRadius / std::sqrt(1 - earthEccentricitySquared) * 1.001 + std::fabs(s_.shellHeightKm);
    const auto cosine = [](double minutes) { return std::fabs(std::cos(minutes / degreesPerRadian / 60)); };
    const double widest = s.a0 <= 0 && s.a1 >= 0 ? 1 : std::min(1.0, std::max(cosine(s.a0), cosine(s.a1)) + 1E-15);
    return speed * ((s.a1 - s.a0) + widest * (s.b1 - s.b0)) / 2 / 60 / degreesPerRadian * (1 + 1E-9) +
           2 * roundingKm_;
}

} // namespace nivora
