// The shell of the Earth lines: its points as the observer sees them, and the part of it that
// may be in sight.
#pragma once

#include <optional>

#include "astro/vectors.h"

namespace nivora {

struct ProgramRecords;

// A parallel and a meridian of the shell, arc minutes, their sines worked out once.
struct Parallel {
    double sa, ca;
    double primeVerticalKm;   // the radius of curvature in the prime vertical there
};
struct Meridian {
    double cb, sb;
};
Parallel parallelAt(double latitudeMinutes);
Meridian meridianAt(double longitudeMinutes);

// Latitudes [a0, a1] by longitudes [b0, b1] of the shell, arc minutes.
struct Span {
    double a0, a1, b0, b1;
};

// The shell and the observer, and the part of the shell that may be in sight, arc minutes of
// latitude and longitude on a lattice 3' apart.
struct ShellSight {
    int spacingMinutes;
    double shellHeightKm, observerHeightKm;
    double observerPrimeVerticalKm;   // at the observer's latitude
    double axisShiftKm;               // observerPrimeVerticalKm e2 sin(latitude)
    bool shellBelow;                  // seen from above the shell
    double horizonDistanceKm;         // seen from above, how far the shell's horizon lies
    long latMin, latMax, lonMin, lonMax;
};

// Nothing when the lines are off or the height leaves no visible cap.
std::optional<ShellSight> shellSight(const ProgramRecords& records);

// Where the points of the shell lie from the observer, in the horizon frame, km.
class EarthShell {
public:
    // `horizonLimit`: the sine of the lowest elevation a dot may have, seen from under the shell.
    EarthShell(const ShellSight& sight, const RotationMatrix& greenwichToHorizon, double horizonLimit);

    const ShellSight& sight() const { return s_; }
    DirectionVector at(const Parallel& p, const Meridian& l) const;
    DirectionVector at(double latitudeMinutes, double longitudeMinutes) const
    {
        return at(parallelAt(latitudeMinutes), meridianAt(longitudeMinutes));
    }
    // A dot's own test: beyond the shell's horizon, or under the allowance.
    bool outOfSight(const DirectionVector& w) const;
    // Whether every point within `radius` km of w is out of sight by that test, with room for
    // the rounding of the points' own tests.
    bool outOfSightWithin(const DirectionVector& w, double radius) const;
    // Whether every point within `radius` km of w is in sight by that test: seen from above,
    // nearer than the shell's horizon; from under it, over the allowance with the same room.
    bool inSightWithin(const DirectionVector& w, double radius) const;
    // Every point of the span lies within this many km of its centre.
    double spanRadiusKm(const Span& s) const;
    // The most a 3' segment of a line reaches, km.
    double segmentReachKm() const { return segmentReachKm_; }
    // How far a computed point of the shell may lie from the true one, km.
    double roundingKm() const { return roundingKm_; }

private:
    const ShellSight s_;
    const RotationMatrix toHorizon_;
    const double horizonLimit_;
    const double segmentReachKm_;
    const double roundingKm_;
};

} // namespace nivora
