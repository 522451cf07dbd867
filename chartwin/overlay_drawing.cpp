/*
 * Draws the records of a data file as marks, and optionally comments, over the chart already
 * drawn. DRAWFILE reads the form's settings and opens the file, and usableSettings applies
 * fall-backs. markRecords then reads the file line by line, turns each record through the chosen
 * frame into the base frame, places it with the drawn chart's pipeline and draws a cross, dot or
 * circle on the box canvas. BUTTON15_ON runs one pass after checking that the chart exists and its
 * size is unchanged, and bindOverlayDrawing also hooks DRAWFILE into the drawing pass.
 */
#include "chartwin/overlay_drawing.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "astro/constants.h"
#include "astro/corrections.h"
#include "astro/fieldnumber.h"
#include "astro/projection.h"
#include "chartwin/chart_window.h"
#include "chartwin/data_file_stream.h"
#include "chartwin/keyword_search.h"
#include "chartwin/user_data_file.h"
#include "render/bodymarks.h"
#include "render/cell_skip.h"
#include "render/drawing_fields.h"
#include "render/pipeline.h"

namespace nivora {

namespace {

DirectionVector unitOf(double lon, double lat)
{
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

// An angle in radians brought into 0 .. 2 pi whatever its size.
double fullTurn(double a)
{
    // fmod keeps the sign of its first argument, so -0.5 stays -0.5 here and the next line turns
    // it into about 5.78.
    a = std::fmod(a, 2 * pi);
    return a < 0 ? a + 2 * pi : a;
}

// The settings a pass draws with after their fall-backs.
struct PassSettings {
    OverlaySettings s;
    int lineInterval = 1;
    int shape = 1;
    int commentMode = 1;
    int commentInterval = 1;
};

// Settings tests in their order; false with err 1.
bool usableSettings(PassSettings& pass)
{
    const OverlaySettings& s = pass.s;
    if (!coordinateFieldsReadable(s))
        return false;
    // An interval of 0 or less becomes 1, so the modulo tests in markRecords never divide by zero.
    pass.lineInterval = std::max(1, s.lineInterval);
    pass.shape = s.markShape;
    if (pass.shape == 2 && !s.magnitude.readable())
        pass.shape = 1;
    // Radius shapes 3 and 5 fall back to crosses when a factor of zero would make every radius 0.
    if ((pass.shape == 3 || pass.shape == 5) && (!s.radius.readable() || s.radiusFactor == 0))
        pass.shape = 1;
    pass.commentMode = s.commentMode;
    pass.commentInterval = std::max(1, s.commentInterval);
    // Mode 1 draws no comments in markRecords, so an unreadable comment field switches comments
    // off rather than failing the pass.
    if (pass.commentMode == 2 && !s.comment.readable())
        pass.commentMode = 1;
    return true;
}

} // namespace

bool coordinateFieldsReadable(const OverlaySettings& s)
{
    if (!s.longitude.readable() || !s.latitude.readable())
        return false;
    // These are the units for which enableOverlayControls enables the minutes rows.
    if ((s.longitudeUnit == 2 || s.longitudeUnit == 3) && !s.longitudeMinutes.readable())
        return false;
    return s.latitudeUnit != 2 || s.latitudeMinutes.readable();
}

namespace {

// The marks (and comments) of the records, read line by line.
void markRecords(ChartWindowRecords& p, const PassSettings& pass, DataFileStream& file)
{
    const OverlaySettings& s = pass.s;
    const DrawingState& drawn = p.drawn;
    const SkyFrames& sky = drawn.sky;
    const ChartGeometry& g = drawn.geometry;
    const BoxCentres boxes = boxCentres(p.chartView, p.chartLayout, g.directionOffset);
    const float A = p.minuteOptions.starScaling, B = p.minuteOptions.dotMagnitude;
    const int W = p.chartView.imageSize;
    // Comments are counted in records: comment interval 3 with line interval 2 comments records 0,
    // 6, 12, each also marked.
    const long commentEvery = long(pass.commentInterval) * pass.lineInterval;

    const RotationMatrix* toBase = nullptr;
    // Variants are clamped to 0-3, and 0 and 1 share the true frame; classes other than 2 and 3
    // leave toBase null.
    if (s.frameClass == 2) {
        const RotationMatrix* byVariant[4] = {&sky.trueEquatorToBase, &sky.trueEquatorToBase,
                                              &sky.meanEquatorToBase, &sky.icrfToBase};
        toBase = byVariant[std::clamp(s.frameVariant, 0, 3)];
    } else if (s.frameClass == 3) {
        const RotationMatrix* byVariant[4] = {&sky.trueEclipticToBase, &sky.trueEclipticToBase,
                                              &sky.meanEclipticToBase, &sky.j2000EclipticToBase};
        toBase = byVariant[std::clamp(s.frameVariant, 0, 3)];
    }
    // The records' own pipeline: the chart as drawn, their own refraction. No visibility table
    // holds the records' corrections, and a mark or comment of any size may reach the picture
    // from anywhere within the limits: a cell is passed over only where none of it lies within
    // them.
    const PointPipeline pipeline(p, {.refraction = s.dataRefraction, .asDrawn = true});
    // A record's direction in the base frame, before refraction: the first variant of a frame
    // holds the annual aberration already.
    const auto recordToBase = [&](const DirectionVector& u) {
        return pipeline.givenToBase(toBase, u, s.frameVariant == 0, s.dataDiurnalAberration);
    };
    CellSkip cells(p, pipeline, recordToBase, nullptr);

    // n numbers data records from 0, comment lines excluded; r outlives each record, so with shape
    // 4 it stays 0 and comments get no mark offset.
    long n = -1;
    float r = 0;
    std::string line;
    for (long lines = 0; file.next(line); ++lines) {
        if (lines % 512 == 511)
            p.ui.pumpEvents();
        const DataLine kind = classifyDataLine(line, s);
        if (kind == DataLine::End)
            break;
        if (kind == DataLine::Comment)
            continue;
        ++n;
        // A skipped record still takes its number, so written numbers follow the file: line
        // interval 2 marks records 0, 2, 4.
        if (n % pass.lineInterval != 0 || !coordinatesHeld(line, s))
            continue;

        double lon = fullTurn(firstCoordinate(line, s) / degreesPerRadian);
        const double lat = secondCoordinate(line, s) / degreesPerRadian;
        // The negated test drops a NaN latitude as well as one beyond ±90 degrees.
        if (!(std::fabs(lat) <= pi / 2) || !std::isfinite(lon))
            continue;
        if (s.frameClass == 4)
            lon = fullTurn(lon + pi);
        int i, j;
        visibilityCell(lon, lat, i, j);
        i = std::clamp(i, 0, 72);
        j = std::clamp(j, 0, 36);
        if (cells.hidden(i, j, HUGE_VAL))
            continue;

        const std::optional<ChartPixel> at = pipeline.place(recordToBase(unitOf(lon, lat)));
        if (!at)
            continue;
        const double X = at->X, Y = at->Y;
        const bool commented = pass.commentMode != 1 && n % commentEvery == 0;
        const int colour = rgbColour(commented ? p.overlayColors.commentColor : p.overlayColors.markColor);
        const float px = at->x, py = at->y;
        BitmapArea bitmap = boxCanvas(p, at->box);
        switch (pass.shape) {
        case 1:
            // The cross's half-size grows with the square root of the image size: 1000 pixels
            // gives 4, 4000 gives 8.
            r = float(4 * std::sqrt(W / 1000.0));
            bitmap.drawLine(px - r, py - r, px + r, py + r, colour);
            bitmap.drawLine(px + r, py - r, px - r, py + r, colour);
            break;
        case 2: {
            const float m = float(fieldValue(line, s.magnitude));
            // A 1, B 6, m 4 and size factor 1 give radius 2; m at or above B gives 0, drawn as a
            // dot below.
            r = m < B ? A * (B - m) * g.starSizeFactor : 0;
            break;
        }
        case 3:
        case 5:
            // Radius 30, factor 1, radius unit 2 and 10 pixels per degree give 30 × 10 / 60 = 5
            // pixels.
            r = float(fieldValue(line, s.radius) * s.radiusFactor * pipeline.projection().pixelsPerDegree(at->chart) /
                      (s.radiusUnit == 2 ? 60 : 1));
            break;
        default:
            bitmap.plotDot(px, py, colour);
        }
        if (pass.shape == 2 || pass.shape == 3 || pass.shape == 5) {
            // A radius below 0.5, or NaN, becomes a dot; shape 5 differs from 3 only in the -1
            // passed last.
            if (!(r >= 0.5))
                bitmap.plotDot(px, py, colour);
            else
                bitmap.drawCircle(px, py, r, colour, 1, 0, 0, pass.shape == 5 ? -1 : colour);
        }

        if (!commented)
            continue;
        std::string text;
        int c = 0;
        if (pass.commentMode == 2) {
            text = std::string(wholeCharacters(fieldText(line, s.comment)));
            // The width is the field's declared width, not the text's length.
            c = s.comment.width;
        } else {
            // Record 12 gives " 12" and c 3.
            text = " " + std::to_string(n);
            c = int(text.size());
        }
        double tx = X, ty = Y;
        switch (s.commentPosition) {
        // Y grows upward: position 1 sits left of the mark at 9 pixels per character, 2 right (r 4
        // gives X + 6), 3 above and 4 below, both centred at 5 per character.
        case 1: tx = X - r - 9 * c - 2; ty = Y + 9; break;
        case 2: tx = X + r + 2; ty = Y + 9; break;
        case 3: tx = X - 5 * c; ty = Y + r + 20; break;
        case 4: tx = X - 5 * c; ty = Y - r - 2; break;
        default: break;
        }
        bitmap.drawText(float(boxes.x1 + at->box * boxes.secondBoxOffset + tx), float(boxes.y - ty), text, colour);
    }
}

} // namespace

// The stream error is tested before isOpen so its message wins; Missing comes back without an
// alert, which BUTTON15_ON gives.
OverlayFile DRAWFILE(ChartWindowRecords& p, std::int16_t& err)
{
    err = 0;
    PassSettings pass{readOverlaySettings(p.ui)};
    const OverlaySettings& s = pass.s;
    if (s.dataFilePath.empty()) {
        err = 1;
        return OverlayFile::Read;
    }
    const auto path = dataFileLocation(p.folder, s.dataFilePath);
    DataFileStream file(path);
    if (!file.error().empty()) {
        p.ui.alert(file.error());
        return OverlayFile::Unreadable;
    }
    if (!file.isOpen())
        return OverlayFile::Missing;
    if (!usableSettings(pass)) {
        err = 1;
        return OverlayFile::Read;
    }
    try {
        // A bad_alloc is alerted yet still returns Read, keeping the marks drawn so far.
        markRecords(p, pass, file);
    } catch (const std::bad_alloc&) {
        p.ui.alert(DataFileError(path, 0, std::string(outOfMemoryText)).what());
    }
    return OverlayFile::Read;
}

void BUTTON15_ON(ChartWindowRecords& p)
{
    Ui& ui = p.ui;
    if (!ui.form("FORM2").visible()) {
        ui.alert("Main Picture do not exist.");
        return;
    }
    const ChartView& view = p.chartView;
    // Marks are placed as drawn, so the size edit and both layout radios must still match the
    // chart.
    if (float(readFieldNumber(ui.control("EDIT1").text())) != float(view.imageSize) ||
        ui.control("RADIO29").value() != view.dualBox || ui.control("RADIO28").value() != view.halfHeight) {
        ui.alert("The Size of Image has changed.");
        return;
    }
    if (const std::string fault = overlayFieldFault(ui); !fault.empty()) {
        ui.alert(fault);
        return;
    }
    std::int16_t err = 0;
    const OverlayFile found = DRAWFILE(p, err);
    if (found == OverlayFile::Missing) {
        ui.alert("The File does not exist.");
        return;
    }
    if (found == OverlayFile::Unreadable)
        return;
    if (err == 1) {
        ui.alert("Some Settings are odd.");
        return;
    }
    repaintChartWindow(p);
    ui.form("FORM2").raise();
}

void bindOverlayDrawing(ChartWindowRecords& p)
{
    // The hook discards err and the result, so a missing file or odd settings add nothing to a
    // redraw, silently.
    p.drawingHooks.overlay = [&p](ProgramRecords&) {
        std::int16_t err = 0;
        DRAWFILE(p, err);
    };
    p.ui.bind("BUTTON15_ON", [&p] { BUTTON15_ON(p); }, WhileDrawing::Refuse);
}

} // namespace nivora
