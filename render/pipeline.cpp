/*
 * Carries a direction from its source frame to a pixel of the chart bitmap. Two free functions
 * settle the annual aberration of bodies and any light-time corrected place, and a third turns
 * catalogue angles into unit vectors. PointPipeline fixes at construction which aberrations,
 * refraction, horizon cut, projection and box layout apply, taken from the live options or, with
 * asDrawn, from the settings the last drawing froze. The ...ToBase methods give base-frame
 * vectors, and place() takes each one through refraction, the horizon cut, the chart frame, the
 * second box, the projection, the limits and the box centre. The reach, rectangle and runView
 * methods let a pass judge a whole run of points against caps without projecting each one.
 */
#include "render/pipeline.h"

#include <algorithm>
#include <cmath>

#include "astro/constants.h"
#include "astro/corrections.h"
#include "render/program_records.h"

namespace nivora {

// Only the Moon's index is excluded; any other index, valid or not, gets the aberration.
bool annualAberrationApplies(int bodyIndex) { return bodyIndex != moonBody; }

DirectionVector annualAberrationPlace(const DirectionVector& u, const DirectionVector& v, bool movesWithEarth,
                                      bool apparent)
{
    // Moving with the Earth and wanted without aberration: INVABER takes v out of u.
    if (movesWithEarth && !apparent) {
        DirectionVector freed;
        INVABER(u, v, freed);
        return freed;
    }
    // Not moving with the Earth and wanted apparent: add v, then renormalise to a unit vector.
    if (!movesWithEarth && apparent)
        return normalised(plus(u, v));
    // The other two cases keep u as it is: the Moon seen apparent, or anything else wanted without
    // aberration.
    return u;
}

bool annualAberrationPlaceless(const DirectionVector& v, bool movesWithEarth, bool apparent)
{
    // Only the branch that calls INVABER is tested. The sum of the three components is not finite
    // when any one is NaN or infinite, so one test covers the whole vector.
    return movesWithEarth && !apparent && !std::isfinite(v[0] + v[1] + v[2]);
}

DirectionVector catalogueVector(double alphaDegrees, double deltaDegrees)
{
    return unitVector(alphaDegrees / degreesPerRadian, deltaDegrees / degreesPerRadian);
}

PointPipeline::PointPipeline(const ProgramRecords& records, PipelineTests tests)
    : records_(records), tests_(tests),
      projection_(tests.asDrawn ? records.drawn.settings.drawnProjection : records.chartOptions.projectionKind,
                  records.userProjection)
{
    const ChartOptions& options = records.chartOptions;
    const SkyFrames& sky = records.drawn.sky;
    const DrawnSettings& drawn = records.drawn.settings;
    chartMode_ = tests.asDrawn ? drawn.drawnChartMode : records.chartView.chartMode;
    const bool skyChart = chartMode_ == skyChartMode;
    const bool diurnalOn = (tests.asDrawn ? drawn.drawnDiurnalAberration : options.diurnalAberrationOn) == 1;
    const bool refractionOn = (tests.asDrawn ? drawn.drawnRefraction : options.refractionOn) == 1;
    // Catalogue points get the annual aberration on any chart mode below mapChartMode, or on a map
    // whose display frame index is a multiple of 4 (0, 4, 8...).
    catalogueAnnual_ = chartMode_ < mapChartMode || drawn.displayFrameIndex % 4 == 0;
    diurnal_ = chartMode_ < mapChartMode && diurnalOn;
    // Bodies get the diurnal aberration only on a sky chart; catalogue points get it on every mode
    // below a map.
    bodyDiurnal_ = skyChart && diurnalOn;
    refraction_ = tests.refraction && skyChart && refractionOn;
    // The z threshold of step 5, lowered by the dip and by the under-horizon allowance: a dip sine
    // of 0.01 and a depth of 0.05 give -0.06.
    horizonLimit_ = -sky.horizonDipSine - double(options.underHorizonDepth);
    // Stored back into tests_, so belowHorizon() never cuts on anything but a sky chart.
    tests_.horizonCut = tests.horizonCut && skyChart;
    dualBox_ = records.chartView.dualBox == 1;
    boxes_ = boxCentres(records.chartView, records.chartLayout, records.drawn.geometry.directionOffset);
}

DirectionVector PointPipeline::catalogueToBase(const RotationMatrix& toBase, const DirectionVector& u) const
{
    DirectionVector w = rotate(toBase, u);
    if (catalogueAnnual_) {
        const SkyFrames& sky = records_.drawn.sky;
        for (int i = 0; i < 3; ++i)
            w[i] += sky.annualAberration[i];
        // Only the y component of the diurnal aberration is added, and the vector is normalised
        // once after both aberrations.
        if (diurnal_)
            w[1] += sky.diurnalAberration[1];
        normalise(w);
    }
    return w;
}

bool PointPipeline::catalogueUndefined() const
{
    if (!catalogueAnnual_)
        return false;
    const SkyFrames& sky = records_.drawn.sky;
    const DirectionVector& a = sky.annualAberration;
    // The same conditions as catalogueToBase, so the two agree on which vectors are tested.
    return !std::isfinite(a[0] + a[1] + a[2]) || (diurnal_ && !std::isfinite(sky.diurnalAberration[1]));
}

DirectionVector PointPipeline::bodyToBase(int bodyIndex, const DirectionVector& u) const
{
    const SkyFrames& sky = records_.drawn.sky;
    // Always apparent: the Moon keeps u, and every other body gets the annual aberration in
    // ecliptic coordinates before the rotation to the base frame.
    const DirectionVector e =
        annualAberrationPlace(u, sky.annualAberrationEcliptic, !annualAberrationApplies(bodyIndex), true);
    DirectionVector w = rotate(sky.trueEclipticToBase, e);
    if (bodyDiurnal_) {
        w[1] += sky.diurnalAberration[1];
        normalise(w);
    }
    return w;
}

DirectionVector PointPipeline::bodyToBase(int bodyIndex) const
{
    const auto& entry = records_.drawn.bodies.bodyPositions[bodyIndex];
    return bodyToBase(bodyIndex, {entry[0], entry[1], entry[2]});
}

DirectionVector PointPipeline::refract(DirectionVector w) const
{
    // Only z moves, so the result is no longer a unit vector; toChart() and the projection take it
    // as it is.
    if (refraction_)
        w[2] += REFRACTCUL(w[2], records_.drawn.sky.horizonDipSine);
    return w;
}

double PointPipeline::refractionSpread(double zLow, double zHigh) const
{
    if (!refraction_)
        return 0;
    // The lift falls as z rises, but for a step up from 0 at its cut-off below the horizon and
    // one where its two formulas meet, at 0.22 of the way from the dipped horizon to the zenith;
    // it never passes 0.021.
    const double k = records_.drawn.sky.horizonDipSine;
    const double low = REFRACTCUL(zLow, k), high = REFRACTCUL(zHigh, k);
    // The interval straddles the cut-off, where the lift jumps up from 0, so the overall bound is
    // returned.
    if (low == 0 && high > 0)
        return 0.021;
    const double meet = double(0.22f);
    // z mapped onto the fraction of the way from the dipped horizon (z = -k) to the zenith (z =
    // 1); with k = 0 this is z itself.
    const double uLow = (k + zLow) / (k + 1), uHigh = (k + zHigh) / (k + 1);
    // The relative tolerances make a z lying on the meet count as crossing it in either direction.
    const bool acrossTheMeet = uLow < meet * (1 + 1E-9) && uHigh >= meet * (1 - 1E-9);
    // The jump between the high formula and the low formula at the meet, added only when the
    // interval crosses it.
    const double step = double(refractionHighCoefficient) / meet -
                        double(refractionLowCoefficient) /
                            std::pow(meet + double(refractionLowOffset), double(refractionLowExponent));
    // And the rounding of z raised by its lift.
    return std::max(0.0, low - high) + (acrossTheMeet ? std::fabs(step) : 0) + 1E-15;
}

bool PointPipeline::belowHorizon(const DirectionVector& w, double margin) const
{
    // The margin lowers the threshold, so a wider margin cuts fewer points.
    return tests_.horizonCut && w[2] < horizonLimit_ - margin;
}

DirectionVector PointPipeline::toChart(const DirectionVector& w) const
{
    return rotate(records_.drawn.sky.baseToChart, w);
}

void PointPipeline::project(const DirectionVector& v, double& X, double& Y) const
{
    projection_.forward(v, X, Y);
}

void PointPipeline::project(const DirectionVector& v, double& X, double& Y, double& lon, double& sine) const
{
    projection_.forward(v, X, Y, lon, sine);
}

std::optional<DirectionVector> PointPipeline::unproject(double X, double Y) const
{
    return projection_.inverse(X, Y);
}

DirectionVector PointPipeline::fromChart(const DirectionVector& v) const
{
    return rotateInverse(records_.drawn.sky.baseToChart, v);
}

DirectionVector PointPipeline::givenToBase(const RotationMatrix* toBase, const DirectionVector& u,
                                           bool holdsAberration, bool diurnal) const
{
    const SkyFrames& sky = records_.drawn.sky;
    DirectionVector v = u;
    if (toBase)
        v = annualAberrationPlace(rotate(*toBase, u), sky.annualAberration, holdsAberration, catalogueAnnual_);
    if (diurnal && diurnal_)
        v = normalised(plus(v, sky.diurnalAberration));
    return v;
}

bool PointPipeline::withinLimits(double X, double Y, bool strict) const
{
    const ChartGeometry& g = records_.drawn.geometry;
    // Y is measured from the direction offset, so the limits are centred there and not at Y = 0.
    const double x = std::fabs(X), y = std::fabs(Y - g.directionOffset);
    if (strict)
        return x < g.halfWidthLimit && y < g.halfHeightLimit;
    return x <= g.halfWidthLimit && y <= g.halfHeightLimit;
}

DirectionCap PointPipeline::limitReach() const
{
    const ChartGeometry& g = records_.drawn.geometry;
    return projection_.rectangleCap(g.halfWidthLimit, g.halfHeightLimit, g.directionOffset);
}

std::array<double, 2> PointPipeline::cullHalfSides() const
{
    const ChartGeometry& g = records_.drawn.geometry;
    const ChartLayout& layout = records_.chartLayout;
    // Each half-side is the larger of the limit and the box half-size plus the larger of its two
    // opposite margins.
    return {std::max(double(g.halfWidthLimit), g.boxHalfWidth + double(std::max(layout.marginLeft, layout.marginRight))),
            std::max(double(g.halfHeightLimit),
                     g.boxHalfHeight + double(std::max(layout.marginTop, layout.marginBottom)))};
}

DirectionCap PointPipeline::cullReach() const
{
    if (!dualBox_)
        return limitReach();
    const auto [halfWidth, halfHeight] = cullHalfSides();
    return projection_.rectangleCap(halfWidth, halfHeight, records_.drawn.geometry.directionOffset);
}

PlaneRectangle PointPipeline::limitRectangle() const
{
    const ChartGeometry& g = records_.drawn.geometry;
    return {-g.halfWidthLimit, g.halfWidthLimit, g.directionOffset - g.halfHeightLimit,
            g.directionOffset + g.halfHeightLimit};
}

PlaneRectangle PointPipeline::cullRectangle() const
{
    if (!dualBox_)
        return limitRectangle();
    const auto [halfWidth, halfHeight] = cullHalfSides();
    const double offset = records_.drawn.geometry.directionOffset;
    return {-halfWidth, halfWidth, offset - halfHeight, offset + halfHeight};
}

DirectionCaps PointPipeline::cullReaches() const
{
    const ChartGeometry& g = records_.drawn.geometry;
    const auto [halfWidth, halfHeight] =
        dualBox_ ? cullHalfSides() : std::array<double, 2>{g.halfWidthLimit, g.halfHeightLimit};
    return projection_.rectangleCaps(halfWidth, halfHeight, g.directionOffset);
}

RunView PointPipeline::runView(const DirectionVector& v, double d, const DirectionCap& reach, bool bothBoxes)
{
    const double r = length(v);
    // Once the spread reaches the origin, the directions of the run can point anywhere, so the run
    // must be halved.
    if (!(d < r))
        return RunView::halved;
    // atan2 of the cross and dot products gives the angle between v and c accurately near 0 and
    // near pi, where acos loses precision.
    const auto from = [&](const DirectionVector& c) { return std::atan2(length(cross(v, c)), dot(v, c)); };
    const DirectionVector& c = reach.centre;
    double angle = from(c);
    // The second box's cap centre is c with y and z negated, the same flip place() applies.
    if (bothBoxes)
        angle = std::min(angle, from({c[0], -c[1], -c[2]}));
    // The angular radius about v's direction that a spread of d at distance r can reach.
    const double stray = std::asin(d / r);
    if (angle - stray > reach.angle)
        return RunView::hidden;
    if (reach.strip) {
        // Within the cap only a thin strip images into the box: its width, not the cap's,
        // says when a run is too short to halve.
        const DirectionVector u = scaled(v, 1 / r);
        if (!reach.stripMayMeet(u, stray) && !(bothBoxes && reach.stripMayMeet({u[0], -u[1], -u[2]}, stray)))
            return RunView::hidden;
        return stray < reach.strip->width / 8 ? RunView::drawn : RunView::halved;
    }
    // Drawn when the run lies wholly inside the cap or spans under an eighth of it: with a cap of
    // 0.8 rad, a stray of 0.05 rad is drawn even across the edge.
    return angle + stray <= reach.angle || stray < reach.angle / 8 ? RunView::drawn : RunView::halved;
}

std::pair<DirectionVector, double> PointPipeline::chartSpread(const DirectionVector& w, double arc) const
{
    // The 1.001 factor covers the aberrations' stretching of the sphere.
    const double stretched = 1.001 * arc;
    // The refraction spread is taken over the z range the stretched arc can reach; the 1E-12
    // absorbs rounding.
    const double d = stretched + refractionSpread(w[2] - stretched, w[2] + stretched) + 1E-12;
    return {toChart(refract(w)), d};
}

RunView PointPipeline::runViewWithin(const DirectionVector& w, double arc, const DirectionCap& reach) const
{
    const auto [v, d] = chartSpread(w, arc);
    return runView(v, d, reach, dualBox_);
}

RunView PointPipeline::runViewWithin(const DirectionVector& w, double arc, const DirectionCaps& reach) const
{
    // Any halved cap settles the answer at once; otherwise the run is drawn if even one cap does
    // not hide it.
    bool hidden = true;
    for (int i = 0; i < reach.count; ++i) {
        const RunView view = runViewWithin(w, arc, reach.caps[std::size_t(i)]);
        if (view == RunView::halved)
            return view;
        hidden = hidden && view == RunView::hidden;
    }
    return hidden ? RunView::hidden : RunView::drawn;
}

std::optional<ChartPixel> PointPipeline::place(DirectionVector w) const
{
    w = refract(w);
    if (belowHorizon(w))
        return std::nullopt;
    DirectionVector v = toChart(w);
    int box = 0;
    // A point below secondBoxBelow goes to the second box. Negating y and z turns it by pi about
    // x, so its hemisphere projects like the first box's.
    if (dualBox_ && v[2] < tests_.secondBoxBelow) {
        v[1] = -v[1];
        v[2] = -v[2];
        box = 1;
    }
    ChartPixel p;
    project(v, p.X, p.Y);
    // The limits are tested on the offsets before box and pixel are filled in, so a point that
    // fails them returns nothing.
    if (tests_.limitCut && !withinLimits(p.X, p.Y, tests_.strictLimits))
        return std::nullopt;
    p.box = box;
    p.chart = v;
    p.x = pixelX(p.X, box);
    p.y = pixelY(p.Y);
    return p;
}

} // namespace nivora
