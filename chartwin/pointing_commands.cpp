#include "chartwin/pointing_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "astro/constants.h"
#include "astro/fieldnumber.h"
#include "chartwin/chart_window.h"
#include "render/bodymarks.h"

namespace nivora {

void BUTTON18_ON(ChartWindowRecords& p) {
    repaintChartWindow(p);
    p.ui.form("FORM6").hide();
}

std::string centralizeFieldText(double radians) {
    return writeFieldNumber(std::floor(radians * degreesPerRadian * 100) / 100);
}

void BUTTON19_ON(ChartWindowRecords& p) {
    const int f = std::max(0, std::min(8, p.ui.control("COMBO6").index()));
    const DirectionVector& v = p.pointedPosition[std::size_t(f)];
    double lon, lat, r;
    ZENITH(v[0], v[1], v[2], lon, lat, r);
    // The Earth map keeps longitudes west of Greenwich negative.
    if (p.chartView.earthMap == 0 && lon < 0)
        lon += 2 * pi;
    p.ui.control("EDIT12").setText(centralizeFieldText(lon));
    p.ui.control("EDIT13").setText(centralizeFieldText(lat));
    p.ui.form("FORM6").hide();
}

void BUTTON76_ON(ChartWindowRecords& p) {
    Form chart = p.ui.form("FORM2");
    if (!chart.visible()) {
        p.ui.alert("Main Picture do not exist.");
        return;
    }
    const int colour = 9 - p.chartOptions.whiteBackground;
    const float h = float(5 * std::sqrt(p.chartView.imageSize / 1000.0));
    // The pointed place is a drawn direction already, so it is neither refracted nor cut again,
    // and goes into the projection the chart was drawn in, whatever the menu says now; near the
    // boxes' boundary it is marked in both.
    const MarkPlacer placer(p, markBoundary, -markBoundary,
                            {.refraction = false, .horizonCut = false, .strictLimits = true, .asDrawn = true});
    for (const ChartPixel& at : placer.pixels(p.pointedPosition[0]))
        drawMark(boxCanvas(p, at.box), MarkKind::cross, at.x, at.y, h, colour);
    repaintChartWindow(p);
    chart.raise();
    p.ui.form("FORM6").hide();
}

void BUTTON75_ON(ChartWindowRecords& p) {
    Form chart = p.ui.form("FORM2");
    chart.show();
    const std::string text = p.ui.control("EDIT105").text();
    // Written in the box clicked and clipped to it; a click of a chart since redrawn in another
    // layout may lie in no box, and then there is nowhere to write.
    const int box = boxAt(boxCentres(p.chartView, p.chartLayout, p.drawn.geometry.directionOffset),
                          p.clickPixel[0], p.clickPixel[1]);
    if (box >= 0)
        boxCanvas(p, box).drawText(p.clickPixel[0], p.clickPixel[1], text, 11 - p.chartOptions.whiteBackground);
    repaintChartWindow(p);
    p.ui.form("FORM6").hide();
    p.ui.control("EDIT105").setText("");
}

void bindPointingCommands(ChartWindowRecords& p) {
    p.ui.bind("BUTTON18_ON", [&p] { BUTTON18_ON(p); });
    p.ui.bind("BUTTON19_ON", [&p] { BUTTON19_ON(p); });
    p.ui.bind("BUTTON76_ON", [&p] { BUTTON76_ON(p); }, WhileDrawing::Refuse);
    p.ui.bind("BUTTON75_ON", [&p] { BUTTON75_ON(p); }, WhileDrawing::Refuse);
}

} // namespace nivora
