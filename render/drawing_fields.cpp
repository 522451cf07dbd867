/*
 * Checks, before anything is drawn, that each number field the drawing will read holds a number it
 * can take, and returns the first fault as alert text. drawingFieldFault runs its checks in a
 * fixed order, each only while no fault has been found, so the earliest failing field is the one
 * named. The data-file checks build a list of fields, each flagged as read or not from the form's
 * radio buttons and check boxes, and pass only the read ones on to numberFieldFault.
 */
#include "render/drawing_fields.h"

#include "astro/corrections.h"
#include "options/observation_input.h"
#include "render/added_star.h"
#include "render/orbit_elements_form.h"
#include "render/program_records.h"
#include "render/skyframes.h"

#include <algorithm>
#include <vector>

namespace nivora {

namespace {

// A field of another form, in single precision; a program without the form reads none of it.
std::string formFieldFault(const Ui& ui, const char* form, const char* control, const char* name)
{
    // Wraps the one field as a single-entry list, so the fault text names it by `name`.
    return numberFieldFault({{name, ui.formText(form, control)}});
}

} // namespace

namespace {

// A field of "DRAW using Data File" as the checks read it: named when `read` holds.
struct OverlayField {
    const char* control;
    const char* name;
    // A field with `read` false is left out of the check, so a column the chosen unit or mark
    // never uses cannot raise a fault.
    bool read = true;
};

std::string overlayFault(const Ui& ui, const std::vector<OverlayField>& fields)
{
    // Keeps the list's order, so the fields reach numberFieldFault in the order the callers listed
    // them.
    std::vector<NumberField> read;
    for (const OverlayField& f : fields)
        if (f.read)
            read.push_back({f.name, ui.formText("FORM4", f.control)});
    return numberFieldFault(read);
}

// A radio button or check box counts as chosen only when its value is exactly 1.
bool chosen(const Ui& ui, const char* radio) { return ui.formValue("FORM4", radio) == 1; }

// The coordinates' columns and widths, the minutes' where their unit reads them.
std::vector<OverlayField> coordinateFields(const Ui& ui)
{
    // Longitude minutes are read under either of two unit choices; latitude minutes are read under
    // just one.
    const bool longitudeMinutes = chosen(ui, "RADIO12") || chosen(ui, "RADIO13");
    const bool latitudeMinutes = chosen(ui, "RADIO15");
    return {{"EDIT20", "Column of Longitude"},
            {"EDIT21", "Letters of Longitude"},
            {"EDIT30", "Column of Longitude minutes", longitudeMinutes},
            {"EDIT31", "Letters of Longitude minutes", longitudeMinutes},
            {"EDIT22", "Column of Latitude"},
            {"EDIT23", "Letters of Latitude"},
            {"EDIT32", "Column of Latitude minutes", latitudeMinutes},
            {"EDIT33", "Letters of Latitude minutes", latitudeMinutes}};
}

} // namespace

std::string overlayFieldFault(const Ui& ui)
{
    // Without FORM4 none of its fields is read, so there is nothing to refuse.
    if (!ui.hasForm("FORM4"))
        return {};
    std::vector<OverlayField> fields = coordinateFields(ui);
    const bool magnitude = chosen(ui, "RADIO8");
    // Two mark shapes read the radius, and both then need its column, letters and factor.
    const bool radius = chosen(ui, "RADIO24") || chosen(ui, "RADIO67");
    const bool commentText = chosen(ui, "RADIO10");
    // The comment interval is read for either comment choice, but the column and letters only for
    // RADIO10, the written comment text.
    const bool comments = commentText || chosen(ui, "RADIO16");
    fields.insert(fields.end(), {{"EDIT39", "Interval of lines"},
                                 {"EDIT24", "Column of Magnitude", magnitude},
                                 {"EDIT25", "Letters of Magnitude", magnitude},
                                 {"EDIT35", "Column of Radius", radius},
                                 {"EDIT36", "Letters of Radius", radius},
                                 {"EDIT37", "Factor of Radius", radius},
                                 {"EDIT28", "Interval of comments", comments},
                                 {"EDIT26", "Column of Comment", commentText},
                                 {"EDIT27", "Letters of Comment", commentText}});
    return overlayFault(ui, fields);
}

std::string overlaySearchFieldFault(const Ui& ui, int row)
{
    if (!ui.hasForm("FORM4"))
        return {};
    struct Row {
        const char *check, *column, *width, *columnName, *widthName;
    };
    static const Row rows[4] = {
        {"CHECK7", "EDIT44", "EDIT45", "Column of the 1st. field", "Letters of the 1st. field"},
        {"CHECK8", "EDIT46", "EDIT47", "Column of the 2nd. field", "Letters of the 2nd. field"},
        {"CHECK9", "EDIT48", "EDIT49", "Column of the 3rd. field", "Letters of the 3rd. field"},
        {"CHECK10", "EDIT56", "EDIT57", "Column of the 4th. field", "Letters of the 4th. field"},
    };
    std::vector<OverlayField> fields = coordinateFields(ui);
    for (int k = 1; k <= 4; ++k) {
        const Row& r = rows[k - 1];
        // A row is checked when it is the row asked for or its box is ticked: with row 2 and only
        // CHECK7 ticked, rows 1 and 2 are checked; row 0 matches none, so only ticked rows count.
        const bool read = k == row || chosen(ui, r.check);
        fields.insert(fields.end(), {{r.column, r.columnName, read}, {r.width, r.widthName, read}});
    }
    return overlayFault(ui, fields);
}

std::string yearFieldFault(const ProgramRecords& records)
{
    // The year, not the data files, is at fault: every place of such a chart is aberrated.
    const ObservationInput input(records.ui);
    const bool starMap = records.chartView.chartMode == mapChartMode && records.chartView.earthMap != 1;
    // The clamps keep the modulo tests below in range: the star map is aberrated for display
    // frames 0 and 4 or direction frames 1 and 5.
    const int displayFrame = std::clamp(input.displayFrame(), 0, 7);
    const int directionFrame = std::clamp(input.directionFrame(), 0, 8);
    const bool aberrated = records.chartView.chartMode == skyChartMode ||
                           (starMap && (displayFrame % 4 == 0 || directionFrame % 4 == 1));
    // No fault when the chart applies no aberration, or when aberration is defined at the TT day
    // number of the typed date.
    if (!aberrated || annualAberrationDefined(typedDayNumbers(input, records.tables).tt))
        return {};
    const YearRange years = annualAberrationYears();
    std::string typed = input.text("EDIT8");
    // Leading spaces are stripped so the year is quoted as typed.
    typed.erase(0, typed.find_first_not_of(' '));
    return "Year must be a number from " + std::to_string(years.first) + " to " + std::to_string(years.last) +
           " at this date: in " + typed + " the Earth's orbit is no ellipse and gives no aberration of light.";
}

std::string drawingFieldFault(ProgramRecords& records)
{
    Ui& ui = records.ui;
    const ChartOptions& options = records.chartOptions;
    const bool skyChart = records.chartView.chartMode == skyChartMode;
    const ObservationInput input(ui);
    // Sky frames, then the year, then the view are checked first; the form fields follow.
    std::string fault = input.skyFramesFault(skyChart);
    if (fault.empty())
        fault = yearFieldFault(records);
    if (fault.empty())
        fault = input.viewFault();
    if (fault.empty() && skyChart && options.earthGridMinutes > 0)
        fault = formFieldFault(ui, "FORM5", "EDIT77", "Altitude of Lng. and Lat. lines");
    // The shadow's distance is typed only when it is not the Moon's; its factor counts for the
    // shadow drawn in the sky.
    const int antisun = options.antisunDisplayMode;
    // The distance field is read only for antisun modes other than 0 and 2, and only when the
    // shadow distance mode is not 1.
    if (fault.empty() && antisun != 0 && antisun != 2 && records.planetSettings.earthShadowDistanceMode != 1)
        fault = formFieldFault(ui, "FORM8", "EDIT79", "Distance to Earth-shadow");
    // The factor is read only for antisun mode 11 on the sky chart.
    if (fault.empty() && antisun == 11 && skyChart)
        fault = formFieldFault(ui, "FORM8", "EDIT106", "Factor of Earth-shadow");
    if (fault.empty() && ui.formValue("FORM9", "CHECK1") == 1)
        fault = addedStarFieldFault(ui, records.chartView.chartMode);
    if (fault.empty() && options.orbitObjectDisplayMode != 0 && ui.hasForm("FORM7")) {
        fault = orbitFieldFault(FormOrbitElements(ui));
    }
    if (fault.empty() && ui.formValue("FORM4", "CHECK4") == 1)
        fault = overlayFieldFault(ui);
    return fault;
}

} // namespace nivora
