// Where the dots of a piece of the Earth lines may fall in the bitmap, told from a few of its
// places. Holds only where no tear of the projection lies within the piece, and where the piece
// spans at most evenBendMinutes of latitude and of longitude, across which its image bends
// evenly; the caller makes sure of both.
#pragma once

#include <optional>
#include <utility>

#include "astro/projection.h"
#include "render/geometry.h"

namespace nivora {

// The most arc minutes (15 degrees) of latitude or longitude across which three places tell how
// the lines bend: a line once round the Earth may come back to where it started.
inline constexpr double evenBendMinutes = 900;

// A place in the bitmap before it is rounded to a pixel.
struct Spot {
    double x, y;
};

// A span seen in one box: the bitmap places of its corners, edge middles and centre, and where
// its dots may fall: within `marginPixels` of the hull of four places.
struct BoxSketch {
    bool reached = false;   // some dot of the span may go into the box
    bool valid = false;     // reached, and every place a finite one of the chart plane
    Spot at[3][3]{};        // [latitude a0, middle, a1][longitude b0, middle, b1]
    bool bounded = false;   // where the dots may fall is known
    Spot hull[4]{};
    double marginPixels = 0;
    bool standIn = false;   // some dots may also fall on the projection's stand-in
};

// Whether the closed square of half side h around (x, y) meets the convex hull of four points:
// no axis of the square or of a pair of the points separates them.
bool squareMeetsHull(double x, double y, double h, const Spot (&p)[4]);

// How far a place may stray from where it is computed once rounded to single precision before it
// becomes a pixel, `farthest` its largest coordinate.
inline double placeRoundingPixels(double farthest) { return 1E-3 + farthest * 0x1p-22; }

// A piece of a line in a box: the places of its ends and of a point `middle` of the way between,
// in Mollweide's projection the longitudes (radians) and latitudes' sines they are made of, and
// how far its dots may stray from the chord between the ends: twice the error that the second
// difference gives, for an even split |p - 2 q + r|, else |(1 - m) p + m r - q| / (2 m (1 - m)).
struct LinePiece {
    Spot at[3];
    double lon[3]{}, sine[3]{};
    double bendPixels = 0, bendLon = 0, bendSine = 0;
    LinePiece(const Spot (&p)[3], const double (&lons)[3], const double (&sines)[3], double middle);
    // Where the dot a fraction t of the way along lies on the chord between the ends, and how far
    // from there it may stray: 4 bendPixels t (1 - t), the bend itself halfway, nothing at the ends.
    Spot along(double t, double& stray) const
    {
        stray = 4 * bendPixels * t * (1 - t);
        return {at[0].x + t * (at[2].x - at[0].x), at[0].y + t * (at[2].y - at[0].y)};
    }
};

// A run of a line in a box as the parabola through the places of its ends and of a point
// `middle` of the way between, checked at two more points of the run (fractions `at` of the
// way): where the run bends evenly its dots stray from where the parabola puts them by at most
// twice the larger miss there, `strayPixels`. Far fewer places tell a long run than its chords.
struct RunCurve {
    Spot start{}, slope{}, bend{};   // place(t) = start + t (slope + (t - middle) bend)
    double middle = 0.5;
    double strayPixels = 0;
    RunCurve(const Spot (&p)[3], double middle, const Spot (&checks)[2], const double (&at)[2]);
    Spot place(double t) const
    {
        const double u = t - middle;
        return {start.x + t * (slope.x + u * bend.x), start.y + t * (slope.y + u * bend.y)};
    }
    // The largest rate of its places over the run: at an end, as the rate changes evenly.
    double steepest() const;
    // The corners of the rectangle its places span over the run: the ends', and where x or y
    // turns back between them, the turning place's.
    std::pair<Spot, Spot> bounds() const;
};

// The rectangle r of the chart plane as where the dots may fall in the bitmap of box `box`, into
// `out`, widened by `roundingPixels`; nothing when r is nothing.
void placeRectangle(const std::optional<PlaneRectangle>& r, const BoxCentres& boxes, int box, double roundingPixels,
                    BoxSketch& out);

// Mollweide: the rectangle, in the bitmap of box `box`, of the directions whose latitudes about
// the chart's vertical axis have sines [sine0, sine1] and whose longitudes lie in [lon0, lon1]
// radians, into `out`, widened by `roundingPixels`; nothing where a sine's ordinate is beyond the
// chart plane's stand-ins.
void mollweideBounds(double sine0, double sine1, double lon0, double lon1, const Projection& projection,
                     const BoxCentres& boxes, int box, double roundingPixels, BoxSketch& out);

} // namespace nivora
