/*
 * Turns a click on the chart window into a sky direction and reads it out. FORM2_CLICK maps the
 * window pixel into the image and draws a cross. It then calls locateClick, which inverts the
 * projection and carries the direction through frames 0 to 8, taking off refraction and diurnal
 * aberration on the way. The frames go into pointedPosition only for a click on the chart, and
 * findNearest reads them from there, so they are stored before it runs. showReadout then shows
 * both results.
 */
#include "chartwin/click.h"

#include <algorithm>
#include <cmath>

#include "astro/constants.h"
#include "astro/corrections.h"
#include "astro/fieldnumber.h"
#include "astro/projection.h"
#include "chartwin/chart_window.h"
#include "chartwin/nearest.h"
#include "chartwin/pointing_commands.h"
#include "chartwin/pointing_readout.h"

namespace nivora {

namespace {

double positiveLongitude(const DirectionVector& v, double& lat) {
    double lon, r;
    ZENITH(v[0], v[1], v[2], lon, lat, r);
    // ZENITH gives lon in (-pi, pi], so adding 2 pi to negatives gives [0, 2 pi): -pi/2 becomes 3
    // pi/2.
    return lon < 0 ? lon + 2 * pi : lon;
}

} // namespace

double angleOfCosine(double c) {
    // Rounding can leave a cosine just beyond ±1, where sqrt(1 - c*c) would be NaN; once clamped,
    // the result lies in [0, pi].
    c = std::clamp(c, -1.0, 1.0);
    return std::atan2(std::sqrt(1 - c * c), c);
}

double angleBetween(const DirectionVector& a, const DirectionVector& b) {
    const double cx = a[1] * b[2] - a[2] * b[1];
    const double cy = a[2] * b[0] - a[0] * b[2];
    const double cz = a[0] * b[1] - a[1] * b[0];
    // atan2(|a x b|, a.b) scales both arguments by |a||b|, so the vectors need not be unit length,
    // and it keeps its accuracy near 0 and pi.
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

double searchCosineOf(std::string_view radiusText) {
    double r = readFieldNumber(radiusText);
    // A radius outside the open range (0, 1) falls back to 0.99999. The radius is in degrees, so
    // 0.5 gives cos(0.5 degrees) ≈ 0.99996, and a point matches when its dot product with the
    // click exceeds this.
    if (r >= 1 || r <= 0)
        r = double(0.99999f);
    return std::cos(r / degreesPerRadian);
}

ClickPoint locateClick(const ChartWindowRecords& p, int px, int py, PointedFrames& frames) {
    ClickPoint c;
    const DrawingState& drawn = p.drawn;
    const DrawnSettings& s = drawn.settings;
    const SkyFrames& sky = drawn.sky;
    const ChartView& view = p.chartView;
    const BoxCentres boxes = boxCentres(view, p.chartLayout, drawn.geometry.directionOffset);
    const int box = boxAt(boxes, px, py);
    // Every early return leaves onChart as the default ClickPoint has it; it is set true only once
    // the direction is found.
    if (box < 0)
        return c;
    const bool secondBox = box == 1;
    const double dx = px - (secondBox ? boxes.x2 : boxes.x1);
    // Screen y grows downward, so dy is flipped to point up from the box centre.
    const double dy = boxes.y - py;
    const double size = view.imageSize;

    const Projection projection(s.drawnProjection, p.userProjection);
    if (view.dualBox == 1 && !projection.onFrontHemisphere(dx, dy, size))
        return c;
    const std::optional<DirectionVector> inverse = projection.inverse(dx, dy);
    if (!inverse)
        return c;
    DirectionVector u = *inverse;
    if (view.dualBox == 1) {
        // With two boxes, a point with u[2] < 0 lies outside the hemisphere a box shows. Negating
        // y and z in the second box turns it by pi about x into the first box's frame.
        if (u[2] < 0)
            return c;
        if (secondBox) {
            u[1] = -u[1];
            u[2] = -u[2];
        }
    }
    c.onChart = true;

    DirectionVector v = rotate(sky.chartToBase, u);
    frames[0] = v;
    c.pointAzimuth = positiveLongitude(v, c.pointElevation);

    const bool observerChart = s.drawnChartMode < mapChartMode;
    if (s.drawnRefraction == 1 && observerChart && v[2] > double(-0.0349f) - sky.horizonDipSine) {
        INVREFRACT(v[2], sky.horizonDipSine, c.refractionAngle);
        if (c.refractionAngle > 0) {
            // Changing z alone leaves v off unit length. Scaling x and y by sqrt((1 - z*z) / (x*x
            // + y*y)) restores it and keeps the azimuth: for (0.6, 0, 0.8) with z lowered to 0.6,
            // x is scaled by 1.333 to 0.8.
            const double horizontal = v[0] * v[0] + v[1] * v[1];
            if (horizontal > 0) {
                const double scale = std::sqrt((1 - v[2] * v[2]) / horizontal);
                v[0] *= scale;
                v[1] *= scale;
            }
        }
    }
    if (s.drawnDiurnalAberration == 1 && observerChart) {
        DirectionVector w;
        INVABER(v, sky.diurnalAberration, w);
        c.diurnalAberrationAngle = angleBetween(v, w);
        v = w;
    }

    const DirectionVector e = rotate(sky.baseToTrueEquator, v);
    // Frames 1 and 2 differ by annual aberration. On a sky chart, or with a display frame index
    // divisible by 4, the chart's direction is frame 1 and aberration is removed to get frame 2.
    // Otherwise it is frame 2, and aberration is added by a vector sum and renormalised.
    if (s.drawnChartMode == skyChartMode || s.displayFrameIndex % 4 == 0) {
        frames[1] = e;
        INVABER(e, sky.annualAberrationEquatorial, frames[2]);
    } else {
        frames[2] = e;
        for (int i = 0; i < 3; ++i)
            frames[1][i] = e[i] + sky.annualAberrationEquatorial[i];
        normalise(frames[1]);
    }
    // Each rotation reads a frame filled above it, so this order is required.
    frames[3] = rotate(sky.trueEquatorToMeanEquator, frames[2]);
    frames[4] = rotate(sky.meanEquatorToIcrf, frames[3]);
    frames[5] = rotate(sky.trueEquatorToTrueEcliptic, frames[1]);
    frames[6] = rotate(sky.trueEquatorToTrueEcliptic, frames[2]);
    frames[7] = rotate(sky.meanEquatorToMeanEcliptic, frames[3]);
    frames[8] = rotate(p.tables.icrfToJ2000Ecliptic, frames[4]);

    c.annualAberrationAngle = angleBetween(frames[1], frames[2]);
    const int frame = p.minuteOptions.sunDataFrame;
    // pointRa and pointDec are set only for a sun data frame of 1 to 4; the ICRF pair is always
    // set.
    if (frame >= 1 && frame <= 4)
        c.pointRa = positiveLongitude(frames[std::size_t(frame)], c.pointDec);
    c.pointRaIcrf = positiveLongitude(frames[4], c.pointDecIcrf);
    return c;
}

void FORM2_CLICK(ChartWindowRecords& p) {
    Form window = p.ui.form("FORM2");
    const int ex = window.clickX(), ey = window.clickY();
    const ChartView& view = p.chartView;
    if (!p.drawn.chartDrawn)   // a first DRAW that was refused leaves a blank window
        return;
    if (ex < imageInset || ey < imageInset)
        return;
    const int px = ex + view.scrollX - imageInset, py = ey + view.scrollY - imageInset;
    // Only the boxes hold a chart: below it and in the side strip there is no point to read.
    if (boxAt(boxCentres(view, p.chartLayout, p.drawn.geometry.directionOffset), px, py) < 0)
        return;

    // Repainting first wipes the previous cross. The half-length m grows with the square root of
    // the image size: 1000 gives 6 pixels and 4000 gives 12.
    repaintChartWindow(p);
    const int m = int(std::lround(6 * std::sqrt(view.imageSize / 1000.0)));
    const Rgb colour = paletteColour(9 - p.chartOptions.whiteBackground);
    window.drawWindowLine(ex - m, ey, ex + m, ey, colour);
    window.drawWindowLine(ex, ey - m, ex, ey + m, colour);

    p.clickPixel = {std::int16_t(px), std::int16_t(py)};

    const double searchCosine = searchCosineOf(p.ui.control("EDIT78").text());
    const bool measureAngle = p.ui.control("CHECK13").value() == 1;
    // The old position is saved before it is overwritten, so the readout can measure the angle
    // from the previous click.
    if (measureAngle)
        p.previousPosition = p.pointedPosition;

    // The frames are seeded with the last position, so a click that fails to invert leaves the
    // stored frames unchanged.
    PointedFrames frames = p.pointedPosition;
    ClickPoint click = locateClick(p, px, py, frames);
    click.searchCosine = searchCosine;
    click.measureAngle = measureAngle;
    if (click.onChart)
        p.pointedPosition = frames;

    NearestSearch nearest;
    if (click.onChart)
        nearest = findNearest(p, click);
    // The readout is shown even for a click off the chart, with an empty nearest search.
    showReadout(p, click, nearest);
}

void bindPointingWindow(ChartWindowRecords& p) {
    // The lambda holds p by reference, so the records must outlive the binding.
    p.ui.bind("FORM2_CLICK", [&p] { FORM2_CLICK(p); }, WhileDrawing::Refuse);
    bindPointingCommands(p);
}

} // namespace nivora
