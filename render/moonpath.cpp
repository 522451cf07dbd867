#include "render/moonpath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "astro/constants.h"
#include "astro/seriescache.h"
#include "platform/chartbitmap.h"
#include "render/bodymarks.h"
#include "render/culling.h"
#include "render/pipeline.h"
#include "render/program_records.h"
#include "render/step_pump.h"

namespace nivora {

namespace {

// Diurnal aberration of the sky chart, then unit length.
void addDiurnal(const ProgramRecords& records, DirectionVector& w)
{
    if (records.chartView.chartMode == skyChartMode && records.chartOptions.diurnalAberrationOn == 1)
        w[1] += records.drawn.sky.diurnalAberration[1];
    normalise(w);
}

// A dot of base-frame vector w where the placer puts it, into the boxes' areas worked out once a
// pass.
void plot(BitmapArea (&boxes)[2], const MarkPlacer& placer, const DirectionVector& w, int colour)
{
    for (const ChartPixel& p : placer.pixels(w))
        boxes[p.box].plotDot(p.x, p.y, colour);
}

// The Earth's turn, radians a day, that carries an observer round in the fourth mode.
constexpr double earthTurnPerDay = 360.98564736 / degreesPerRadian;

// Judges a run of a track's points against what the boxes take in, from one point's base vector
// and the arc every point of the run lies within of it.
class TrackCuller {
public:
    // `areas`: the bitmap areas the boxes' dots are clipped to.
    TrackCuller(const ProgramRecords& records, const PixelArea (&areas)[2])
        : pipeline_(records), reach_(pipeline_.cullReaches()),
          shown_{shownRectangle(areas[0], 0, pipeline_.limitRectangle()), shownRectangle(areas[1], 1, std::nullopt)}
    {
    }
    RunView view(const DirectionVector& w, double arc) const
    {
        // A cap of the whole sphere passes over nothing, unless only a thin strip of it images
        // into the box.
        bool whole = false;
        for (int i = 0; i < reach_.count; ++i)
            whole = whole || (!(reach_.caps[std::size_t(i)].angle < pi) && !reach_.caps[std::size_t(i)].strip);
        const RunView view = whole ? RunView::drawn : pipeline_.runViewWithin(w, arc, reach_);
        return view == RunView::drawn ? imageView(w, arc).value_or(view) : view;
    }
    // The user projection bounds the image of the points within `arc` of w in each box they may
    // reach: passed over where none meets what the box shows, halved where one meets it only in
    // part, so that the parts outside are passed over. Nothing where it tells nothing.
    std::optional<RunView> imageView(const DirectionVector& w, double arc) const
    {
        const Projection& projection = pipeline_.projection();
        if (projection.kind() != 10)
            return std::nullopt;
        const auto [v, d] = pipeline_.chartSpread(w, arc);
        const double r = length(v);
        if (!std::isfinite(v[0] + v[1] + v[2] + d) || !(d < r))
            return std::nullopt;
        const std::array<bool, 2> reached = reachedBoxes(v, d);
        const DirectionVector u = scaled(v, 1 / r);
        bool none = true;
        for (int box = 0; box < 2; ++box) {
            if (!reached[box])
                continue;
            using Meets = Projection::Meets;
            const Meets meets = projection.capMeets(box == 1 ? DirectionVector{u[0], -u[1], -u[2]} : u,
                                                    std::asin(d / r), shown_[box]);
            if (meets == Meets::untold)
                return std::nullopt;
            if (meets == Meets::some)
                return RunView::halved;
            none = none && meets == Meets::none;
        }
        return none ? RunView::hidden : RunView::drawn;
    }

private:
    // The boxes the placer may put a point of chart vector within d of v in: they meet within
    // markBoundary of chart z = 0.
    std::array<bool, 2> reachedBoxes(const DirectionVector& v, double d) const
    {
        if (!pipeline_.dualBox())
            return {true, false};
        return {v[2] + d >= -markBoundary, v[2] - d < markBoundary};
    }

    // The offsets whose dots land in a box's area, and within the limits where the placer cuts
    // there: a pixel's centre lies within half a pixel of its offset, and a float rounds those
    // offsets by far less than a pixel more.
    PlaneRectangle shownRectangle(const PixelArea& area, int box, const std::optional<PlaneRectangle>& limits) const
    {
        const double x = pipeline_.pixelX(0, box), y = pipeline_.pixelY(0);
        PlaneRectangle r{area.left - x - 2, area.right - x + 2, y - area.bottom - 2, y - area.top + 2};
        if (limits)
            r = {std::max(r.X0, limits->X0), std::min(r.X1, limits->X1), std::max(r.Y0, limits->Y0),
                 std::min(r.Y1, limits->Y1)};
        return r;
    }

    PointPipeline pipeline_;
    DirectionCaps reach_;
    std::array<PlaneRectangle, 2> shown_;
};

} // namespace

long moonPathPointsPerDay(float chartScale)
{
    // At most 1E8 a day, reached where the field is under a milliarcsecond wide: beyond it the
    // points stand farther apart than 11 pixels rather than a drawing taking minutes. At an
    // infinite scale no point has a place on the chart.
    const double n = std::floor(std::min(double(chartScale) / 50, 1E8));
    return n >= 1 && std::isfinite(chartScale) ? long(n) : 1;
}

void moonPathPass(ProgramRecords& records, double dayNumberTT)
{
    const int mode = records.chartOptions.moonLineMode;
    if (mode < 1 || mode > 4)
        return;
    const SkyFrames& sky = records.drawn.sky;
    const bool skyChart = records.chartView.chartMode == skyChartMode;
    const float chartScale = records.userProjection.chartScale;
    const MarkPlacer placer(records, markBoundary, -markBoundary);
    BitmapArea boxes[2] = {boxCanvas(records, 0), boxCanvas(records, 1)};
    const PixelArea areas[2] = {boxes[0].area(), boxes[1].area()};
    const TrackCuller culler(records, areas);
    // A track's point or a run's test costs a place from the series, the mean orbit's far less.
    StepPump pump(records.ui, mode == 1 ? 1024 : 64);
    // The Moon moves with the Earth: its apparent place is its light-time place, and a map whose
    // frame has no aberration shows that place with the aberration taken out.
    const bool apparentChart = records.chartView.chartMode < mapChartMode || records.drawn.settings.displayFrameIndex % 4 == 0;
    // Where that aberration is undefined in the year drawn no point of the track has a place.
    if (annualAberrationPlaceless(mode == 1 ? sky.annualAberration : sky.annualAberrationEquatorial, true, apparentChart))
        return;

    if (mode == 1) {
        const double T = sky.julianCenturies;   // Julian centuries from J2000
        const double node = (double(125.0446f) - 1934.136084 * T + double(0.0021f) * T * T) / degreesPerRadian;
        const double inclination = double(5.1566901f) / degreesPerRadian;
        const double cn = std::cos(node), sn = std::sin(node);
        const double ci = std::cos(inclination), si = std::sin(inclination);
        const RotationMatrix orbit = {{{cn, -sn * ci, sn * si}, {sn, cn * ci, -cn * si}, {0, si, ci}}};
        const RotationMatrix toBase = multiply(sky.meanEclipticToBase, orbit);
        const double stepDegrees = 800 / double(chartScale);
        if (!(stepDegrees > 0) || !std::isfinite(stepDegrees))
            return;
        const auto orbitPoint = [&](long i) {
            const double longitude = double(i) * stepDegrees / degreesPerRadian;
            DirectionVector w = rotate(toBase, {std::cos(longitude), std::sin(longitude), 0});
            w = annualAberrationPlace(w, sky.annualAberration, true, apparentChart);
            addDiurnal(records, w);
            return w;
        };
        const auto judge = [&](long i0, long i1) {
            pump.step();
            return culler.view(orbitPoint((i0 + i1 - 1) / 2),
                               double((i1 - i0 + 1) / 2) * stepDegrees / degreesPerRadian);
        };
        const long count = long(std::min(360 / stepDegrees, 1E12)) + 1;
        const auto visit = [&](long i) {
            pump.step();
            plot(boxes, placer, orbitPoint(i), 14);
        };
        visitRuns(0, count, 16, judge, visit, [](long, long) {});
        return;
    }

    const long pointsPerDay = moonPathPointsPerDay(chartScale);
    const int below = 3 - records.chartOptions.whiteBackground;
    const SeriesFrames frames{sky.j2000EclipticToTrueEcliptic, records.drawn.bodies.sunVector, sky.annualAberrationEcliptic};
    // Read once a pass: the cache would look at the file again for every point.
    const std::shared_ptr<const SeriesFile> moonSeries = records.seriesCache.series(records.file("prmmon2.plt"));
    // The light time, days, by which the track's points are taken earlier.
    constexpr double lightTimeDays = double(1.484E-5f);
    // The track's point s of day k, in the base frame; whether it is under the horizon of an
    // observer carried round (mode 4); and how far the Moon is from the observer, km. lambda,
    // beta and distance hold the day's first place.
    struct TrackPoint {
        DirectionVector w;
        bool hidden = false;
        double separation = 0;
    };
    const auto trackPoint = [&](int k, long s, double lambda, double beta, double distance) {
        if (s > 0)
            locateFromSeries(records.tables, frames, *moonSeries,
                             dayNumberTT + k + double(s) / pointsPerDay - lightTimeDays, 0, 0, lambda, beta,
                             distance);
        TrackPoint p{rotate(sky.trueEclipticToTrueEquator, unitVector(lambda, beta)), false, distance};
        DirectionVector& w = p.w;
        if (skyChart && mode == 3) {
            for (int j = 0; j < 3; ++j)
                w[j] = w[j] * distance - sky.observerPositionEquatorial[j];
            p.separation = length(w);
            normalise(w);
        } else if (skyChart && mode == 4) {
            const double alpha = (k + double(s) / pointsPerDay) * 360.98564736 / degreesPerRadian;
            const DirectionVector& o = sky.observerPositionEquatorial;
            const DirectionVector turned = {o[0] * std::cos(alpha) - o[1] * std::sin(alpha),
                                            o[0] * std::sin(alpha) + o[1] * std::cos(alpha), o[2]};
            const double phi = sky.observerLatitude, theta = sky.localSiderealTime + alpha;
            const DirectionVector zenith = {std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta), std::sin(phi)};
            for (int j = 0; j < 3; ++j)
                w[j] = w[j] * distance - turned[j];
            p.separation = length(w);
            normalise(w);
            p.hidden = dot(zenith, w) < 0;
        }
        w = rotate(sky.trueEquatorToBase, annualAberrationPlace(w, sky.annualAberrationEquatorial, true, apparentChart));
        addDiurnal(records, w);
        return p;
    };
    // The speed at which the Earth's turn carries an observer round, km a day.
    const DirectionVector& o = sky.observerPositionEquatorial;
    const double observerSpeed = skyChart && mode == 4 ? earthTurnPerDay * std::hypot(o[0], o[1]) : 0;
    // The instants' rounding, days: they lie that far from where their index puts them.
    const double instantRounding = 8 * std::numeric_limits<double>::epsilon() * (std::fabs(dayNumberTT) + 16);
    const auto instant = [&](int k, long s) { return dayNumberTT + k + double(s) / pointsPerDay - lightTimeDays; };
    for (int k = -15; k <= 14; ++k) {
        double lambda, beta, distance;
        locateFromSeries(records.tables, frames, *moonSeries, dayNumberTT + k - lightTimeDays, 0, 0, lambda,
                         beta, distance);
        // Every point of a run lies within the arc the Moon's direction from the observer can
        // sweep: the distance it can move from the middle point, as the series bounds it over the
        // run, over the nearest it can come.
        const auto judge = [&](long s0, long s1) {
            pump.step();
            const double days = double((s1 - s0 + 1) / 2) / double(pointsPerDay) + instantRounding;
            const SeriesMotion motion = seriesMotion(records.tables, *moonSeries, instant(k, s0) - instantRounding,
                                                     instant(k, s1 - 1) + instantRounding);
            const TrackPoint middle = trackPoint(k, (s0 + s1 - 1) / 2, lambda, beta, distance);
            // The frames and the unit vector round the places by far less than 1E-12 of them.
            const double moved = (motion.perDay + observerSpeed) * days + motion.beyond +
                                 1E-12 * (middle.separation + length(o));
            const double nearest = middle.separation - moved;
            return nearest > 0 ? culler.view(middle.w, moved / nearest) : RunView::halved;
        };
        const auto visit = [&](long s) {
            pump.step();
            const TrackPoint p = trackPoint(k, s, lambda, beta, distance);
            plot(boxes, placer, p.w, p.hidden ? below : 14);
        };
        visitRuns(0, pointsPerDay, 16, judge, visit, [](long, long) {});
        records.ui.pumpEvents();
    }
}

} // namespace nivora
