/*
 * Works out where a body appears on the chart and draws its mark. apparentFromBase refracts a
 * base-frame vector, rotates it into the chart frame and decides whether it lies under the horizon
 * cut. MarkPlacer holds one point pipeline per box and returns a direction's pixels. drawMark,
 * drawTrueSizeDisc and drawSunMoonMark draw crosses, discs and outlines, the true-size ones from
 * the disc parts and the projection's local scale.
 */
#include "render/bodymarks.h"

#include <algorithm>
#include <cmath>

#include "astro/constants.h"
#include "astro/projection.h"
#include "platform/chartbitmap.h"
#include "render/disc_outline.h"
#include "render/geometry.h"
#include "render/program_records.h"

namespace nivora {

ApparentBody apparentFromBase(const ProgramRecords& records, const DirectionVector& base)
{
    const PointPipeline pipeline(records);
    ApparentBody body;
    body.base = base;
    body.apparent = pipeline.refract(base);
    body.chart = rotate(records.drawn.sky.baseToChart, body.apparent);
    // The cut lies below the dipped horizon by the under-horizon depth: a dip sine of 0.001 and a
    // depth of 0.01 give -0.011.
    const double limit = -records.drawn.sky.horizonDipSine - double(records.chartOptions.underHorizonDepth);
    // A map has no horizon: its z axis is the map's pole.
    body.hidden = records.chartView.chartMode == skyChartMode && records.chartView.dualBox == 0 &&
                  body.apparent[2] < limit;
    return body;
}

ApparentBody apparentBody(const ProgramRecords& records, int bodyIndex)
{
    return apparentFromBase(records, PointPipeline(records).bodyToBase(bodyIndex));
}

// The horizon cut applies only with refraction on and outside Dual-Box.
MarkPlacer::MarkPlacer(const ProgramRecords& records, double secondBelow, double firstFrom,
                       bool refractAndCut, bool firstLimits)
    : MarkPlacer(records, secondBelow, firstFrom,
                 {.refraction = refractAndCut, .horizonCut = refractAndCut && records.chartView.dualBox != 1,
                  .limitCut = firstLimits})
{
}

MarkPlacer::MarkPlacer(const ProgramRecords& records, double secondBelow, double firstFrom, PipelineTests first)
    : dual_(records.chartView.dualBox == 1),
      second_(records, {.refraction = first.refraction, .horizonCut = false, .secondBoxBelow = secondBelow,
                        .limitCut = false, .asDrawn = first.asDrawn}),
      first_(records, [&] {
          // The first box keeps the caller's tests, with firstFrom replacing its boundary; the
          // second box never cuts at the horizon or the limits.
          first.secondBoxBelow = firstFrom;
          return first;
      }())
{
}

std::vector<ChartPixel> MarkPlacer::pixels(const DirectionVector& base) const
{
    std::vector<ChartPixel> pixels;
    // A box's pixel is kept only when its pipeline puts the point in that box, so a point near the
    // boundary gives two pixels, second box first, and a cut point none.
    if (dual_)
        if (auto p = second_.place(base); p && p->box == 1)
            pixels.push_back(*p);
    if (auto p = first_.place(base); p && p->box == 0)
        pixels.push_back(*p);
    return pixels;
}

std::vector<ChartPixel> bodyMarkPixels(const ProgramRecords& records, const DirectionVector& base)
{
    // With boundaries 1E-4 and -1E-4, a chart z of 0 lands in both boxes, 0.001 only in the first,
    // -0.001 only in the second.
    return MarkPlacer(records, markBoundary, -markBoundary).pixels(base);
}

void drawMark(BitmapArea bitmap, MarkKind kind, float x, float y, float r, int colour)
{
    switch (kind) {
    case MarkKind::cross:
        bitmap.drawLine(x - r, y - r, x + r, y + r, colour);
        bitmap.drawLine(x + r, y - r, x - r, y + r, colour);
        break;
    // The disc's outline and fill share one colour.
    case MarkKind::disc: bitmap.drawCircle(x, y, r, colour, 1, 0, 0, colour); break;
    case MarkKind::outline: bitmap.drawCircle(x, y, r, colour); break;
    }
}

// An image size of 1000 gives a half size of 5 pixels, 4000 gives 10.
float crossHalfSize(int imageSize) { return 5 * std::sqrt(float(imageSize) / 1000); }

double localScale(const ProgramRecords& records, DirectionVector p)
{
    return Projection(records.chartOptions.projectionKind, records.userProjection).pixelsPerDegree(p);
}

double trueSizeRadius(const ProgramRecords& records, const DirectionVector& c, double s)
{
    DirectionVector p = c;
    // Below the boundary in Dual-Box the vector is mirrored into the second box before the scale
    // is measured.
    if (records.chartView.dualBox == 1 && c[2] < markBoundary)
        p = {c[0], -c[1], -c[2]};
    // s in radians becomes degrees before the pixels per degree; a non-finite product gives 0.
    const double r = s * degreesPerRadian * localScale(records, p);
    return std::isfinite(r) ? r : 0;
}

namespace {

// A line of one-pixel stretches, each cut to the area in double first: a stretch far off the
// bitmap never passes through single precision.
void drawPolyline(BitmapArea& box, const PolygonRing& line, int colour)
{
    const PixelArea& a = box.area();
    // The clip rectangle is the area widened by 2 pixels left and top and 1 right and bottom.
    const double left = a.left - 2, right = a.right + 1, top = a.top - 2, bottom = a.bottom + 1;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double x0 = line[i - 1].x, y0 = line[i - 1].y, dx = line[i].x - x0, dy = line[i].y - y0;
        double t0 = 0, t1 = 1;
        // Liang–Barsky clipping: each edge narrows [t0, t1] of the segment's parameter; p == 0
        // means the segment runs parallel to that edge and lies inside only when q >= 0. An empty
        // interval drops the segment.
        const auto within = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            const double r = q / p;
            if (p < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
            return t0 <= t1;
        };
        if (within(-dx, x0 - left) && within(dx, right - x0) && within(-dy, y0 - top) && within(dy, bottom - y0))
            box.drawLine(float(x0 + t0 * dx), float(y0 + t0 * dy), float(x0 + t1 * dx), float(y0 + t1 * dy), colour);
    }
}

} // namespace

void drawTrueSizeDisc(ProgramRecords& records, const ApparentBody& body, double s, MarkKind kind, int colour)
{
    for (const DiscPart& part : discParts(records, body, s)) {
        BitmapArea box = boxCanvas(records, part.box);
        const PixelArea& area = box.area();
        // Parts wholly outside the widened area are skipped.
        if (part.right < area.left - 2 || part.left > area.right + 1 || part.bottom < area.top - 2 ||
            part.top > area.bottom + 1)
            continue;
        // A part counts as tiny only when under 2 pixels both across and down.
        if (part.right - part.left < 2 && part.bottom - part.top < 2) {
            // Too small for its shape to show: the mark it always was, where its centre is.
            const PointPipeline pipeline(records);
            DirectionVector c = body.chart;
            if (part.box == 1)
                c = {c[0], -c[1], -c[2]};
            double X, Y;
            pipeline.project(c, X, Y);
            drawMark(box, kind, pipeline.pixelX(X, part.box), pipeline.pixelY(Y),
                     float(trueSizeRadius(records, body.chart, s)), colour);
            continue;
        }
        // A disc fills its rings; an outline draws only the limb lines.
        if (kind == MarkKind::disc) {
            box.fillPolygon(part.rings, colour);
            continue;
        }
        for (const PolygonRing& line : part.limb)
            drawPolyline(box, line, colour);
    }
}

void drawSunMoonMark(ProgramRecords& records, const ApparentBody& body, int mode, double s, int colour)
{
    if (mode == 2 || mode == 4) {
        drawTrueSizeDisc(records, body, s, mode == 2 ? MarkKind::disc : MarkKind::outline, colour);
        return;
    }
    // Modes other than 1 to 4 draw nothing.
    if (mode != 1 && mode != 3)
        return;
    const int size = records.chartView.imageSize;
    const bool cross = mode == 3;
    // The fixed disc radius is sqrt(size) / 4: an image size of 1600 gives 10 pixels.
    const float radius = cross ? crossHalfSize(size) : std::sqrt(float(size)) / 4;
    for (const ChartPixel& p : bodyMarkPixels(records, body.base))
        drawMark(boxCanvas(records, p.box), cross ? MarkKind::cross : MarkKind::disc, p.x, p.y, radius,
                 colour);
}

float panelLeftOf(const ProgramRecords& records)
{
    return float(boxCentres(records.chartView, records.chartLayout, records.drawn.geometry.directionOffset).panelLeft);
}

float semiDiameter(double radius, double distance)
{
    // A viewer at or inside the radius sees half the sky, pi / 2; a distance of 0 or less, or NaN,
    // gives 0.
    if (!(distance > radius))
        return distance > 0 ? float(pi / 2) : 0;
    const double q = radius / distance;
    // atan(q / sqrt(1 - q * q)) is asin q: radius 1 at distance 2 gives pi / 6, about 0.5236.
    return float(std::atan(q / std::sqrt(1 - q * q)));
}

} // namespace nivora
