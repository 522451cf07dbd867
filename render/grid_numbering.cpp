/*
 * Places the numbers on grid curves as a drawer feeds it one curve's points in order. startCurve
 * must come first: it sets the pipeline, the text and a starting state, 5 or 7, from the first
 * lattice node. belowHorizon and afterDot then move the state between inside (1), just left (2)
 * and outside (3), and label the transitions through entryLabel, exitLabel and edgeLabel. endCurve
 * labels a curve still at 5. pX_, pY_ and pBox_ keep the previous point for slopes and box
 * changes.
 */
#include "render/grid_numbering.h"

#include <cmath>
#include <cstdlib>

#include "render/pipeline.h"
#include "render/program_records.h"
#include "render/visibility_grid.h"

namespace nivora {

namespace {

int sgn(double x) { return (x > 0) - (x < 0); }

// The remainder by 4 with the sign of the state: 1 inside, 3 outside; a negative state is neither.
int remainder4(int state) { return state % 4; }

// A slope whose denominator is 0 counts as steep: no slide.
struct Slope {
    bool defined = false;
    double value = 0;
};
// A zero denominator yields an undefined slope, which gentle rejects and slideSign turns into 0,
// so no division by zero reaches a label offset.
Slope slope(double numerator, double denominator)
{
    if (denominator == 0)
        return {};
    return {true, numerator / denominator};
}
// For example, a slope of 1.5 slides the label, while 2 or -2 counts as steep and puts it at a
// fixed spot.
bool gentle(const Slope& s) { return s.defined && std::fabs(s.value) < 2; }
int slideSign(const Slope& s) { return s.defined ? sgn(s.value) : 0; }

} // namespace

// Circles always carry a sign and at least two digits; meridians are the bare number.
std::string gridLabel(bool meridian, int c)
{
    if (meridian)
        return std::to_string(c);
    const char sign = c < 0 ? '-' : '+';
    const int a = std::abs(c);
    return std::string(1, sign) + (a < 10 ? "0" : "") + std::to_string(a);
}

GridNumbering::GridNumbering(ProgramRecords& records) : records_(records) {}

void GridNumbering::startCurve(const GridCurve& curve, const PointPipeline& pipeline, const VisibilityEntry& n0)
{
    curve_ = curve;
    pipeline_ = &pipeline;
    scale_ = records_.userProjection.chartScale;
    const double m = records_.chartView.magnification;
    const int c = curve.coordinate;
    // The magnification thins the numbers: below 1.5 only multiples of 30 are numbered, below 4
    // only multiples of 10. At m = 2, c = 15 gets no number. State 0 makes every later call return
    // early, and text_ keeps its old value.
    if (!curve.numbersOn || (m < 1.5 && c % 30 != 0) || (m < 4 && c % 10 != 0)) {
        state_ = 0;
        return;
    }
    text_ = gridLabel(curve.meridian, c);
    // In the Dual-Box layout, circles of altitude are judged by the node's X edge code alone and
    // other curves by its below-horizon code; a single box needs all three codes zero to start
    // inside (5).
    if (pipeline.dualBox()) {
        if (curve.grid == GridKind::horizontal && !curve.meridian)
            state_ = n0[nodeEdgeX] < 2 ? 5 : 7;
        else
            state_ = n0[nodeBelow] == 0 ? 5 : 7;
    } else {
        state_ = n0[nodeBelow] == 0 && n0[nodeEdgeX] == 0 && n0[nodeEdgeY] == 0 ? 5 : 7;
    }
}

bool GridNumbering::nearPole(double latitude) const
{
    // q is the point's distance from the pole in degrees; at chartScale 1000 the pole rule covers
    // the last 3 degrees.
    const double q = 90 - std::fabs(curve_.meridian ? latitude : curve_.coordinate);
    return 3000 / scale_ > q;
}

bool GridNumbering::crowded(double latitude) const
{
    const double q = 90 - std::fabs(curve_.meridian ? latitude : curve_.coordinate);
    // At chartScale 1000 this covers 15 degrees from the pole, and only curves whose coordinate is
    // not a multiple of three steps; with step 10, 20 is crowded but 30 is not.
    return 15000 / scale_ > q && curve_.coordinate % (3 * curve_.step) != 0;
}

double GridNumbering::horizonLimit() const
{
    return -records_.drawn.sky.horizonDipSine - double(records_.chartOptions.underHorizonDepth);
}

// Meridians take 4 pixels per character, so "355" gives 12, the same as the fixed width of a
// circle's three-character label.
double GridNumbering::halfWidth() const { return curve_.meridian ? 4.0 * double(text_.size()) : 12.0; }

void GridNumbering::label(double dx, double dy, int box)
{
    const BoxCentres& b = pipeline_->boxes();
    // dy is taken upward, hence subtracted from the canvas y.
    boxCanvas(records_, box).drawText(float(b.x1 + dx), float(b.y - dy), text_, curve_.colour);
}

void GridNumbering::belowHorizon(const DirectionVector& w, double latitude)
{
    if (state_ == 0)
        return;
    const PointPipeline& p = *pipeline_;
    const double D = p.boxes().secondBoxOffset;
    // Where the point would lie, in the box its hemisphere puts it.
    const auto place = [&](double& X, double& Y, int& box) {
        const DirectionVector v = p.toChart(w);
        // The second box shows the far hemisphere mirrored: y and z are negated before projecting,
        // and X is shifted by the box offset.
        box = p.dualBox() && v[2] <= 0 ? 1 : 0;
        if (box == 1) {
            p.project({v[0], -v[1], -v[2]}, X, Y);
            X += D;
        } else {
            p.project(v, X, Y);
        }
    };
    // An inside curve sinking near the pole only becomes outside (5 to 7, 1 to 3) without a label;
    // otherwise it is labelled where it sinks, unless crowded.
    if (remainder4(state_) == 1) {
        if (nearPole(latitude)) {
            state_ += 2;
            return;
        }
        state_ = 3;
        if (crowded(latitude))
            return;
        double X, Y;
        int box;
        place(X, Y, box);
        const bool vertical = curve_.grid == GridKind::horizontal && curve_.meridian;
        label(X - (vertical ? 12 : halfWidth()), Y + 8, box);
        return;
    }
    // An outside curve just under the limit, within 14/scale, still records its place as the
    // previous point; at scale 1000 that margin is 0.014.
    if (w[2] > horizonLimit() - 14 / scale_)
        place(pX_, pY_, pBox_);
}

void GridNumbering::afterDot(double X, double Y, const DirectionVector& v, const DirectionVector& w,
                             double latitude, const VisibilityEntry& blockNode, bool firstBlock)
{
    const PointPipeline& p = *pipeline_;
    const bool dual = p.dualBox();
    const int box = dual && v[2] < 0 ? 1 : 0;
    if (dual && firstBlock) {
        pX_ = X;   // no passage between the boxes at the start of a curve
        pBox_ = box;
    }
    if (state_ != 0) {
        const ChartGeometry& g = records_.drawn.geometry;
        const double bw = g.boxHalfWidth, bh = g.boxHalfHeight, dO = g.directionOffset;
        const bool meridian = curve_.meridian;
        const double h = halfWidth();
        if (dual) {
            const double D = p.boxes().secondBoxOffset;
            const double limit = horizonLimit();
            const double hv = curve_.grid == GridKind::horizontal && meridian ? 0 : h;
            // Meridians near the pole are never labelled in the Dual-Box layout.
            if (meridian && nearPole(latitude)) {
            } else if (remainder4(state_) == 3 && w[2] > limit) {
                state_ = 1;
                label(X - hv, Y + 8, box);
            } else if (pBox_ == 0 && box == 1) {
                // The passage is numbered on both sides of the rim, each in its own box.
                state_ -= 4;
                label(D - X - hv, Y + 8, 0);
                label(X - hv, Y + 8, 1);
            } else if (pBox_ == 1 && box == 0) {
                state_ -= 4;
                label(X - hv, Y + 8, 0);
                label(D - X - hv, Y + 8, 1);
            }
        } else {
            // inside is measured against the box half sizes around the direction offset.
            const bool inside = std::fabs(X) < bw && std::fabs(Y - dO) < bh;
            if (remainder4(state_) == 3 && inside) {
                if (meridian && nearPole(latitude)) {
                    state_ -= 2;
                } else {
                    state_ = 1;
                    if (!(meridian && crowded(latitude)))
                        entryLabel(X, Y, blockNode);
                }
            } else if (remainder4(state_) == 1 && !inside) {
                if (meridian && nearPole(latitude)) {
                    state_ += 2;
                } else {
                    state_ = 2;
                    if (!(meridian && crowded(latitude)))
                        exitLabel(X, Y);
                }
            }
            // State 2 matches neither branch above, so it is not labelled again; it resolves to 3
            // once far past the outer limits, or back to 1 when inside.
            if (state_ == 2) {
                if (std::fabs(X) >= g.halfWidthLimit || std::fabs(Y - dO) >= g.halfHeightLimit)
                    state_ = 3;
                else if (inside)
                    state_ = 1;
            }
        }
    }
    // This runs for unnumbered curves too, so the next curve starts from this point.
    pX_ = X;
    pY_ = Y;
    pBox_ = box;
}

void GridNumbering::edgeLabel(int side, double X, double Y, double topSteep)
{
    const ChartGeometry& g = records_.drawn.geometry;
    const ChartLayout& layout = records_.chartLayout;
    const double bw = g.boxHalfWidth, bh = g.boxHalfHeight, dO = g.directionOffset;
    const double mL = layout.marginLeft, mT = layout.marginTop;
    const bool meridian = curve_.meridian;
    const double n4 = 4.0 * double(text_.size());
    const double f = curve_.grid == GridKind::horizontal && meridian ? 8 : 4;
    // sl is dy/dx for the side edges, r is dx/dy for the top and bottom edges. A gentle slope
    // slides the label by f or 4 pixels per unit: a horizontal-grid meridian with slope 1.5 moves
    // 12 pixels.
    const Slope sl = slope(Y - pY_, X - pX_);
    const Slope r = slope(X - pX_, Y - pY_);
    switch (side) {
    case left:
        if (gentle(sl))
            meridian ? label(-bw - mL + 12 - n4, Y + 8 - f * sl.value) : label(-bw - mL, Y + 8 - 4 * sl.value);
        else
            meridian ? label(-bw - n4, Y + 8) : label(-bw - 12, Y + 8);
        break;
    case right:
        if (gentle(sl))
            meridian ? label(bw + 8 - n4, Y + 8 + f * sl.value) : label(bw - 4, Y + 8 + 4 * sl.value);
        else
            meridian ? label(bw - n4, Y + 8) : label(bw - 12, Y + 8);
        break;
    case below:
        if (gentle(r))
            meridian ? label(X - n4 - f * r.value, dO - bh) : label(X - 12 - 4 * r.value, dO - bh);
        else
            meridian ? label(X - n4, dO - bh + 8) : label(X - 12, dO - bh + 8);
        break;
    default:
        if (gentle(r))
            meridian ? label(X - n4 + f * r.value, bh + mT + dO) : label(X - 12 + 4 * r.value, bh + mT + dO);
        else
            label(X - (meridian ? n4 : 12), topSteep);
        break;
    }
}

void GridNumbering::entryLabel(double X, double Y, const VisibilityEntry& n1)
{
    const ChartGeometry& g = records_.drawn.geometry;
    const double bw = g.boxHalfWidth, bh = g.boxHalfHeight, dO = g.directionOffset;
    const double T = curve_.grid == GridKind::ecliptic ? bh + records_.chartLayout.marginTop + dO - 8 : bh + dO + 8;
    // The side the curve came from, by the codes of its block's first node.
    const int sx = n1[nodeEdgeX] % 3, sy = n1[nodeEdgeY] % 3;
    const int side = sx == 1 ? left : sx == 2 ? right : sy == 1 ? below : sy == 2 ? above : none;
    // A point more than 6 pixels inside the edge it came from is labelled where it is: with bw =
    // 100, X = -90 from the left qualifies.
    const bool atPoint = (side == left && X - 6 > -bw) || (side == right && X + 6 < bw) ||
                         (side == below && Y - 6 > dO - bh) || (side == above && Y + 6 < dO + bh);
    if (side == none)
        label(X - halfWidth(), Y + 8);
    else if (atPoint)
        label(X - 12, Y + 8);
    else
        edgeLabel(side, X, Y, T);
}

void GridNumbering::exitLabel(double X, double Y)
{
    const ChartGeometry& g = records_.drawn.geometry;
    const double bw = g.boxHalfWidth, bh = g.boxHalfHeight, dO = g.directionOffset;
    const double mL = records_.chartLayout.marginLeft, mT = records_.chartLayout.marginTop;
    const bool meridian = curve_.meridian;
    // A corner exit counts as left or right before below or above.
    const int side = X < -bw ? left : X > bw ? right : Y - dO < -bh ? below : above;
    if (curve_.grid == GridKind::equatorial) {
        // The equatorial grid slides its exits by a fixed 8 pixels along the slope's sign.
        const double n4 = 4.0 * double(text_.size()), h = halfWidth();
        // A slope of -0.3 gives ss = -1, so a left exit is labelled at Y + 16.
        const int ss = slideSign(slope(Y - pY_, X - pX_)), rs = slideSign(slope(X - pX_, Y - pY_));
        switch (side) {
        case left: label(meridian ? -bw - mL + 12 - n4 : -bw - mL, Y + 8 - 8 * ss); break;
        case right: label(meridian ? bw + 8 - n4 : bw - 4, Y + 8 + 8 * ss); break;
        case below: label(X - h - 8 * rs, dO - bh); break;
        default: label(X - h + 8 * rs, bh + mT + dO); break;
        }
        return;
    }
    const double topSteep = !meridian && curve_.grid == GridKind::ecliptic ? bh + mT + dO - 8 : bh + dO + 8;
    edgeLabel(side, X, Y, topSteep);
}

void GridNumbering::endCurve(const DirectionVector& v)
{
    // Only a numbered curve that never left the box or changed boxes is still at 5.
    if (state_ != 5)
        return;
    const PointPipeline& p = *pipeline_;
    const bool horizontalCircle = curve_.grid == GridKind::horizontal && !curve_.meridian;
    double X, Y;
    // A circle of altitude lying exactly on the rim goes to the second box; other curves need z
    // strictly below 0.
    const int box = p.dualBox() && (v[2] < 0 || (horizontalCircle && v[2] <= 0)) ? 1 : 0;
    if (box == 1) {
        p.project({v[0], -v[1], -v[2]}, X, Y);
        X += p.boxes().secondBoxOffset;
    } else {
        p.project(v, X, Y);
    }
    label(X - halfWidth(), Y + 8, box);
}

} // namespace nivora
