#include "render/earthlines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "astro/constants.h"
#include "render/bodymarks.h"
#include "render/culling.h"
#include "render/earth_bound.h"
#include "render/earth_shell.h"
#include "render/geometry.h"
#include "render/pipeline.h"
#include "render/program_records.h"
#include "render/summed_steps.h"

namespace nivora {

namespace {

// Rows [i0, i1) and columns [j0, j1) of the lattice.
struct Block {
    long i0, i1, j0, j1;
};

// The lattice points of a block, as ranges of the lattice's parallels and meridians: every
// column on a parallel's row, a meridian's column on every row.
struct Contents {
    long p0, p1, q0, q1;
    long parallels() const { return p1 - p0; }
    long meridians() const { return q1 - q0; }
    bool empty() const { return p0 == p1 && q0 == q1; }
};

DirectionVector mirrored(const DirectionVector& v) { return {v[0], -v[1], -v[2]}; }

// A block of fewer points than this is drawn rather than judged.
constexpr long fewPoints = 16;
// Fewer points than this to a pixel of a block's image: its lines, walked in runs that pass over
// what their own pixels already show, cost less than halving the block.
constexpr double densePoints = 64;
// The most lattice points, and ends of segments, a block drawn whole holds.
constexpr long wholeBlockCells = 65536;
// A run of a line is drawn along the parabola through its ends and middle once how far its dots
// may stray from it times its points is below this: halving it further would cost more
// projections than the dots its margins leave in doubt.
constexpr double bentRunPixels = 2;
// Projections and dots' places between two looks at the clock: well under a millisecond.
constexpr long workBetweenClockReads = 256;

// The pixel a place rounds to, or none where the margin leaves it in doubt: a place halfway
// between two is always in doubt, so any rounding to the nearest whole number tells it, here the
// one that adding 1.5 times 2^52 makes, far cheaper than a call.
bool pixel(double place, double margin, double& at)
{
    constexpr double shift = 0x1.8p52;
    at = (place + shift) - shift;
    return std::fabs(place) < 0x1p50 && std::fabs(place - at) + margin < 0.5;
}

// Dots 1.5 pixels apart on a solid line, 4.3 on a dotted one: what a segment's remainder, its
// line's minutes past the degree, makes it.
double dotStepPixels(long remainder) { return remainder > 0 ? 1.5 + double(2.8f) : 1.5; }

// Plots dots at whole pixels of the boxes, passing over the last pixel set in each box: the next
// dot often falls on it.
class DotPlotter {
public:
    DotPlotter(BitmapArea (&boxes)[2], int colour) : boxes_(boxes), colour_(colour) {}
    void operator()(int box, double x, double y)
    {
        if (x != last_[box][0] || y != last_[box][1])
            boxes_[box].plotDot(float(x), float(y), colour_);
        last_[box][0] = x, last_[box][1] = y;
    }

private:
    BitmapArea (&boxes_)[2];
    const int colour_;
    double last_[2][2] = {{HUGE_VAL, HUGE_VAL}, {HUGE_VAL, HUGE_VAL}};
};

// The lines' dots of every lattice point, each point projected once. Seen from far away the
// lattice is finer than a pixel: there a block of lattice points whose dots can only fall on
// pixels that already have the lines' colour is passed over. The blocks are judged coarse to
// fine, each one not passed over drawing one of its dots at once, so that the lines fill the
// picture in before the finer blocks are judged; a block is drawn line by line, and a run of a
// line's points or of a segment's dots is passed over in the same way.
class ShellLattice {
public:
    ShellLattice(ProgramRecords& records, const ShellSight& sight);
    void draw();
    long projected() const { return projected_; }

private:
    DirectionVector latticePoint(long i, long j) const
    {
        return shell_.at(parallels_[std::size_t(i)], meridians_[std::size_t(j)]);
    }
    long latitude(long i) const { return s_.latMin + 3 * i; }
    long longitude(long j) const { return s_.lonMin + 3 * j; }
    void project(const DirectionVector& v, double& X, double& Y)
    {
        ++projected_;
        tick();
        pipeline_.project(v, X, Y);
    }
    // A unit of work: a projection, or a dot's place. Every so many the clock is read, and the
    // window's events answered when they are due, whatever the magnification.
    void tick()
    {
        if (++sincePump_ >= workBetweenClockReads) {
            sincePump_ = 0;
            records_.ui.pumpEventsWhenDue();
        }
    }

    // Seen from above the shell, a lattice point farther than its horizon by more than a
    // segment's length has no dot in sight: it is not projected.
    bool beyondReach(const DirectionVector& w) const
    {
        return culling_ && s_.shellBelow && length(w) > s_.horizonDistanceKm + shell_.segmentReachKm();
    }
    // A projected lattice point outside the limits: its own dot is not drawn, nor its segments
    // unless they may reach the first box (segmentMayEnter).
    bool dropped(double X, double Y) const
    {
        return dropOutside_ &&
               (std::fabs(X) > g_.halfWidthLimit || std::fabs(Y - g_.directionOffset) > g_.halfHeightLimit);
    }
    // The dot of a point, from its chart vector and offsets or from its vector; in the first box
    // alone, or where the layout puts it.
    void plot(const DirectionVector& v, double X, double Y, bool firstBoxOnly);
    void plot(const DirectionVector& w, bool firstBoxOnly);
    // The dots of the 3' segment from lattice point (i, j) along its parallel or its meridian:
    // the point (w, chart vector v) at (X1, Y1), the segment's end at (X2, Y2). A segment from a
    // dropped point draws its dots in the first box alone.
    void segment(long i, long j, bool parallel, const DirectionVector& w, const DirectionVector& v, double X1,
                 double Y1, double X2, double Y2, long remainder, bool firstBoxOnly);
    // Whether some point of the segment from lattice point (i, j) along its parallel or its
    // meridian may lie within the first box's limits: the lines then run on into the box from a
    // point outside it. Told the same way with the culling on or off, its halves judged in turn
    // while neither is sure: close up a segment may pass the observer within its own length.
    bool segmentMayEnter(long i, long j, bool parallel) const;

    Contents contents(const Block& k) const;
    long points(const Block& k, const Contents& c) const;
    Span span(const Block& k, const Contents& c) const;
    RunView view(const DirectionVector& centre, double radius) const;
    BoxSketch sketch(const Span& s, const DirectionVector& centre, double radius, int box);
    static Spot boxSpot(const BoxCentres& b, int box, double X, double Y)
    {
        return {b.x1 + box * b.secondBoxOffset + X, b.y - Y};
    }
    // Where the projection tells where the images of the directions within `radius` of c (km, the
    // box's frame) lie, and those it shows not, the stand-in: that rectangle and that spot, into
    // `out`, whose places could not bound the dots.
    void capSketch(const DirectionVector& c, double radius, int box, BoxSketch& out) const;
    // Mollweide: the rectangle that the directions within `radius` of c (km, the box's frame)
    // fall in, into `out`; nothing when it cannot be told.
    void mollweideRectangle(const DirectionVector& c, double radius, int box, double rounding, BoxSketch& out);
    // Mollweide: the rectangle of the directions whose latitudes about the chart's vertical axis
    // have sines [sine0, sine1] and whose longitudes lie in [lon0, lon1], in a box.
    void mollweideBounds(double sine0, double sine1, double lon0, double lon1, int box, double rounding,
                         BoxSketch& out) const
    {
        nivora::mollweideBounds(sine0, sine1, lon0, lon1, pipeline_.projection(), pipeline_.boxes(), box, rounding,
                                out);
    }
    // Whether every direction within `radius` km of the chart vector c (in a box's own frame)
    // keeps clear of where the projection's image tears.
    bool clearOfTearsWithin(const DirectionVector& c, double radius) const
    {
        const double distance = length(c);
        return radius < distance &&
               std::asin(radius / distance) * (1 + 1E-9) + 1E-12 < pipeline_.projection().tearDistance(c);
    }
    // Whether every dot of a sketched span would fall on a pixel it cannot change.
    bool settled(const BoxSketch& sketch, int box) const;

    void visit(const Block& k, std::vector<Block>& finer);
    void plotOneDot(const Block& k, const Contents& c);
    // Every dot of a block's points, line by line. With the culling on, each line is walked as
    // a run, halved while the dots between its ends may fall on a pixel without the lines'
    // colour.
    void drawBlock(const Block& k);
    void drawLine(bool parallel, long index, long first, long last);
    // Where the points of the run [a, b] of a line lie: within `radius` km of `centre`.
    struct RunCap {
        DirectionVector centre;
        double radius;
    };
    RunCap runCap(long a, long m, long b);
    bool runClearOfTears(long a, long m, long b);
    // Whether every dot of the points [a, b) of the line falls on a pixel it cannot change, m
    // between them; `clear` when the whole line keeps clear of where the projection tears.
    bool runSettled(long a, long m, long b, bool clear);
    // The piece of the line's run [a, m, b] in a box; nothing when one of its places is no
    // place of the chart plane.
    std::optional<LinePiece> linePiece(const long (&run)[3], int box);
    // Whether every dot of the piece falls on a pixel it cannot change, there being no tear
    // within it when `clearOfTears`() says so.
    template <class ClearOfTears>
    bool pieceSettled(const LinePiece& piece, int box, const ClearOfTears& clearOfTears) const;
    // Whether a dot at p could not change its pixel: out of the box, or of the lines' colour.
    bool pixelSettled(const Spot& p, int box) const;
    // Draws the points (a, b) of the line, m among them, and a unless `drawn`, where the
    // parabola through the places of a, m and b tells each dot's pixel, the limits' verdict and
    // its segment's shortness: a point that it leaves in doubt is projected. False, having drawn
    // nothing, unless the run is smooth and plainly in sight.
    bool drawAlongCurve(long a, long m, long b, bool clear, bool drawn);
    // drawAlongCurve() where the places step (Mollweide): the parabola of the run's longitudes
    // and latitudes' sines tells each dot's, the projection its place from them where the step it
    // takes is sure. The run lies in sight, clear of tears, and goes to the boxes given.
    bool drawAlongSteps(long a, long m, long b, bool inFirst, bool inSecond, bool drawn);
    // The dot of a point in sight whose segment is short, alone: its end need not be projected.
    void ownDot(long k);
    // A dot's offsets in a box before they are rounded, and how far across and down the offsets
    // they stand for may lie from them.
    struct GuessedPlace {
        double X, Y, marginX, marginY;
    };
    // What became of a dot placed from its guessed places.
    enum class Placed { plotted, inDoubt, nearLimits, beyondLimits };
    // Plots the dot of a point in sight whose segment is short at the pixels its guessed places
    // round to, in the first box where `inFirst` (within the limits) and the second where `second`
    // is given; nothing where a pixel, or the limits' verdict, is in doubt, or where the limits
    // drop the point.
    Placed plotGuessed(const GuessedPlace& first, const GuessedPlace* second, bool inFirst, DotPlotter& plotAt);
    // runView of the points within `radius` km of chart vector c against the limits' cap, or the
    // cull's; hidden also where the projection tells that none of their images can meet the
    // rectangle the cap takes in (mirrored too with `bothBoxes`), and with `halveAcross` halved
    // where it tells that only some can.
    RunView seen(const DirectionVector& c, double radius, bool limits, bool bothBoxes, bool halveAcross) const
    {
        const RunView view = PointPipeline::runView(c, radius, limits ? limitReach_ : cullReach_, bothBoxes);
        if (view == RunView::hidden)
            return view;
        const Projection::Meets m = meets(c, radius, limits, bothBoxes);
        return m == Projection::Meets::none                  ? RunView::hidden
               : m == Projection::Meets::some && halveAcross ? RunView::halved
                                                             : view;
    }
    Projection::Meets meets(const DirectionVector& c, double radius, bool limits, bool bothBoxes) const
    {
        const double distance = length(c);
        if (!(radius < distance))
            return Projection::Meets::untold;
        const double angle = std::asin(radius / distance);
        const PlaneRectangle& r = limits ? limitRectangle_ : cullRectangle_;
        const Projection& p = pipeline_.projection();
        const Projection::Meets first = p.capMeets(c, angle, r);
        if (!bothBoxes)
            return first;
        const Projection::Meets second = p.capMeets(mirrored(c), angle, r);
        return first == Projection::Meets::none ? second
               : second == Projection::Meets::none || second == first ? first
                                                                      : Projection::Meets::some;
    }
    // Dual-Box: whether some point within `radius` km of the chart vector c may go into a box.
    bool reaches(const DirectionVector& c, double radius, int box) const
    {
        return !dual_ || (box == 0 ? c[2] + radius >= -markBoundary : c[2] - radius < markBoundary);
    }
    // The dot of the line's point n and those of its segment to the next.
    void point(long n);

    // A point of the line being drawn, projected when first needed.
    struct Offsets {
        DirectionVector w, v;                         // the point's vector and chart vector
        double X = 0, Y = 0, lon = 0, sine = 0;      // first box; Mollweide's longitude, latitude's sine
        double X2 = 0, Y2 = 0, lon2 = 0, sine2 = 0;   // mirrored, the second box's
        // The line whose point they hold, once projected into the first box and the second:
        // a new line needs no clearing of what an earlier one left.
        long known = -1, known2 = -1;
    };
    // The offsets of a chart vector, and in Mollweide's projection the longitude and the
    // latitude's sine they are made of.
    void projectKeeping(const DirectionVector& v, double& X, double& Y, double& lon, double& sine);
    // The line being drawn: a parallel's row or a meridian's column of the lattice, its points
    // from `first` on, their offsets projected when first needed.
    struct Line {
        bool parallel = true;
        long index = 0, first = 0;
        long number = 0;   // counts the lines drawn
    };
    Line line_;
    // The line's minutes past the degree, which make its dots solid or dotted.
    long lineRemainder() const { return line_.parallel ? latitude(line_.index) % 60 : longitude(line_.index) % 60; }
    DirectionVector linePoint(long n) const
    {
        return line_.parallel ? latticePoint(line_.index, n) : latticePoint(n, line_.index);
    }
    Offsets& offsets(long n);
    const Offsets& projected(long n);
    // The bitmap place of a point of the line in a box, projected once.
    Spot placeInBox(long n, int box, bool& valid);

    ProgramRecords& records_;
    const ShellSight s_;
    const EarthShell shell_;
    const bool culling_ = cullingOn();
    const ChartGeometry& g_;
    const PointPipeline pipeline_;
    const bool dual_;
    BitmapArea boxes_[2];
    const int colour_;
    const bool dropOutside_;
    const DirectionCap limitReach_;
    const DirectionCap cullReach_;
    const PlaneRectangle limitRectangle_;
    const PlaneRectangle cullRectangle_;
    long rows_ = 0, columns_ = 0;
    std::vector<Parallel> parallels_;
    std::vector<Meridian> meridians_;
    std::vector<long> parallelRows_, meridianColumns_;

    std::vector<Offsets> offsets_;
    SummedSteps steps_;
    long projected_ = 0;
    long sincePump_ = 0;
};

ShellLattice::ShellLattice(ProgramRecords& records, const ShellSight& sight)
    : records_(records), s_(sight),
      shell_(sight, records.drawn.sky.greenwichToHorizon,
             -records.drawn.sky.horizonDipSine - double(records.chartOptions.underHorizonDepth)),
      g_(records.drawn.geometry), pipeline_(records),
      dual_(records.chartView.dualBox == 1), boxes_{boxCanvas(records, 0), boxCanvas(records, dual_ ? 1 : 0)},
      colour_(11 - records.chartOptions.whiteBackground),
      dropOutside_(records.chartView.dualBox == 0 || records.chartView.magnification > 1),
      limitReach_(pipeline_.limitReach()), cullReach_(pipeline_.cullReach()),
      limitRectangle_(pipeline_.limitRectangle()), cullRectangle_(pipeline_.cullRectangle())
{
    if (s_.latMax >= s_.latMin && s_.lonMax >= s_.lonMin) {
        rows_ = (s_.latMax - s_.latMin) / 3 + 1;
        columns_ = (s_.lonMax - s_.lonMin) / 3 + 1;
    }
    // One more of each: the ends of the last segments.
    for (long i = 0; i <= rows_; ++i) {
        parallels_.push_back(parallelAt(double(latitude(i))));
        if (i < rows_ && latitude(i) % s_.spacingMinutes == 0)
            parallelRows_.push_back(i);
    }
    for (long j = 0; j <= columns_; ++j) {
        meridians_.push_back(meridianAt(double(longitude(j))));
        if (j < columns_ && longitude(j) % s_.spacingMinutes == 0)
            meridianColumns_.push_back(j);
    }
}

void ShellLattice::plot(const DirectionVector& v, double X, double Y, bool firstBoxOnly)
{
    // Where the body marks go, neither refracted nor cut at the horizon: Dual-Box takes a point
    // below markBoundary into the second box, mirrored and with no limit test, and one from
    // -markBoundary up into the first, within the limits.
    if (dual_ && !firstBoxOnly && v[2] < markBoundary) {
        double X2, Y2;
        project(mirrored(v), X2, Y2);
        boxes_[1].plotDot(pipeline_.pixelX(X2, 1), pipeline_.pixelY(Y2), colour_);
    }
    if (!(dual_ && v[2] < -markBoundary) && pipeline_.withinLimits(X, Y))
        boxes_[0].plotDot(pipeline_.pixelX(X, 0), pipeline_.pixelY(Y), colour_);
}

void ShellLattice::plot(const DirectionVector& w, bool firstBoxOnly)
{
    const DirectionVector v = pipeline_.toChart(w);
    double X, Y;
    project(v, X, Y);
    plot(v, X, Y, firstBoxOnly);
}

void ShellLattice::segment(long i, long j, bool parallel, const DirectionVector& w, const DirectionVector& v,
                           double X1, double Y1, double X2, double Y2, long remainder, bool firstBoxOnly)
{
    const double a = double(latitude(i)), b = double(longitude(j));
    const double stepPixels = dotStepPixels(remainder);
    if (!shell_.outOfSight(w))
        plot(v, X1, Y1, firstBoxOnly);
    // A segment shorter than a step has its start alone; where it is plainly short that is told
    // without its length.
    if ((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1) < stepPixels * stepPixels * (1 - 1E-9))
        return;
    const double lengthPixels = std::hypot(X2 - X1, Y2 - Y1);
    // No length: the start alone.
    const double stepMinutes = lengthPixels > 0 && std::isfinite(lengthPixels) ? 3 / lengthPixels * stepPixels : 4;
    // The dots lie at the sums u, u + u, ... up to 3', as they always have, each found without
    // the additions before it: seen close up a segment may be millions of millions of pixels
    // long with a few of them in the picture, and a run of dots that can reach neither box is
    // passed over whole.
    steps_.reset(stepMinutes, 3);
    const double startMinutes = parallel ? b : a;
    const auto minutesAt = [&](long n) { return startMinutes + steps_.sum(n); };
    const auto along = [&](double minutes) {
        return parallel ? shell_.at(parallels_[std::size_t(i)], meridianAt(minutes))
                        : shell_.at(parallelAt(minutes), meridians_[std::size_t(j)]);
    };
    const bool bothBoxes = dual_ && !firstBoxOnly;
    const auto judge = [&](long n0, long n1) {
        const double fromMinutes = minutesAt(n0), toMinutes = minutesAt(n1 - 1);
        // Dots at one place are one dot, drawn once as the run is passed over.
        if (fromMinutes == toMinutes)
            return RunView::hidden;
        const Span s = parallel ? Span{a, a, fromMinutes, toMinutes} : Span{fromMinutes, toMinutes, b, b};
        const DirectionVector middle = along((fromMinutes + toMinutes) / 2);
        const double radius = shell_.spanRadiusKm(s);
        // Dots the shell hides need not be in the picture's way: close up a segment from under
        // the observer may run through the box beyond the shell's horizon.
        if (shell_.outOfSightWithin(middle, radius))
            return RunView::hidden;
        const DirectionVector centre = pipeline_.toChart(middle);
        const RunView view = seen(centre, radius, firstBoxOnly, bothBoxes, true);
        if (view == RunView::hidden || n1 - n0 < 8)
            return view;
        // A segment whose end lies off the projection's image is stepped as though it were long:
        // where its dots crowd, a run of them may fall on pixels that have the lines' colour.
        const DirectionVector ends[2] = {pipeline_.toChart(along(fromMinutes)), pipeline_.toChart(along(toMinutes))};
        bool crowded = false, reached = false;
        for (int box = 0; box < (bothBoxes ? 2 : 1); ++box) {
            if (!reaches(centre, radius, box))
                continue;
            reached = true;
            const DirectionVector v[3] = {ends[0], centre, ends[1]};
            Spot p[3];
            double lon[3], sine[3];
            for (int k = 0; k < 3; ++k) {
                double X, Y;
                projectKeeping(box == 1 ? mirrored(v[k]) : v[k], X, Y, lon[k], sine[k]);
                // Off the image: its halves may lie on it.
                if (!(std::fabs(X) < poleImageValue && std::fabs(Y) < poleImageValue))
                    return RunView::halved;
                p[k] = boxSpot(pipeline_.boxes(), box, X, Y);
            }
            const LinePiece piece(p, lon, sine, 0.5);
            const double chord = std::hypot(p[2].x - p[0].x, p[2].y - p[0].y);
            const auto clearOfTears = [&] { return clearOfTearsWithin(box == 1 ? mirrored(centre) : centre, radius); };
            // Across a tear the ends' chord tells nothing of how the dots crowd: the halves clear
            // of it may tell.
            if (chord > double(n1 - n0) / 2)
                return clearOfTears() ? view : RunView::halved;
            crowded = true;
            if (!pieceSettled(piece, box, clearOfTears))
                return RunView::halved;
        }
        // Dual-Box: the dots of a segment kept to the first box go nowhere where none can go there.
        return crowded || !reached ? RunView::hidden : view;
    };
    const auto visit = [&](long n) {
        const DirectionVector we = along(minutesAt(n));
        tick();
        if (!shell_.outOfSight(we))
            plot(we, firstBoxOnly);
    };
    const auto passed = [&](long n0, long n1) {
        if (minutesAt(n0) == minutesAt(n1 - 1))
            visit(n0);
    };
    visitRuns(1, steps_.count() + 1, 16, judge, visit, passed);
}

bool ShellLattice::segmentMayEnter(long i, long j, bool parallel) const
{
    const double a = double(latitude(i)), b = double(longitude(j));
    // Minutes [from, to] along the line from where the segment starts.
    const auto mayEnter = [&](const auto& self, double from, double to) -> bool {
        const Span s = parallel ? Span{a, a, b + from, b + to} : Span{a + from, a + to, b, b};
        const DirectionVector centre = parallel ? shell_.at(a, b + (from + to) / 2) : shell_.at(a + (from + to) / 2, b);
        const double radius = shell_.spanRadiusKm(s);
        const RunView view = seen(pipeline_.toChart(centre), radius, true, false, false);
        if (view == RunView::hidden)
            return false;
        // Down to where the rounding of the shell's points is what remains unsure.
        if (view == RunView::drawn || radius < 8 * shell_.roundingKm())
            return true;
        const double middle = (from + to) / 2;
        return self(self, from, middle) || self(self, middle, to);
    };
    return mayEnter(mayEnter, 0, 3);
}

Contents ShellLattice::contents(const Block& k) const
{
    const auto at = [](const std::vector<long>& v, long x) {
        return long(std::lower_bound(v.begin(), v.end(), x) - v.begin());
    };
    return {at(parallelRows_, k.i0), at(parallelRows_, k.i1), at(meridianColumns_, k.j0), at(meridianColumns_, k.j1)};
}

long ShellLattice::points(const Block& k, const Contents& c) const
{
    return c.parallels() * (k.j1 - k.j0) + (k.i1 - k.i0 - c.parallels()) * c.meridians();
}

Span ShellLattice::span(const Block& k, const Contents& c) const
{
    // A parallel's segments reach 3' east of its last point, a meridian's 3' north.
    const auto row = [&](long p) { return double(latitude(parallelRows_[std::size_t(p)])); };
    const auto column = [&](long q) { return double(longitude(meridianColumns_[std::size_t(q)])); };
    Span s;
    s.a0 = c.meridians() > 0 ? double(latitude(k.i0)) : row(c.p0);
    s.a1 = c.meridians() > 0 ? double(latitude(k.i1 - 1) + 3) : row(c.p1 - 1);
    s.b0 = c.parallels() > 0 ? double(longitude(k.j0)) : column(c.q0);
    s.b1 = c.parallels() > 0 ? double(longitude(k.j1 - 1) + 3) : column(c.q1 - 1);
    return s;
}

RunView ShellLattice::view(const DirectionVector& centre, double radius) const
{
    // Hidden when no lattice point of the span is projected: it lies beyond the shell's horizon
    // (seen from above the shell) or, where the lattice point's limit test drops, outside the cap
    // of directions that the limits take in. Halved while its rim may cross either.
    const double distance = length(centre);
    if (s_.shellBelow && distance - radius > s_.horizonDistanceKm + shell_.segmentReachKm())
        return RunView::hidden;
    // Where nothing is dropped, a span whose images can reach neither box's rectangle is hidden
    // all the same, and one whose images only some of may reach them halved.
    const DirectionVector c = pipeline_.toChart(centre);
    RunView view = RunView::drawn;
    if (dropOutside_) {
        view = seen(c, radius, true, false, true);
    } else {
        const Projection::Meets m = meets(c, radius, false, dual_);
        view = m == Projection::Meets::none ? RunView::hidden : m == Projection::Meets::some ? RunView::halved : view;
    }
    return view == RunView::drawn && s_.shellBelow && distance + radius > s_.horizonDistanceKm + shell_.segmentReachKm() ? RunView::halved : view;
}

BoxSketch ShellLattice::sketch(const Span& s, const DirectionVector& centre, double radius, int box)
{
    BoxSketch out;
    // Dual-Box: the chart z of every point lies within the radius of the centre's.
    DirectionVector c = pipeline_.toChart(centre);
    out.reached = reaches(c, radius, box);
    if (!out.reached)
        return out;
    // Mollweide's places are made of the longitudes and latitudes' sines kept beside them.
    double lon[3][3]{}, sine[3][3]{};
    const double as[3] = {s.a0, (s.a0 + s.a1) / 2, s.a1}, bs[3] = {s.b0, (s.b0 + s.b1) / 2, s.b1};
    for (int ia = 0; ia < 3; ++ia)
        for (int ib = 0; ib < 3; ++ib) {
            const DirectionVector v = pipeline_.toChart(shell_.at(as[ia], bs[ib]));
            double X, Y;
            projectKeeping(box == 1 ? mirrored(v) : v, X, Y, lon[ia][ib], sine[ia][ib]);
            out.at[ia][ib] = boxSpot(pipeline_.boxes(), box, X, Y);
            // The chart plane's stand-ins for what cannot be shown are no places.
            if (!(std::fabs(X) < poleImageValue && std::fabs(Y) < poleImageValue)) {
                capSketch(box == 1 ? mirrored(c) : c, radius, box, out);
                return out;
            }
        }
    out.valid = true;

    double far = 0;
    for (const auto& row : out.at)
        for (const Spot& p : row)
            far = std::max({far, std::fabs(p.x), std::fabs(p.y)});
    const double rounding = placeRoundingPixels(far);
    if (box == 1)
        c = mirrored(c);
    // Where the image tears, at a seam or at the centre's opposite, the places need not bound
    // the dots between them.
    const bool clearOfTears = clearOfTearsWithin(c, radius);
    // The dots lie within twice the error that the span's second differences give the bilinear
    // patch through its corners, and that patch lies in their hull.
    const auto bends = [](const auto& at, const auto& bend) {
        double bendA = 0, bendB = 0;
        for (int t = 0; t < 3; ++t) {
            bendA = std::max(bendA, bend(at[0][t], at[1][t], at[2][t]));
            bendB = std::max(bendB, bend(at[t][0], at[t][1], at[t][2]));
        }
        return bendA + bendB;
    };
    if (!pipeline_.projection().imageSteps()) {
        if (!clearOfTears) {
            capSketch(c, radius, box, out);
            return out;
        }
        const double bent = bends(out.at, [](const Spot& p, const Spot& q, const Spot& r) {
            return std::hypot(p.x - 2 * q.x + r.x, p.y - 2 * q.y + r.y);
        });
        out.bounded = true;
        out.hull[0] = out.at[0][0], out.hull[1] = out.at[0][2], out.hull[2] = out.at[2][2], out.hull[3] = out.at[2][0];
        out.marginPixels = bent + rounding;
        return out;
    }
    // Mollweide's places step rather than bend, but the longitudes and latitudes' sines they are
    // made of bend: the dots' lie in the rectangle the corners' span with that margin, where the
    // block keeps clear of the seam and the poles and is small enough to bend evenly across.
    const auto second = [](double p, double q, double r) { return std::fabs(p - 2 * q + r); };
    const double bentLon = bends(lon, second) + 1E-12, bentSine = bends(sine, second) + 1E-12;
    const auto [lon0, lon1] = std::minmax({lon[0][0], lon[0][2], lon[2][0], lon[2][2]});
    const auto [sine0, sine1] = std::minmax({sine[0][0], sine[0][2], sine[2][0], sine[2][2]});
    const bool even = s.a1 - s.a0 <= evenBendMinutes && s.b1 - s.b0 <= evenBendMinutes;
    if (clearOfTears && even && sine0 - bentSine > -1 && sine1 + bentSine < 1 && lon0 - bentLon > -pi &&
        lon1 + bentLon < pi)
        mollweideBounds(sine0 - bentSine, sine1 + bentSine, lon0 - bentLon, lon1 + bentLon, box, rounding, out);
    else
        mollweideRectangle(c, radius, box, rounding, out);
    return out;
}

void ShellLattice::capSketch(const DirectionVector& c, double radius, int box, BoxSketch& out) const
{
    const double distance = length(c);
    if (!(radius < distance))
        return;
    const std::optional<Projection::CapImage> image =
        pipeline_.projection().capImage(c, std::asin(radius / distance) * (1 + 1E-9) + 1E-12);
    if (!image)
        return;
    // Every dot on the stand-in: its spot alone.
    const PlaneRectangle standIn{offChartValue, offChartValue, offChartValue, offChartValue};
    const PlaneRectangle& shown = image->shown ? *image->shown : standIn;
    const Spot corners[2] = {boxSpot(pipeline_.boxes(), box, shown.X0, shown.Y0),
                             boxSpot(pipeline_.boxes(), box, shown.X1, shown.Y1)};
    double far = 0;
    for (const Spot& p : corners)
        far = std::max({far, std::fabs(p.x), std::fabs(p.y)});
    placeRectangle(shown, pipeline_.boxes(), box, placeRoundingPixels(far + shown.slack), out);
    out.standIn = image->standIn && image->shown;
}

void ShellLattice::mollweideRectangle(const DirectionVector& c, double radius, int box, double rounding,
                                      BoxSketch& out)
{
    const double distance = length(c);
    if (!(radius < distance))
        return;
    const double angle = std::asin(radius / distance) * (1 + 1E-9) + 1E-12;
    placeRectangle(pipeline_.projection().mollweideRectangle(c, angle), pipeline_.boxes(), box, rounding, out);
}

bool ShellLattice::settled(const BoxSketch& k, int box) const
{
    if (!k.reached)
        return true;
    if (!k.bounded)
        return false;
    if (k.standIn && !pixelSettled(boxSpot(pipeline_.boxes(), box, offChartValue, offChartValue), box))
        return false;
    double left = HUGE_VAL, right = -HUGE_VAL, top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const Spot& p : k.hull) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    // The pixels whose squares come within the margin: none in the box's area, or each one with
    // the lines' colour. A block that may reach many is not worth the test.
    const double x0 = std::ceil(left - k.marginPixels - 0.5), x1 = std::floor(right + k.marginPixels + 0.5);
    const double y0 = std::ceil(top - k.marginPixels - 0.5), y1 = std::floor(bottom + k.marginPixels + 0.5);
    if (!(x0 <= x1 && y0 <= y1))
        return false;
    const PixelArea& area = boxes_[box].area();
    if (x1 < area.left || x0 >= area.right || y1 < area.top || y0 >= area.bottom)
        return true;
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64)
        return false;
    const int fromX = std::max(int(x0), area.left), toX = std::min(int(x1), area.right - 1);
    for (int y = std::max(int(y0), area.top); y <= std::min(int(y1), area.bottom - 1); ++y)
        for (int x = fromX; (x = records_.chartBitmap.firstWithoutColour(y, x, toX, colour_)) <= toX; ++x)
            if (squareMeetsHull(double(x), double(y), 0.5 + k.marginPixels, k.hull))
                return false;
    return true;
}

void ShellLattice::draw()
{
    if (!culling_) {
        // Every lattice point, a band of rows at a time.
        const long band = std::max(1L, wholeBlockCells / (columns_ + 1) - 1);
        for (long i = 0; i < rows_; i += band)
            drawBlock({i, std::min(rows_, i + band), 0, columns_});
        return;
    }
    std::vector<Block> blocks, finer;
    if (rows_ > 0 && columns_ > 0)
        blocks.push_back({0, rows_, 0, columns_});
    while (!blocks.empty()) {
        finer.clear();
        for (const Block& k : blocks)
            visit(k, finer);
        blocks.swap(finer);
        records_.ui.pumpEvents();
    }
}

void ShellLattice::visit(const Block& k, std::vector<Block>& finer)
{
    const Contents c = contents(k);
    if (c.empty())
        return;
    const Span s = span(k, c);
    const DirectionVector centre = shell_.at((s.a0 + s.a1) / 2, (s.b0 + s.b1) / 2);
    const double radius = shell_.spanRadiusKm(s);
    const RunView seen = view(centre, radius);
    if (seen == RunView::hidden)
        return;
    const long count = points(k, c);
    if (count < fewPoints) {
        drawBlock(k);
        return;
    }
    const BoxSketch sketches[2] = {sketch(s, centre, radius, 0), dual_ ? sketch(s, centre, radius, 1) : BoxSketch{}};
    if (settled(sketches[0], 0) && settled(sketches[1], 1))
        return;

    // The length of the block's image along its meridians and its parallels.
    const BoxSketch& seenIn = sketches[0].valid ? sketches[0] : sketches[1];
    double alongA = 0, alongB = 0;
    if (seenIn.valid) {
        const auto apart = [](const Spot& p, const Spot& q) { return std::hypot(p.x - q.x, p.y - q.y); };
        alongA = apart(seenIn.at[0][1], seenIn.at[1][1]) + apart(seenIn.at[1][1], seenIn.at[2][1]);
        alongB = apart(seenIn.at[1][0], seenIn.at[1][1]) + apart(seenIn.at[1][1], seenIn.at[1][2]);
    }
    const bool sparse = seenIn.valid && double(count) < densePoints * (alongA + 1) * (alongB + 1);
    if (seen == RunView::drawn && sparse && (k.i1 - k.i0 + 1) * (k.j1 - k.j0 + 1) <= wholeBlockCells) {
        drawBlock(k);
        return;
    }
    plotOneDot(k, c);
    const bool byRows = k.i1 - k.i0 >= 2 &&
                        (k.j1 - k.j0 < 2 || (seenIn.valid ? alongA >= alongB : k.i1 - k.i0 >= k.j1 - k.j0));
    if (byRows) {
        const long middle = k.i0 + (k.i1 - k.i0) / 2;
        finer.push_back({k.i0, middle, k.j0, k.j1});
        finer.push_back({middle, k.i1, k.j0, k.j1});
    } else {
        const long middle = k.j0 + (k.j1 - k.j0) / 2;
        finer.push_back({k.i0, k.i1, k.j0, middle});
        finer.push_back({k.i0, k.i1, middle, k.j1});
    }
}

void ShellLattice::plotOneDot(const Block& k, const Contents& c)
{
    // A lattice point near the block's middle, on a parallel or a meridian: the dot that starts
    // its segments.
    const long i = c.parallels() > 0 ? parallelRows_[std::size_t((c.p0 + c.p1) / 2)] : (k.i0 + k.i1) / 2;
    const long j = c.parallels() > 0 ? (k.j0 + k.j1) / 2 : meridianColumns_[std::size_t((c.q0 + c.q1) / 2)];
    const DirectionVector w = latticePoint(i, j);
    if (beyondReach(w))
        return;
    const DirectionVector v = pipeline_.toChart(w);
    double X, Y;
    project(v, X, Y);
    if (!dropped(X, Y) && !shell_.outOfSight(w))
        plot(v, X, Y, false);
}

ShellLattice::Offsets& ShellLattice::offsets(long n)
{
    return offsets_[std::size_t(n - line_.first)];
}

void ShellLattice::projectKeeping(const DirectionVector& v, double& X, double& Y, double& lon, double& sine)
{
    ++projected_;
    tick();
    pipeline_.project(v, X, Y, lon, sine);
}

const ShellLattice::Offsets& ShellLattice::projected(long n)
{
    Offsets& o = offsets(n);
    if (o.known != line_.number) {
        o.w = linePoint(n);
        o.v = pipeline_.toChart(o.w);
        projectKeeping(o.v, o.X, o.Y, o.lon, o.sine);
        o.known = line_.number;
    }
    return o;
}

Spot ShellLattice::placeInBox(long n, int box, bool& valid)
{
    const Offsets& o = projected(n);
    if (box == 1 && o.known2 != line_.number) {
        Offsets& m = offsets(n);
        projectKeeping(mirrored(o.v), m.X2, m.Y2, m.lon2, m.sine2), m.known2 = line_.number;
    }
    const double X = box == 0 ? o.X : o.X2, Y = box == 0 ? o.Y : o.Y2;
    // The chart plane's stand-ins for what cannot be shown are no places.
    valid = std::fabs(X) < poleImageValue && std::fabs(Y) < poleImageValue;
    return boxSpot(pipeline_.boxes(), box, X, Y);
}

void ShellLattice::point(long n)
{
    const Offsets& known = offsets(n);
    if (beyondReach(known.known == line_.number ? known.w : linePoint(n)))
        return;
    const Offsets& o = projected(n);
    const long i = line_.parallel ? line_.index : n, j = line_.parallel ? n : line_.index;
    const bool outside = dropped(o.X, o.Y);
    if (outside && !segmentMayEnter(i, j, line_.parallel))
        return;
    // A segment ends at the next lattice point east or north.
    const Offsets& e = projected(n + 1);
    segment(i, j, line_.parallel, o.w, o.v, o.X, o.Y, e.X, e.Y, line_.parallel ? latitude(i) % 60 : longitude(j) % 60,
            outside);
}

void ShellLattice::drawBlock(const Block& k)
{
    const Contents c = contents(k);
    for (long p = c.p0; p < c.p1; ++p)
        drawLine(true, parallelRows_[std::size_t(p)], k.j0, k.j1);
    for (long q = c.q0; q < c.q1; ++q)
        drawLine(false, meridianColumns_[std::size_t(q)], k.i0, k.i1);
}

void ShellLattice::drawLine(bool parallel, long index, long first, long last)
{
    line_ = {parallel, index, first, line_.number + 1};
    if (offsets_.size() < std::size_t(last - first + 1))
        offsets_.resize(std::size_t(last - first + 1));
    point(first);
    if (!culling_) {
        for (long n = first + 1; n < last; ++n)
            point(n);
        return;
    }
    // Whether the whole line keeps clear of where the projection tears: then so do its runs.
    const bool clear = runClearOfTears(first, first + (last - first) / 2, last);
    // Points [a, b), a drawn already where `drawn` says so: halved while the dots between may
    // fall on a pixel that has not the lines' colour. A run of two points is drawn: its test costs
    // more than the point it could save. The middle is drawn with the later half, which may be
    // drawn along a parabola.
    const auto halve = [&](const auto& self, long a, long b, bool drawn) -> void {
        if (b - a <= 1) {
            if (!drawn)
                point(a);
            return;
        }
        const long m = a + (b - a) / 2;
        if (b - a > 2 && 3 * (b - a) <= evenBendMinutes &&
            (runSettled(a, m, b, clear) || drawAlongCurve(a, m, b, clear, drawn)))
            return;
        if (!drawn)
            point(a);
        self(self, a, m, true);
        self(self, m, b, false);
    };
    halve(halve, first, last, true);
}

ShellLattice::RunCap ShellLattice::runCap(long a, long m, long b)
{
    // Every point of the run lies within the radius of its middle lattice point.
    const double reach = 3.0 * double(std::max(m - a, b - m));
    const double radius = shell_.spanRadiusKm(Span{0, line_.parallel ? 0 : 2 * reach, 0, line_.parallel ? 2 * reach : 0});
    return {projected(m).v, radius};
}

bool ShellLattice::runClearOfTears(long a, long m, long b)
{
    const RunCap cap = runCap(a, m, b);
    for (int box = 0; box < (dual_ ? 2 : 1); ++box)
        if (!clearOfTearsWithin(box == 1 ? mirrored(cap.centre) : cap.centre, cap.radius))
            return false;
    return true;
}

std::optional<LinePiece> ShellLattice::linePiece(const long (&run)[3], int box)
{
    Spot p[3];
    double lon[3], sine[3];
    for (int e = 0; e < 3; ++e) {
        bool valid;
        p[e] = placeInBox(run[e], box, valid);
        if (!valid)
            return std::nullopt;
        const Offsets& o = offsets(run[e]);
        lon[e] = box == 0 ? o.lon : o.lon2;
        sine[e] = box == 0 ? o.sine : o.sine2;
    }
    return LinePiece(p, lon, sine, double(run[1] - run[0]) / double(run[2] - run[0]));
}

bool ShellLattice::runSettled(long a, long m, long b, bool clear)
{
    const long run[3] = {a, m, b};
    for (int box = 0; box < (dual_ ? 2 : 1); ++box) {
        if (dual_) {
            const RunCap cap = runCap(a, m, b);
            if (!reaches(cap.centre, cap.radius, box))
                continue;
        }
        // Mostly the middle's pixel tells at once.
        bool valid;
        const Spot middle = placeInBox(m, box, valid);
        if (!valid || !pixelSettled(middle, box))
            return false;
        const std::optional<LinePiece> piece = linePiece(run, box);
        if (!piece || !pieceSettled(*piece, box, [&] { return clear || runClearOfTears(a, m, b); }))
            return false;
    }
    return true;
}

bool ShellLattice::drawAlongCurve(long a, long m, long b, bool clear, bool drawn)
{
    if (b - a < 4)
        return false;
    const RunCap cap = runCap(a, m, b);
    // Every point in sight: none is passed over or out of sight.
    if (!shell_.inSightWithin(offsets(m).w, cap.radius))
        return false;
    // Which boxes the dots go to, the same for every point of the run.
    const double zLow = cap.centre[2] - cap.radius, zHigh = cap.centre[2] + cap.radius;
    const bool inFirst = !dual_ || zLow >= -markBoundary;
    const bool inSecond = dual_ && zHigh < markBoundary;
    if (dual_ && ((!inFirst && zHigh >= -markBoundary) || (!inSecond && zLow < markBoundary)))
        return false;
    if (!clear && !runClearOfTears(a, m, b))
        return false;
    if (pipeline_.projection().imageSteps())
        return drawAlongSteps(a, m, b, inFirst, inSecond, drawn);

    // The run in a box as the parabola through the places of a, m and b, checked at the
    // quarters, in the fraction t of the way from a to b; how far a dot may stray from it, the
    // rounding of the places beside.
    struct Curve {
        std::optional<RunCurve> run;
        double margin = 0;
    };
    const double n = double(b - a);
    const auto curveIn = [&](int box) {
        Curve c;
        const long run[5] = {a, a + (m - a) / 2, m, m + (b - m) / 2, b};
        Spot p[5];
        double far = 0;
        for (int e = 0; e < 5; ++e) {
            bool valid;
            const Spot place = placeInBox(run[e], box, valid);
            if (!valid)
                return c;
            const Offsets& o = offsets(run[e]);
            p[e] = box == 0 ? Spot{o.X, o.Y} : Spot{o.X2, o.Y2};
            far = std::max({far, std::fabs(place.x), std::fabs(place.y)});
        }
        const Spot ends[3] = {p[0], p[2], p[4]}, checks[2] = {p[1], p[3]};
        const double at[2] = {double(run[1] - a) / n, double(run[3] - a) / n};
        const RunCurve& r = c.run.emplace(ends, double(m - a) / n, checks, at);
        c.margin = r.strayPixels + placeRoundingPixels(far + r.strayPixels);
        if (!std::isfinite(c.margin))
            c.run.reset();
        return c;
    };
    const Curve first = curveIn(0);
    if (!first.run)
        return false;
    // Every segment shorter than a step: each point draws its own dot alone.
    const double stepPixels = dotStepPixels(lineRemainder());
    const double rise = first.run->steepest() / n + 2 * first.margin;
    // Where the dots may stray so far that several would be left in doubt, halving costs less.
    // Told by the first box before the second is projected.
    if (first.margin * n >= bentRunPixels || !(rise * rise < stepPixels * stepPixels * (1 - 1E-9)))
        return false;
    Curve second;
    if (inSecond && !(second = curveIn(1)).run)
        return false;
    if ((first.margin + (inSecond ? second.margin : 0)) * n >= bentRunPixels)
        return false;

    DotPlotter plotAt(boxes_, colour_);
    const double perPoint = 1 / n;
    // A dropped point's segment to the next draws only the first box's dots within the limits:
    // none where the parabola puts both its ends beyond one side of them by more than its dots
    // may stray.
    const auto segmentBeyondLimits = [&](long k) {
        const double margin = first.margin;
        const Spot p = first.run->place(double(k - a) * perPoint), q = first.run->place(double(k + 1 - a) * perPoint);
        const double w = g_.halfWidthLimit + margin, h = g_.halfHeightLimit + margin, offset = g_.directionOffset;
        return (p.x > w && q.x > w) || (p.x < -w && q.x < -w) || (p.y - offset > h && q.y - offset > h) ||
               (p.y - offset < -h && q.y - offset < -h);
    };
    if (!drawn)
        ownDot(a);
    for (long k = a + 1; k < b; ++k) {
        // The middle and the points that told the bend: already projected.
        if (offsets(k).known == line_.number) {
            const Offsets& o = offsets(k);
            if (!(dropped(o.X, o.Y) && segmentBeyondLimits(k)))
                ownDot(k);
            continue;
        }
        // A dot's place is a small part of a projection's work.
        if ((k & 7) == 0)
            tick();
        const double t = double(k - a) * perPoint, margin0 = first.margin, margin1 = second.margin;
        const Spot o0 = first.run->place(t);
        GuessedPlace o1{};
        if (inSecond) {
            const Spot p = second.run->place(t);
            o1 = {p.x, p.y, margin1, margin1};
        }
        const Placed placed = plotGuessed({o0.x, o0.y, margin0, margin0}, inSecond ? &o1 : nullptr, inFirst, plotAt);
        if (placed == Placed::nearLimits || (placed == Placed::beyondLimits && !segmentBeyondLimits(k)))
            point(k);
        else if (placed == Placed::inDoubt)
            ownDot(k);
    }
    return true;
}

ShellLattice::Placed ShellLattice::plotGuessed(const GuessedPlace& first, const GuessedPlace* second, bool inFirst,
                                               DotPlotter& plotAt)
{
    const ChartGeometry& g = g_;
    const BoxCentres& centres = pipeline_.boxes();
    const double dx = std::fabs(first.X), dy = std::fabs(first.Y - g.directionOffset);
    // Kept by the limits, or plainly outside them: dropped where the limits drop points.
    const bool inside = dx + first.marginX < g.halfWidthLimit && dy + first.marginY < g.halfHeightLimit;
    const bool outside = dx - first.marginX > g.halfWidthLimit || dy - first.marginY > g.halfHeightLimit;
    if (!inside && !outside)
        return Placed::nearLimits;
    if (!inside && dropOutside_)
        return Placed::beyondLimits;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const bool dot0 = inFirst && inside;
    if (dot0 && !(pixel(centres.x1 + first.X, first.marginX, x0) && pixel(centres.y - first.Y, first.marginY, y0)))
        return Placed::inDoubt;
    if (second && !(pixel(centres.x1 + centres.secondBoxOffset + second->X, second->marginX, x1) &&
                    pixel(centres.y - second->Y, second->marginY, y1)))
        return Placed::inDoubt;
    if (second)
        plotAt(1, x1, y1);
    if (dot0)
        plotAt(0, x0, y0);
    return Placed::plotted;
}

void ShellLattice::ownDot(long k)
{
    const Offsets& o = projected(k);
    if (dropped(o.X, o.Y))
        point(k);
    else
        plot(o.v, o.X, o.Y, false);
}

bool ShellLattice::drawAlongSteps(long a, long m, long b, bool inFirst, bool inSecond, bool drawn)
{
    const Projection& projection = pipeline_.projection();
    const double S = projection.scale();
    const double n = double(b - a);
    // The run in a box as the parabola of its longitudes and latitudes' sines through a, m and b,
    // checked at the quarters, and how far from it they may stray: the parabola's rounding beside
    // its miss. None where the run may cross the seam or come round a pole, where the longitudes
    // do not bend; nothing either where a place is no place of the chart plane.
    struct Curve {
        std::optional<RunCurve> run;
        double stray = 0;
    };
    // How far the dots may stray in pixels: along the longitudes, and along the sines by the slope
    // of Y in the sine, pi S / (8 cos theta), theta told by the middle's Y.
    double strayPixels = 0;
    const auto curveIn = [&](int box) {
        Curve c;
        const long run[5] = {a, a + (m - a) / 2, m, m + (b - m) / 2, b};
        Spot p[5];
        for (int e = 0; e < 5; ++e) {
            bool valid;
            placeInBox(run[e], box, valid);
            if (!valid)
                return c;
            const Offsets& o = offsets(run[e]);
            p[e] = box == 0 ? Spot{o.lon, o.sine} : Spot{o.lon2, o.sine2};
        }
        const Spot ends[3] = {p[0], p[2], p[4]}, checks[2] = {p[1], p[3]};
        const double at[2] = {double(run[1] - a) / n, double(run[3] - a) / n};
        const RunCurve r(ends, double(m - a) / n, checks, at);
        const double stray = r.strayPixels + 1E-13;
        const auto [low, high] = r.bounds();
        if (!(low.x - stray > -pi && high.x + stray < pi && low.y - stray > -1 && high.y + stray < 1))
            return c;
        const double Y = box == 0 ? offsets(m).Y : offsets(m).Y2;
        const double sinTheta = std::min(1.0, 2 * std::fabs(Y) / S);
        const double cosTheta = std::max(std::sqrt((1 - sinTheta) * (1 + sinTheta)), 1E-3);
        strayPixels += stray * S / pi + stray * pi * S / (8 * cosTheta);
        c.run = r, c.stray = stray;
        return c;
    };
    Curve first, second;
    if (!(first = curveIn(0)).run || (inSecond && !(second = curveIn(1)).run))
        return false;
    // Where the dots may stray so far that several would be left in doubt, halving costs less;
    // where the dots lie plainly a step apart, each segment has dots of its own.
    const double stepPixels = dotStepPixels(lineRemainder());
    bool valid;
    const Spot start = placeInBox(a, 0, valid), end = placeInBox(b, 0, valid);
    if (strayPixels * n >= bentRunPixels || std::hypot(end.x - start.x, end.y - start.y) > stepPixels * n)
        return false;

    // The place of point k in a box, from the parabola; nothing where the step it takes is in
    // doubt. The step each box's last dot took mostly holds for the next.
    const double perPoint = 1 / n;
    std::optional<Projection::MollweideStep> steps[2];
    const auto along = [&](const Curve& c, int box, long k) -> std::optional<Projection::SteppedImage> {
        const Spot p = c.run->place(double(k - a) * perPoint);
        std::optional<Projection::MollweideStep>& step = steps[box];
        if (!(step && step->holds(p.y, c.stray)) && !(step = projection.mollweideStepNear(p.y, c.stray)))
            return std::nullopt;
        return projection.mollweideImageAt(*step, p.x, c.stray);
    };
    // A dot's places: the first box's offsets, X within xSpread (0 where projected), and the
    // second box's where the dot goes there and has not been projected.
    struct Dot {
        double X, Y, xSpread;
        bool projected;
        std::optional<Projection::SteppedImage> second;
    };
    const auto dot = [&](long k) {
        if (offsets(k).known != line_.number) {
            if ((k & 7) == 0)
                tick();
            const std::optional<Projection::SteppedImage> o0 = along(first, 0, k);
            std::optional<Projection::SteppedImage> o1;
            if (o0 && (!inSecond || (o1 = along(second, 1, k))))
                return Dot{o0->X, o0->Y, o0->xSpread, false, o1};
        }
        const Offsets& o = projected(k);
        return Dot{o.X, o.Y, 0, true, std::nullopt};
    };

    const BoxCentres& centres = pipeline_.boxes();
    // The farthest a box's middle lies across.
    const double far = std::fabs(centres.x1) + std::fabs(centres.secondBoxOffset);
    DotPlotter plotAt(boxes_, colour_);
    Dot here = dot(drawn ? a + 1 : a);
    for (long k = drawn ? a + 1 : a; k < b; ++k) {
        const Dot next = dot(k + 1);
        // The segment to the next point shorter than a step, the rounding allowed for: the dot
        // alone; otherwise the point's own.
        const double dX = std::fabs(next.X - here.X) + here.xSpread + next.xSpread, dY = next.Y - here.Y;
        const bool shortSegment = dX * dX + dY * dY < stepPixels * stepPixels * (1 - 2E-9);
        const Dot d = here;
        here = next;
        if (!shortSegment) {
            point(k);
            continue;
        }
        if (d.projected) {
            ownDot(k);
            continue;
        }
        // Y is the projection's to the bit: only its rounding to a pixel is left.
        const double rounding =
            placeRoundingPixels(std::max(far + std::fabs(d.X), std::fabs(centres.y) + std::fabs(d.Y)));
        GuessedPlace o1{};
        if (inSecond)
            o1 = {d.second->X, d.second->Y, d.second->xSpread + rounding, rounding};
        const Placed placed =
            plotGuessed({d.X, d.Y, d.xSpread + rounding, rounding}, inSecond ? &o1 : nullptr, inFirst, plotAt);
        if (placed == Placed::nearLimits || placed == Placed::beyondLimits)
            point(k);
        else if (placed == Placed::inDoubt)
            ownDot(k);
    }
    return true;
}

bool ShellLattice::pixelSettled(const Spot& p, int box) const
{
    const double fx = std::floor(p.x + 0.5), fy = std::floor(p.y + 0.5);
    // Close up a run's middle may lie farther off than a pixel number holds.
    if (!(std::fabs(fx) < 1E9 && std::fabs(fy) < 1E9))
        return true;
    const int x = int(fx), y = int(fy);
    return !boxes_[box].area().contains(x, y) || records_.chartBitmap.hasColour(x, y, colour_);
}

template <class ClearOfTears>
bool ShellLattice::pieceSettled(const LinePiece& piece, int box, const ClearOfTears& clearOfTears) const
{
    const Spot &first = piece.at[0], &last = piece.at[2];
    // A piece over many pixels is not worth bounding.
    const auto [left, right] = std::minmax(first.x, last.x);
    const auto [top, bottom] = std::minmax(first.y, last.y);
    if ((right - left + 3) * (bottom - top + 3) > 64 || !clearOfTears())
        return false;
    const double rounding =
        placeRoundingPixels(std::max({std::fabs(left), std::fabs(right), std::fabs(top), std::fabs(bottom)}));
    if (!pipeline_.projection().imageSteps()) {
        BoxSketch k;
        k.reached = k.bounded = true;
        k.hull[0] = first, k.hull[1] = last, k.hull[2] = last, k.hull[3] = first;
        k.marginPixels = piece.bendPixels + rounding;
        return settled(k, box);
    }
    // Mollweide's places step rather than bend, but the longitudes and latitudes' sines they are
    // made of bend: the dots' lie within the bend of the chord between the ends', and their
    // places in the rectangle those span.
    const double sine0 = std::min(piece.sine[0], piece.sine[2]) - piece.bendSine;
    const double sine1 = std::max(piece.sine[0], piece.sine[2]) + piece.bendSine;
    const double lon0 = std::min(piece.lon[0], piece.lon[2]) - piece.bendLon;
    const double lon1 = std::max(piece.lon[0], piece.lon[2]) + piece.bendLon;
    // Across the seam or round a pole the longitudes do not bend.
    if (!(sine0 > -1 && sine1 < 1 && lon0 > -pi && lon1 < pi))
        return false;
    BoxSketch k;
    k.reached = true;
    mollweideBounds(sine0, sine1, lon0, lon1, box, rounding, k);
    return settled(k, box);
}

} // namespace

long earthLinesPass(ProgramRecords& records)
{
    const auto sight = shellSight(records);
    if (!sight)
        return 0;
    ShellLattice lattice(records, *sight);
    lattice.draw();
    return lattice.projected();
}

} // namespace nivora
