#include "render/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <string>

#include "astro/constants.h"
#include "astro/fieldnumber.h"
#include "astro/projection.h"
#include "render/panel.h"
#include "render/program_records.h"
#include "render/skyframes.h"
#include "render/culling.h"
#include "render/float_steps.h"
#include "render/step_pump.h"

namespace nivora {

namespace {

// A curve stepped by the chart scale never takes more steps than this: beyond it the dots
// would lie far outside the bitmap anyway.
constexpr long maxCurveSteps = 200000;

int outlineColour(const ProgramRecords& r) { return 9 - r.chartOptions.whiteBackground; }
int scaleColour(const ProgramRecords& r) { return 8 + r.chartOptions.whiteBackground; }

// Each box with its centre, in drawing order: the second box first (with Dual-Box), then the
// first.
template <class F>
void inEachBox(ProgramRecords& records, const BoxCentres& boxes, F draw)
{
    if (records.chartView.dualBox == 1) {
        BitmapArea second = boxCanvas(records, 1);
        draw(second, boxes.x2, boxes.y);
    }
    BitmapArea first = boxCanvas(records, 0);
    draw(first, boxes.x1, boxes.y);
}

// A circle of radius r, or the part of it left of the box's right margin when it reaches past.
void fullOrClippedCircle(ProgramRecords& records, double cx, double cy, double r, float aspect)
{
    const double reach = records.drawn.geometry.boxHalfWidth + records.chartLayout.marginRight;
    const int colour = outlineColour(records);
    BitmapArea box = boxCanvas(records, 0);
    if (reach > r) {
        box.drawCircle(float(cx), float(cy), float(r), colour, aspect);
        return;
    }
    const double q = reach / r;
    const double s = std::atan(std::sqrt(1 - q * q) / q) / pi / 2;
    box.drawCircle(float(cx), float(cy), float(r), colour, aspect, float(s), float(1 - s));
}

void fourDots(BitmapArea& bitmap, double cx, double cy, double X, double Y, int colour)
{
    // Mirror images on an axis fall on the same place: each place is drawn once.
    const float x[] = {float(cx + X), float(cx - X)}, y[] = {float(cy - Y), float(cy + Y)};
    for (int i = 0; i < (x[1] == x[0] ? 1 : 2); ++i)
        for (int j = 0; j < (y[1] == y[0] ? 1 : 2); ++j)
            bitmap.drawLine(x[i], y[j], x[i], y[j], colour);
}

double minutesToRadians(float minutes) { return double(minutes) / 60 / degreesPerRadian; }

// The rectangle of offsets every one of which puts fourDots()'s dots about each box's centre on
// the pixels those of (X, Y) fall on, and lies within the box's sides (|X| < B) and rows
// (|Y| < W). Nothing where no such rectangle is found.
std::optional<PlaneRectangle> samePixels(const BoxCentres& boxes, bool dual, double B, double W, double X, double Y)
{
    // The offsets u whose coordinate c + sign u rounds to the pixel of c + sign v, a little short
    // of its edges; checked at both ends, which the rounding, never decreasing, takes to all between.
    const auto within = [](double c, double sign, double v, double& low, double& high) {
        const int p = toPixel(float(c + sign * v));
        const double a = sign * (p - 0.5 + 1.0 / 64 - c), b = sign * (p + 0.5 - 1.0 / 64 - c);
        low = std::max(low, std::min(a, b));
        high = std::min(high, std::max(a, b));
    };
    const auto holds = [](double c, double sign, double v, double low, double high) {
        const int p = toPixel(float(c + sign * v));
        return toPixel(float(c + sign * low)) == p && toPixel(float(c + sign * high)) == p;
    };
    double X0 = std::nextafter(-B, 0.0), X1 = std::nextafter(B, 0.0);
    double Y0 = std::nextafter(-W, 0.0), Y1 = std::nextafter(W, 0.0);
    const double centres[] = {boxes.x1, boxes.x2};
    for (int box = 0; box < (dual ? 2 : 1); ++box)
        for (double sign : {1.0, -1.0})
            within(centres[box], sign, X, X0, X1);
    for (double sign : {1.0, -1.0})
        within(boxes.y, sign, Y, Y0, Y1);
    if (!(X0 <= X && X <= X1 && Y0 <= Y && Y <= Y1))
        return std::nullopt;
    for (int box = 0; box < (dual ? 2 : 1); ++box)
        for (double sign : {1.0, -1.0})
            if (!holds(centres[box], sign, X, X0, X1))
                return std::nullopt;
    for (double sign : {1.0, -1.0})
        if (!holds(boxes.y, sign, Y, Y0, Y1))
            return std::nullopt;
    return PlaneRectangle{X0, X1, Y0, Y1};
}

// A curve's points are often far closer together than its pixels, and its dots fall again on
// pixels already drawn: where a stretch of them lies in a cap of directions whose image the
// projection holds within a rectangle of offsets whose dots all land on pixels that already have
// the colour, or outside the boxes, they change nothing and the stretch is passed over. The
// rectangle grows from the pixels of the dot just drawn; the stretch is tried only where a dot
// lands where the one before did, and grows while it holds.
class SameDots {
public:
    SameDots(const Projection& projection, ProgramRecords& records, const BoxCentres& boxes, double B, double W,
             int colour)
        : projection_(projection), bitmap_(records.chartBitmap), boxes_(boxes),
          dual_(records.chartView.dualBox == 1), B_(B), W_(W), colour_(colour), on_(cullingOn())
    {
        for (int box = 0; box < (dual_ ? 2 : 1); ++box)
            areas_[box] = boxCanvas(records, box).area();
    }
    // After the point at loop value t (minutes), stepped by `step` while below `bound`, whose
    // dots at (X, Y) are drawn: takes t over the points after it, at most `most`, whose dots
    // change nothing, and returns how many. direction(r) is the point at r radians.
    template <class Direction>
    long pass(float& t, float step, double bound, long most, double X, double Y, const Direction& direction)
    {
        if (!on_)
            return 0;
        const std::pair<int, int> pixel{toPixel(float(boxes_.x1 + X)), toPixel(float(boxes_.y - Y))};
        const bool repeated = pixel == last_;
        last_ = pixel;
        if (!repeated || (pause_ > 0 && pause_-- > 0))
            return 0;
        const std::optional<PlaneRectangle> cell = samePixels(boxes_, dual_, B_, W_, X, Y);
        if (!cell)
            return 0;
        const PlaneRectangle r = grown(*cell);
        long passed = 0;
        while (passed < most) {
            float end = t;
            const long taken = skipFloatSteps(end, step, bound, std::min(stretch_, most - passed));
            if (taken == 0)
                break;
            const double from = minutesToRadians(t), to = minutesToRadians(end);
            if (projection_.capMeets(direction((from + to) / 2), (to - from) / 2, r) != Projection::Meets::all) {
                // Where even the shortest stretch fails, the dots are not crowded: the tries
                // wait for ever more points, up to 64.
                if (stretch_ == 2)
                    pause_ = wait_ = std::min(64L, 2 * wait_ + 1);
                stretch_ = std::max(2L, stretch_ / 2);
                break;
            }
            t = end;
            passed += taken;
            stretch_ *= 2;
            wait_ = 0;
        }
        return passed;
    }

private:
    // The cell widened by up to 64 pixels on each side, first across, then up and down, as far
    // as every dot stays quiet and within the loops' limits.
    PlaneRectangle grown(PlaneRectangle r) const
    {
        const double B = std::nextafter(B_, 0.0), W = std::nextafter(W_, 0.0);
        for (double e = 1; e <= 64; e *= 2) {
            const PlaneRectangle wider{std::max(r.X0 - e, -B), std::min(r.X1 + e, B), r.Y0, r.Y1};
            if (!quiet(wider))
                break;
            r = wider;
        }
        for (double e = 1; e <= 64; e *= 2) {
            const PlaneRectangle taller{r.X0, r.X1, std::max(r.Y0 - e, -W), std::min(r.Y1 + e, W)};
            if (!quiet(taller))
                break;
            r = taller;
        }
        return r;
    }
    // Whether every dot of offsets within r lands on a pixel that has the colour or lies outside
    // its box: the pixels of its ends take those between, the rounding never decreasing.
    bool quiet(const PlaneRectangle& r) const
    {
        const auto span = [](double c, double sign, double low, double high) {
            const int a = toPixel(float(c + sign * low)), b = toPixel(float(c + sign * high));
            return std::pair{std::min(a, b), std::max(a, b)};
        };
        const double centres[] = {boxes_.x1, boxes_.x2};
        for (int box = 0; box < (dual_ ? 2 : 1); ++box) {
            const PixelArea& area = areas_[box];
            for (double xSign : {1.0, -1.0})
                for (double ySign : {-1.0, 1.0}) {
                    const auto [x0, x1] = span(centres[box], xSign, r.X0, r.X1);
                    const auto [y0, y1] = span(boxes_.y, ySign, r.Y0, r.Y1);
                    const int left = std::max(x0, area.left), right = std::min(x1, area.right - 1);
                    if (left > right)
                        continue;
                    for (int y = std::max(y0, area.top); y <= std::min(y1, area.bottom - 1); ++y)
                        if (bitmap_.firstWithoutColour(y, left, right, colour_) <= right)
                            return false;
                }
        }
        return true;
    }

    const Projection& projection_;
    const ChartBitmap& bitmap_;
    const BoxCentres& boxes_;
    bool dual_;
    double B_, W_;
    int colour_;
    bool on_;
    PixelArea areas_[2];
    std::pair<int, int> last_{INT32_MIN, INT32_MIN};
    long stretch_ = 2, wait_ = 0, pause_ = 0;
};

// Single-precision loop values t = from, from + step, ... up to `to`, stopped after a bounded
// number of steps or when the step no longer moves t; the windows' events are answered between.
template <class F>
void stepCurve(Ui& ui, float from, float to, float step, F visit)
{
    if (!(step > 0))
        return;
    StepPump pump(ui);
    long n = 0;
    for (float t = from; t <= to && n < maxCurveSteps; ++n) {
        pump.step();
        visit(t);
        const float next = t + step;
        if (next == t)
            break;
        t = next;
    }
}

} // namespace

std::string intervalLabel(float g)
{
    if (g < 60)
        return writeFieldNumber(g) + "am";
    return writeFieldNumber(int(std::nearbyint(g / 60))) + "dg";
}

BoxCentres boxCentres(const ChartView& view, const ChartLayout& layout, double directionOffset)
{
    const double W = view.imageSize;
    const double h = view.halfHeight;
    BoxCentres b;
    b.x1 = W / 2 + layout.marginLeft;
    b.x2 = 1.5 * W + 2 * layout.marginLeft + layout.marginRight;
    b.y = (W / 2) / (h + 1) + layout.marginTop + directionOffset;
    b.secondBoxOffset = b.x2 - b.x1;
    b.panelLeft = double(layout.marginLeft + W + layout.marginRight) * (view.dualBox + 1);
    b.boxWidth = layout.marginLeft + view.imageSize + layout.marginRight;
    b.chartBottom = int(std::lround(W / (h + 1) + layout.marginTop + layout.marginBottom));
    return b;
}

BitmapExtent chartBitmapExtent(double imageSize, int dualBox, int halfHeight, const ChartLayout& layout)
{
    const double chartHeight = imageSize / (halfHeight + 1) + layout.marginTop + layout.marginBottom;
    return {(imageSize + layout.marginLeft + layout.marginRight) * (dualBox + 1) + layout.sideStripWidth,
            std::max(chartHeight, double(panelRowsBottom() + layout.marginBottom))};
}

PixelArea boxArea(const BoxCentres& boxes, int box)
{
    return {box * boxes.boxWidth, 0, (box + 1) * boxes.boxWidth, boxes.chartBottom};
}

PixelArea chartArea(const BoxCentres& boxes)
{
    return {0, 0, int(boxes.panelLeft), boxes.chartBottom};
}

PixelArea stripArea(const BoxCentres& boxes)
{
    return {int(boxes.panelLeft), 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
}

int boxAt(const BoxCentres& boxes, long long x, long long y)
{
    if (!chartArea(boxes).contains(x, y))
        return -1;
    return boxArea(boxes, 0).contains(x, y) ? 0 : 1;
}

namespace {

BoxCentres boxesOf(const ProgramRecords& records)
{
    return boxCentres(records.chartView, records.chartLayout, records.drawn.geometry.directionOffset);
}

} // namespace

BitmapArea boxCanvas(ProgramRecords& records, int box)
{
    return records.chartBitmap.area(boxArea(boxesOf(records), box));
}

BitmapArea chartCanvas(ProgramRecords& records)
{
    return records.chartBitmap.area(chartArea(boxesOf(records)));
}

BitmapArea panelCanvas(ProgramRecords& records)
{
    return records.chartBitmap.area(stripArea(boxesOf(records)));
}

void setChartGeometry(ProgramRecords& records)
{
    const ChartView& view = records.chartView;
    const float W = view.imageSize;
    const float h = view.halfHeight;
    ChartGeometry& g = records.drawn.geometry;
    records.userProjection.chartScale = float(W * view.magnification);
    g.halfWidthLimit = W * 0.6f;
    g.halfHeightLimit = W * 0.6f / (h + 1);
    g.boxHalfWidth = W / 2;
    g.boxHalfHeight = (W / 2) / (h + 1);
    g.starSizeFactor = std::sqrt(W / 1000) / 2;
}

double directionOffsetFor(const ProgramRecords& records, const SkyFrames& sky)
{
    const ChartView& view = records.chartView;
    const double W = view.imageSize;
    const double half = (W / 2) / (view.halfHeight + 1);
    switch (records.chartOptions.directionPointPlace) {
    case 4:
        return -half;
    case 1:
        return half;
    case 3: {
        const double A = sky.directionAzimuth;
        const DirectionVector v =
            rotate(sky.baseToChart, {std::cos(A), std::sin(A), -sky.horizonDipSine});
        double X, Y;
        DISPXY(v[0], v[1], v[2], records.chartOptions.projectionKind, X, Y, records.userProjection);
        // A horizon point the projection cannot place would push the chart out of its box; it
        // comes back as one of the projection's stand-ins, while a true offset may be larger still.
        if (!std::isfinite(X) || !std::isfinite(Y) || Projection::heldImage(X, Y))
            return 0;
        if (W + Y < 0)
            return -half;
        return half + Y;
    }
    default:
        return 0;
    }
}

void drawOutline(ProgramRecords& records, const BoxCentres& boxes)
{
    const ChartOptions& options = records.chartOptions;
    const ChartView& view = records.chartView;
    const ChartLayout& layout = records.chartLayout;
    const double S = records.userProjection.chartScale;
    const double B = records.drawn.geometry.boxHalfWidth;
    const double W = view.imageSize;
    const double mL = layout.marginLeft, mR = layout.marginRight, mB = layout.marginBottom;
    const double mag = view.magnification;
    const int colour = outlineColour(records);
    if (!(S > 0))
        return;
    auto vertical = [&](BitmapArea& bitmap, double cx, double x, double top, double bottom) {
        bitmap.drawLine(float(cx - x), float(top), float(cx - x), float(bottom), colour);
        bitmap.drawLine(float(cx + x), float(top), float(cx + x), float(bottom), colour);
    };
    auto horizontal = [&](BitmapArea& bitmap, double cy, double y, double left, double right) {
        bitmap.drawLine(float(left), float(cy - y), float(right), float(cy - y), colour);
        bitmap.drawLine(float(left), float(cy + y), float(right), float(cy + y), colour);
    };
    const Projection projection(options.projectionKind, records.userProjection);

    if (view.dualBox == 1) {
        switch (projection.hemisphereRim()) {
        case Projection::HemisphereRim::circle:
            inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
                bitmap.drawCircle(float(cx), float(cy), float(W / 2), colour);
            });
            break;
        case Projection::HemisphereRim::sides:
            inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
                vertical(bitmap, cx, S / 2, cy - B - mL, cy + B + mB);
            });
            break;
        case Projection::HemisphereRim::traced:
            stepCurve(records.ui, 0, float(pi / 2), float(2.5 / S), [&](float t) {
                double X, Y;
                projection.forward({std::sin(double(t)), std::cos(double(t)), 0}, X, Y);
                inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
                    for (double sx : {1.0, -1.0})
                        for (double sy : {1.0, -1.0})
                            bitmap.plotDot(float(cx + sx * X), float(cy - sy * Y), colour);
                });
            });
            break;
        case Projection::HemisphereRim::none:
            break;
        }
        return;
    }

    const double cx = boxes.x1, cy = boxes.y;
    BitmapArea bitmap = boxCanvas(records, 0);
    const bool wholeSphere = options.underHorizonDepth > 1 || view.chartMode == mapChartMode;
    const Projection::Rim rim = projection.rim();
    const bool seen = mag < double(rim.below) && (wholeSphere || !rim.wholeSphere);
    switch (rim.shape) {
    case Projection::Rim::Shape::oval:
        if (seen) fullOrClippedCircle(records, cx, cy, rim.size, rim.aspect);
        break;
    case Projection::Rim::Shape::sinusoid:
        if (seen)
            stepCurve(records.ui, float(-pi / 2), float(pi / 2), float(1 / rim.size), [&](float t) {
                const double x = rim.size * std::cos(double(t)), y = cy - double(t) * rim.size / pi;
                bitmap.plotDot(float(cx - x), float(y), colour);
                if (W / 2 + mR > x)
                    bitmap.plotDot(float(cx + x), float(y), colour);
            });
        break;
    case Projection::Rim::Shape::sides:
        if (rim.poles > 0 && mag < double(rim.polesBelow)) horizontal(bitmap, cy, rim.poles, cx - B - mL, cx + B + mR);
        if (B + mR > rim.size) vertical(bitmap, cx, rim.size, cy - rim.size, cy + rim.size);
        break;
    case Projection::Rim::Shape::ends:
        if (B + mB > rim.size) horizontal(bitmap, cy, rim.size, cx - rim.size, cx + rim.size);
        break;
    case Projection::Rim::Shape::none:
        break;
    }
}

void drawCenterCoordinates(ProgramRecords& records, const BoxCentres& boxes)
{
    const int mode = records.chartOptions.centerCoordsMode;
    const float S = records.userProjection.chartScale;
    if (mode < 1 || !(S > 0))
        return;
    const ChartView& view = records.chartView;
    const float W = view.imageSize;
    const float B = records.drawn.geometry.boxHalfWidth;
    const int colour = scaleColour(records);
    // The interval is written beside the first box's axes.
    BitmapArea first = boxCanvas(records, 0);
    const ProjectionSetup& setup = records.userProjection;
    auto project = [&](double x, double y, double z, double& X, double& Y) {
        DISPXY(x, y, z, records.chartOptions.projectionKind, X, Y, setup);
    };
    const auto radians = minutesToRadians;
    // A large chart's curves take thousands of points: the windows' events are answered between.
    StepPump pump(records.ui);

    const float g = SCALEDIV(S);
    const Projection projection(records.chartOptions.projectionKind, setup);
    // The axes' scale runs as far as the image's own coordinates, a step short.
    const Projection::AxisReach reach = projection.axisReach();
    // Farther from the centre than this a dot lies beyond the box's sides, or above or below the
    // bitmap rows of the boxes: no grid point there shows.
    // The slack covers the rounding of the directions' angles, which the images take back.
    const double shown =
        projection.reach(B, std::max(boxes.y, double(boxes.chartBottom) - boxes.y) + 2) * (1 + 1E-12) + 1E-15;
    // Loop values in minutes below this lie within `shown`.
    const double shownMinutes = shown * (1 - 1E-12) * degreesPerRadian * 60;
    SameDots same(projection, records, boxes, B, W, colour);
    // Past the circles' last azimuth, as their loop compares it.
    const double lastAzimuth = double(std::nextafter(21600.0f, HUGE_VALF));
    float Lx = float(reach.horizontal * 60) - g, Ly = float(reach.vertical * 60) - g;
    const float T = std::round(5 * std::sqrt(W / 1000));
    const float top = records.chartLayout.marginTop;
    const float start = mode > 1 ? 5400 : 0;

    // Axes.
    inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
        bitmap.drawLine(float(cx - B), float(cy), float(cx + B), float(cy), colour);
        bitmap.drawLine(float(cx), top, float(cx), top + W / (view.halfHeight + 1), colour);
    });
    // Ticks across the horizontal axis.
    {
        double X = 0, Y = 0;
        for (float a = start; a < Lx && std::fabs(X) < B;) {
            a += g;
            project(0, std::sin(radians(a)), std::cos(radians(a)), X, Y);
            inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
                for (double sx : {1.0, -1.0})
                    bitmap.drawLine(float(cx + sx * X), float(cy - Y + T), float(cx + sx * X),
                                    float(cy - Y - T), colour);
            });
        }
    }
    // Ticks across the vertical axis, the interval written at the first.
    {
        double X = 0, Y = 0;
        for (float a = start; a < Ly && std::fabs(Y) < W;) {
            a += g;
            project(std::sin(radians(a)), 0, std::cos(radians(a)), X, Y);
            inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
                for (double sy : {1.0, -1.0})
                    bitmap.drawLine(float(cx + X + T), float(cy - sy * Y), float(cx + X - T),
                                    float(cy - sy * Y), colour);
            });
            if (a == g)
                first.drawText(float(boxes.x1 + X - 6 + T), float(boxes.y - Y - 9), intervalLabel(g), colour);
        }
    }

    if (mode == 2 || mode == 3) {
        Lx = std::min(Lx, 5400.0f);
        Ly = std::min(Ly, 5400.0f);
        const float s = 10800 / S;
        // One offset stays the same along a line: its sine and cosine are kept.
        struct SineCosine {
            float angle = -1;
            double sine = 0, cosine = 0;
            void of(float minutes, double rad)
            {
                if (minutes != angle) {
                    angle = minutes;
                    sine = std::sin(rad);
                    cosine = std::cos(rad);
                }
            }
        } sa, sb;
        auto point = [&](float a, float b, double& X, double& Y) {
            pump.step();
            sa.of(a, radians(a));
            sb.of(b, radians(b));
            if (mode == 2)
                project(sa.sine, sb.sine * sa.cosine, sb.cosine * sa.cosine, X, Y);
            else
                project(sa.sine * sb.cosine, sb.sine, sb.cosine * sa.cosine, X, Y);
        };
        auto dots = [&](double X, double Y) {
            if (std::fabs(X) < B)
                inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
                    fourDots(bitmap, cx, cy, X, Y, colour);
                });
        };
        // The grid point at offsets a and b (radians).
        auto direction = [&](double a, double b) -> DirectionVector {
            if (mode == 2)
                return {std::sin(a), std::sin(b) * std::cos(a), std::cos(b) * std::cos(a)};
            return {std::sin(a) * std::cos(b), std::sin(b), std::cos(b) * std::cos(a)};
        };
        // Lines of constant rightward offset b. A grid point lies at least its offsets a and b
        // from the centre: past `shown` its line and the lines beyond show nothing more.
        double X1 = 0;
        for (float b = g; b < Lx && std::fabs(X1) < B && radians(b) <= shown; b += g) {
            double X = 0, Y = 0;
            long n = 0;
            for (float a = s; a < Ly && std::fabs(Y) < W && n < maxCurveSteps; ++n) {
                if (a != s && radians(a) > shown)
                    break;
                point(a, b, X, Y);
                if (a == s) X1 = X;
                dots(X, Y);
                if (std::fabs(X) < B)
                    n += same.pass(a, s, std::min(double(Ly), shownMinutes), maxCurveSteps - 1 - n, X, Y,
                                   [&](double r) { return direction(r, radians(b)); });
                if (a + s == a) break;
                a += s;
            }
        }
        // Lines of constant upward offset a, the interval written on the first.
        double Y1 = 0;
        for (float a = g; a < Ly && std::fabs(Y1) < W && (a == g || radians(a) <= shown); a += g) {
            double X = 0, Y = 0;
            long n = 0;
            for (float b = s; b < Lx && std::fabs(X) < B && n < maxCurveSteps; ++n) {
                if (b != s && std::max(radians(a), radians(b)) > shown)
                    break;
                point(a, b, X, Y);
                if (b == s) {
                    Y1 = Y;
                    if (a == g)
                        first.drawText(float(boxes.x1 + X - 6), float(boxes.y - Y + 2), intervalLabel(g),
                                       colour);
                }
                dots(X, Y);
                if (std::fabs(X) < B && radians(a) <= shown)
                    n += same.pass(b, s, std::min(double(Lx), shownMinutes), maxCurveSteps - 1 - n, X, Y,
                                   [&](double r) { return direction(radians(a), r); });
                if (b + s == b) break;
                b += s;
            }
        }
    } else if (mode == 4) {
        Ly = std::min(std::min(Lx, Ly), 5400.0f);
        double Y = 0;
        for (float a = g; a < Ly && std::fabs(Y) < W; a += g) {
            const float s = (12800 / S) / float(std::sin(radians(a)));
            if (!(s > 0))
                continue;
            const bool labelled = a == g;
            // This circle and the wider ones show nothing; the first still places the label.
            if (!labelled && radians(a) > shown)
                break;
            const double ra = radians(a), sinA = std::sin(ra), cosA = std::cos(ra);
            long n = 0;
            for (float b = s; b <= 21600 && n < maxCurveSteps; ++n) {
                if (!(labelled && b == s)) {
                    if (ra > shown)
                        break;
                    // Pass over the arc whose dots fall beyond the box's sides, to the point before the
                    // next that may not, or the circle's last point, whose Y the next circle asks.
                    const double until = projection.circleBeyondWidthUntil(ra, radians(b), B);
                    if (until > radians(b))
                        n += skipFloatSteps(b, s, std::min(until * degreesPerRadian * 60, lastAzimuth),
                                            maxCurveSteps - 1 - n);
                }
                double X;
                pump.step();
                const double rb = radians(b);
                project(std::cos(rb) * sinA, std::sin(rb) * sinA, cosA, X, Y);
                if (b == s && a == g)
                    first.drawText(float(boxes.x1 + X - 6), float(boxes.y - Y - 16), intervalLabel(g),
                                   colour);
                if (std::fabs(X) < B) {
                    inEachBox(records, boxes, [&](BitmapArea& bitmap, double cx, double cy) {
                        fourDots(bitmap, cx, cy, X, Y, colour);
                    });
                    if (ra <= shown)
                        n += same.pass(b, s, lastAzimuth, maxCurveSteps - 1 - n, X, Y, [&](double r) {
                            return DirectionVector{std::cos(r) * sinA, std::sin(r) * sinA, cosA};
                        });
                }
                if (b + s == b) break;
                b += s;
            }
        }
    }
}

} // namespace nivora
