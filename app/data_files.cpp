/*
 * Keeps the data-file settings form (FORM3) and p.dataFileSettings in step, and fills COMBO2 from
 * the list file of the map being shown. SETF3 copies the settings into the edits and font radio
 * buttons, and READF3 copies them back when BUTTON5 closes the form. BUTTON6 closes the form and
 * puts the stored settings back into its edits. Both directions go through fileRows, which ties
 * each edit and browse button to one cell of dataFiles. The list cell that feeds COMBO2 is handled
 * apart, because a change of it for the shown map refills COMBO2 at once.
 */
#include "app/data_files.h"

#include "options/settings_lines.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/fonts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace nivora {

namespace {

// set is the first index into dataFiles and kind the second; set 1 is the one
// refillConstellationList reads when chartView.earthMap is 1. edit and button name the form's
// controls, and title and filter go to the file chooser.
struct FileRow {
    int set, kind;
    std::string_view edit, button, title, filter;
};

const std::array<FileRow, 8> fileRows = {{
    {0, 0, "EDIT58", "BUTTON2", "STAR LIST(Mag<5.5)", "(*.*)"},
    {0, 1, "EDIT59", "BUTTON7", "STARS LIST(Mag>5.5)", "(*.*)"},
    {0, 2, "EDIT60", "BUTTON3", "CONSTELLATION LIST FILE", "(*.*)"},
    {0, 3, "EDIT61", "BUTTON4", "CONSTELLATION LINE FILE", "(*.net)"},
    {1, 0, "EDIT93", "BUTTON55", "Cities List", "(*.*)"},
    {1, 1, "EDIT94", "BUTTON58", "(Reserved)", "(*.*)"},
    {1, 2, "EDIT95", "BUTTON56", "Nations List", "(*.*)"},
    {1, 3, "EDIT96", "BUTTON57", "Coast and Boundary line", "(*.net)"},
}};

// Returns a reference, so READF3 assigns through it and SETF3 and the browse buttons read through
// it.
std::string& entry(ProgramRecords& p, const FileRow& row)
{
    return p.dataFileSettings.dataFiles[size_t(row.set)][size_t(row.kind)];
}

// The controls that show names the user may have typed in the system's code page.
constexpr std::array<std::string_view, 8> nameControls = {
    "COMBO2", "EDIT19", "EDIT38", "EDIT58", "EDIT59", "EDIT60", "EDIT61", "EDIT54",
};

} // namespace

void refillConstellationList(ProgramRecords& p)
{
    // earthMap 1 picks the nation list of set 1; any other value picks the constellation list of
    // set 0.
    const int set = p.chartView.earthMap == 1 ? 1 : 0;
    const std::string& name = p.dataFileSettings.dataFiles[size_t(set)][constellationList];
    const std::string what = set == 1 ? "The list of nations" : "The list of constellations";
    Control box = p.ui.control("COMBO2");
    // Cleared before any check, so a missing name or an unreadable file leaves the box empty
    // rather than holding the old map's items.
    box.clearItems();
    if (name.empty()) {
        p.ui.alert(what + " has no file name.");
        return;
    }
    const auto lines = readLines(p.file(name));
    if (!lines) {
        p.ui.alert(what + " " + name + " cannot be read.");
        return;
    }
    std::vector<std::string> items;
    bool ended = false;
    // Lines beginning "#" are skipped, and the first line beginning "#-" ends the list; for "Ori",
    // "# x", "Tau", "#-", "Gem" the items are Ori and Tau.
    for (const std::string& line : *lines) {
        if (line.starts_with("#-")) {
            ended = true;
            break;
        }
        if (!line.starts_with("#")) items.push_back(line);
    }
    box.setItems(items);
    box.setIndex(-1);
    // Without the end line every line read is still kept; only the alert tells of it.
    if (!ended) p.ui.alert(what + " " + name + " has no \"#-\" line at its end.");
}

void applyInterfaceFonts(ProgramRecords& p, const std::vector<std::string>& families)
{
    std::uint8_t& fontKind = p.dataFileSettings.fontKind;
    const bool japanese =
        fontKind == 2 && std::find(families.begin(), families.end(), "MS UI Gothic") != families.end();
    // When "MS UI Gothic" is not installed, kind 2 is lowered to 1 in the stored setting itself,
    // so the radio buttons that SETF3 shows next match the font in use.
    if (!japanese && fontKind == 2) fontKind = 1;
    const std::string family = japanese ? "MS UI Gothic" : "Arial";
    // Controls the ui does not have are skipped, so only the family changes and each control keeps
    // its own size.
    for (std::string_view name : nameControls) {
        if (!p.ui.hasControl(name)) continue;
        Control control = p.ui.control(name);
        FontSpec font = control.font();
        font.family = family;
        control.setFont(font);
    }
    // FORM6 gets a whole font, family and size, instead of only the family.
    if (p.ui.hasForm("FORM6"))
        p.ui.form("FORM6").setFont(japanese ? FontSpec{"ＭＳ ゴシック", 16} : FontSpec{"Courier New", 14});
}

void applyInterfaceFonts(ProgramRecords& p) { applyInterfaceFonts(p, fontFamilies()); }

void SETF3(ProgramRecords& p, std::int16_t mode)
{
    for (const FileRow& row : fileRows) p.ui.control(row.edit).setText(entry(p, row));
    const std::uint8_t fontKind = p.dataFileSettings.fontKind;
    // Any other fontKind leaves both radio buttons as they were.
    if (fontKind == 1 || fontKind == 2) {
        p.ui.control("RADIO57").setValue(fontKind == 1 ? 1 : 0);
        p.ui.control("RADIO58").setValue(fontKind == 2 ? 1 : 0);
    }
    // BUTTON6 passes 0: the edits are reset, but the fonts and the list are left alone.
    if (mode != 1) return;
    applyInterfaceFonts(p);
    refillConstellationList(p);
}

void READF3(ProgramRecords& p)
{
    // RADIO57 counts 1 and RADIO58 counts 2, the same codes SETF3 shows.
    const int fontKind = p.ui.control("RADIO57").value() + 2 * p.ui.control("RADIO58").value();
    p.dataFileSettings.fontKind = std::uint8_t(fontKind);
    applyInterfaceFonts(p);
    auto& files = p.dataFileSettings.dataFiles;
    for (const FileRow& row : fileRows)
        if (row.kind != constellationList) entry(p, row) = p.ui.control(row.edit).text();

    const int current = p.chartView.earthMap == 1 ? 1 : 0;
    const std::string lists[2] = {p.ui.control("EDIT60").text(), p.ui.control("EDIT95").text()};
    // The list of the map not shown is stored without a refill.
    files[size_t(1 - current)][constellationList] = lists[1 - current];
    // The same name for the shown map keeps COMBO2 and its selection as they are.
    if (lists[current] == files[size_t(current)][constellationList]) return;
    files[size_t(current)][constellationList] = lists[current];
    refillConstellationList(p);
}

void bindSettingFiles(ProgramRecords& p)
{
    p.ui.bind("SETFILES_ON", [&p] { p.ui.form("FORM3").show(); });
    for (const FileRow& row : fileRows) {
        p.ui.bind(std::string(row.button) + "_ON", [&p, row] {
            // The chooser starts at the stored setting's file, not at the edit's current text; a
            // choice only fills the edit, and the setting changes when BUTTON5 reads the form.
            const auto chosen = chooseFileToKeep(p.ui, row.title, p.file(entry(p, row)).string(), row.filter);
            if (chosen) p.ui.control(row.edit).setText(*chosen);
        });
    }
    p.ui.bind("BUTTON5_ON", [&p] {
        p.ui.form("FORM3").hide();
        READF3(p);
    });
    p.ui.bind("BUTTON6_ON", [&p] {
        p.ui.form("FORM3").hide();
        SETF3(p, 0);
    });
}

} // namespace nivora
