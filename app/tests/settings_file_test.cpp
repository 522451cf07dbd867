/*
 * Tests saving and loading of the 70-line settings file, the 12-line star-map presets and the
 * chart bitmap, each through the running program's own fields, forms and menus. The fixture starts
 * a program for every test; saved() fills the fields with values unlike the first-run ones and
 * writes them out, and scramble() moves them all away again, so a later INILOAD shows line by line
 * what it restored. Tests then write cut or edited copies of those lines, load them in one of the
 * three load modes, and check fields, menu checks and the exact alert texts. FullDisk and
 * ShortMemory are scoped guards that make a write or a draw fail while they live.
 */
#include "app/settings_file.h"

#include "app/tests/started_program.h"
#include "astro/constants.h"
#include "platform/application.h"

#include <gtest/gtest.h>

#include "platform/tests/full_disk.h"
#include "platform/tests/short_memory.h"

#include <QImage>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace nivora {
namespace {

// SetUp starts the program, so every test may use *program, set and INISAV at once.
struct SettingsFile : StartedProgram {
    SettingsFile() : StartedProgram("ini") {}
    void SetUp() override { start(); }

    // A settings file saved from distinct values.
    std::vector<std::string> saved()
    {
        Program& p = *program;
        set("EDIT1", "500");
        set("EDIT2", "+139.7");
        set("EDIT3", "+35.6");
        set("EDIT4", "+8");
        set("EDIT5", "30");
        set("EDIT6", "-5");
        set("EDIT7", "15");
        set("EDIT8", "2026");
        p.ui.control("COMBO1").setIndex(7);
        set("EDIT9", "28");
        set("EDIT10", "21");
        set("EDIT11", "40");
        set("EDIT19", "  Tokyo, roof: east  ");
        set("EDIT43", "40");
        set("EDIT76", "45");
        // Both switches at 0 and weighting 3 differ from the first-run 1, 1 and 2, which a missing
        // group restores.
        p.chartOptions.refractionOn = 0;
        p.chartOptions.diurnalAberrationOn = 0;
        p.chartOptions.centralizeWeighting = 3;
        // Aggregate order follows MinuteOptions' declaration; the tests read back starScaling 2.5,
        // dotMagnitude 8.5, sunDataFrame 3, and 1 for azElUnit and angleUnit.
        p.minuteOptions = {2.5f, 8.5f, 1, 2, 3, 1};
        p.userProjection.radiusDegrees = 60;
        p.userProjection.aspectYX = 0.75;
        p.userProjection.domainDegrees = 150;
        // Ten coefficients; the first, 0.3, differs from the first-run 1/pi, and the last, 1e-9,
        // must survive the text round trip exactly, since it is compared with ==.
        p.userProjection.coefficients = {0.3, 1, 0.1, -0.02, 0, 0, 0, 0, 0, 1e-9};
        p.dataFileSettings.dataFiles = {{{"a5.txt", "a7.txt", "list.txt", "lines.net"},
                                         {"c.txt", "z.txt", "n.txt", "cb.net"}}};
        p.dataFileSettings.fontKind = 1;
        p.planetSettings.planetOrbitFile[2] = "mars.plt";
        p.planetSettings.planetDisplayMode[2] = 2;
        // The chart window's width of 500 is what the options share of a load must restore.
        p.ui.userResize("FORM2", 500, 600);
        // EXPECT rather than ASSERT: gtest's fatal assertions need a void function, and this one
        // returns the lines.
        EXPECT_TRUE(INISAV(p, "saved.ini"));
        return lines("saved.ini");
    }
    // The fields and records changed away from what saved() wrote.
    void scramble()
    {
        // Every field saved() set is moved off its saved value, so a field the load leaves alone
        // fails the test.
        Program& p = *program;
        for (const char* edit : {"EDIT1", "EDIT2", "EDIT3", "EDIT4", "EDIT5", "EDIT6", "EDIT7", "EDIT8",
                                 "EDIT9", "EDIT10", "EDIT11", "EDIT19", "EDIT43", "EDIT76"})
            set(edit, "x");
        p.ui.control("COMBO1").setIndex(0);
        p.chartOptions.refractionOn = 1;
        p.chartOptions.diurnalAberrationOn = 1;
        p.chartOptions.centralizeWeighting = 2;
        // The weighting items are unchecked so that a checked item afterwards can only come from
        // the load.
        for (const char* item : {"WEIGHTCS", "WEIGHTCL", "WEIGHTCM"}) p.ui.check(item, false);
        p.chartView.imageSize = 320;
        p.chartView.chartWindowWidth = 366;
        p.minuteOptions = MinuteOptions{};
        p.userProjection = UserProjection{};
        p.dataFileSettings = DataFileSettings{};
        p.planetSettings = PlanetSettings{};
    }
};

// Numbers are written with a space on each side, as " 7 ", while the image size and names keep
// their text as is, leading and trailing spaces included.
TEST_F(SettingsFile, WritesSeventyLinesOfOneValueEach)
{
    const auto file = saved();
    ASSERT_EQ(file.size(), 70u);
    const std::pair<int, const char*> expected[] = {
        {7, "500"}, {15, " 7 "}, {19, "  Tokyo, roof: east  "}, {20, "a5.txt"}, {24, " 0 "},
        {28, " 2.5 "}, {37, " 150 "}, {48, " 1 "}, {49, " 3 "}, {54, "yoyaku"}, {60, "mars.plt"},
        {61, " 2 "}, {70, " 3 "},
    };
    // The table's lines are 1-based.
    for (const auto& [line, value] : expected) EXPECT_EQ(file[size_t(line - 1)], value) << line;
}

// Each load mode restores a different share: loadAtStartUp everything, returnToSky the place and
// the date and time, loadLocationData the place alone.
TEST_F(SettingsFile, EachModeRestoresItsShareOfTheFile)
{
    saved();
    const struct {
        std::int16_t mode;
        bool place, zoneOfComputer, dateAndTime, options;
    } modes[] = {
        {loadAtStartUp, true, true, true, true},
        {returnToSky, true, false, true, false},
        {loadLocationData, true, false, false, false},
    };
    for (const auto& m : modes) {
        scramble();
        // A scramble before each load means every value seen afterwards came from this load.
        ASSERT_TRUE(INILOAD(*program, "saved.ini", m.mode));
        const Program& p = *program;
        SCOPED_TRACE(m.mode);
        // Every mode: the place, the actual zone, the comment, the altitude and both switches.
        EXPECT_EQ(text("EDIT2"), "+139.7");
        EXPECT_EQ(text("EDIT7"), "15");
        EXPECT_EQ(text("EDIT19"), "  Tokyo, roof: east  ");
        EXPECT_EQ(text("EDIT43"), "40");
        EXPECT_EQ(p.chartOptions.refractionOn, 0);
        EXPECT_EQ(p.chartOptions.diurnalAberrationOn, 0);
        EXPECT_FALSE(p.ui.menu("REFRACT").checked());
        EXPECT_FALSE(p.ui.menu("DABERRATION").checked());

        // EDIT4 is the computer's zone, which only loadAtStartUp brings back.
        EXPECT_EQ(text("EDIT4") == "+8", m.zoneOfComputer);
        EXPECT_EQ(text("EDIT1") == "500", m.options);
        EXPECT_EQ(text("EDIT8") == "2026", m.dateAndTime);
        EXPECT_EQ(p.ui.control("COMBO1").index() == 7, m.dateAndTime);
        EXPECT_EQ(text("EDIT11") == "40", m.dateAndTime);
        EXPECT_EQ(p.minuteOptions.starScaling == 2.5f, m.options);
        EXPECT_EQ(p.minuteOptions.sunDataFrame == 3, m.options);
        EXPECT_EQ(p.userProjection.coefficients[9] == 1e-9, m.options);
        EXPECT_EQ(p.userProjection.domainDegrees == 150, m.options);
        EXPECT_EQ(p.dataFileSettings.dataFiles[0][2] == "list.txt", m.options);
        EXPECT_EQ(p.dataFileSettings.dataFiles[1][3] == "cb.net", m.options);
        EXPECT_EQ(p.dataFileSettings.fontKind == 1, m.options);
        EXPECT_EQ(p.planetSettings.planetOrbitFile[2] == "mars.plt", m.options);
        EXPECT_EQ(p.planetSettings.planetDisplayMode[2] == 2, m.options);
        EXPECT_EQ(p.chartOptions.centralizeWeighting == 3, m.options);
        EXPECT_EQ(p.ui.menu("WEIGHTCM").checked(), m.options);
        EXPECT_EQ(text("EDIT76") == "45", m.options);
        EXPECT_EQ(p.chartView.imageSize == 500, m.options);
        EXPECT_EQ(p.chartView.chartWindowWidth == 500, m.options);
    }
}

// The file keeps one value per line, so a comma or colon inside a value cannot split it. EDIT4
// still reading "+8" shows that no later line moved.
TEST_F(SettingsFile, ACommaInAFieldStaysInThatField)
{
    saved();
    set("EDIT2", "+139,7");
    set("EDIT3", "35:6");
    set("EDIT43", "1,200");
    ASSERT_TRUE(INISAV(*program, "comma.ini"));
    scramble();
    ASSERT_TRUE(INILOAD(*program, "comma.ini", loadAtStartUp));
    EXPECT_EQ(text("EDIT2"), "+139,7");
    EXPECT_EQ(text("EDIT3"), "35:6");
    EXPECT_EQ(text("EDIT4"), "+8");
    EXPECT_EQ(text("EDIT43"), "1,200");
    EXPECT_EQ(program->minuteOptions.starScaling, 2.5f);
}

// A file cut after each guarded group and inside one; mode 2 takes the missing groups' defaults.
TEST_F(SettingsFile, AShortFileTakesTheDefaultsOfTheGroupsItLacks)
{
    const auto full = saved();
    // keep is the number of lines written; each flag says whether that whole group lies within
    // them. A group only partly present, as at 31 or 40, takes its defaults as a whole.
    const struct {
        int keep;
        bool refraction, altitude, units, diurnal, projection, weighting, earthFiles, planets;
    } cuts[] = {
        {23, false, false, false, false, false, false, false, false},
        {25, true, true, false, false, false, false, false, false},
        {31, true, true, false, false, false, false, false, false},   // inside 30-32
        {33, true, true, true, true, false, false, false, false},
        {40, true, true, true, true, false, false, false, false},     // inside 34-47
        {49, true, true, true, true, true, true, false, false},
        {53, true, true, true, true, true, true, true, false},
        {60, true, true, true, true, true, true, true, false},        // inside 54-69
        {69, true, true, true, true, true, true, true, true},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.keep);
        // Keeps only the first keep lines of the full file.
        write("cut.ini", {full.begin(), full.begin() + c.keep});
        scramble();
        // Set to 0 so that a first-run 1 after the load shows the group was missing.
        program->chartOptions.refractionOn = 0;
        program->chartOptions.diurnalAberrationOn = 0;
        ASSERT_TRUE(INILOAD(*program, "cut.ini", loadAtStartUp));
        const Program& p = *program;
        EXPECT_EQ(text("EDIT2"), "+139.7");
        EXPECT_EQ(p.chartOptions.refractionOn, c.refraction ? 0 : 1);
        EXPECT_TRUE(p.ui.menu("REFRACT").checked() != c.refraction);
        EXPECT_EQ(text("EDIT43"), c.altitude ? "40" : "0");
        EXPECT_EQ(p.minuteOptions.azElUnit, c.units ? 1 : 2);
        EXPECT_EQ(p.minuteOptions.angleUnit, c.units ? 1 : 2);
        EXPECT_EQ(p.chartOptions.diurnalAberrationOn, c.diurnal ? 0 : 1);
        EXPECT_EQ(text("EDIT76"), c.projection ? "45" : "90");
        EXPECT_EQ(p.userProjection.domainDegrees, c.projection ? 150 : 180);
        EXPECT_EQ(p.userProjection.coefficients[0], c.projection ? 0.3 : 1 / pi);
        EXPECT_EQ(p.chartOptions.centralizeWeighting, c.weighting ? 3 : 2);
        EXPECT_TRUE(p.ui.menu(c.weighting ? "WEIGHTCM" : "WEIGHTCL").checked());
        EXPECT_EQ(p.dataFileSettings.dataFiles[1][0], c.earthFiles ? "c.txt" : "cities.txt");
        EXPECT_EQ(p.dataFileSettings.dataFiles[1][2], c.earthFiles ? "n.txt" : "nation.txt");
        EXPECT_EQ(p.dataFileSettings.dataFiles[1][3], c.earthFiles ? "cb.net" : "coast_bd.net");
        EXPECT_EQ(p.planetSettings.planetOrbitFile[2], c.planets ? "mars.plt" : "");
        EXPECT_EQ(p.minuteOptions.sunDataFrame, 1);
    }
}

// At start a file cut inside a group, or a number line holding what its value cannot, is said
// once, naming what takes its first-run value; a file that stops after a whole group is an
// older layout and says nothing.
TEST_F(SettingsFile, AtStartUpACutFileOrAnUnheldNumberIsNamed)
{
    const auto full = saved();
    const std::string cutAt26 =
        "The settings file odd.ini is cut short at line 26: the pointing window's place, Scaling Factor A, "
        "Magnitude B, the click window's units, Diurnal Aberration, Scope Radius, the user-defined projection, "
        "the font, the weighting of centring, the Earth map's data files, the planets and the Sun's data frame "
        "take their first-run values.";
    struct Case {
        int keep;
        std::vector<std::pair<int, const char*>> lines;   // 1-based line, text
        std::string alert;   // empty: none
    };
    const Case cases[] = {
        {26, {}, cutAt26},
        {60, {}, "The settings file odd.ini is cut short at line 60: the planets and the Sun's data frame take "
                 "their first-run values."},
        {55, {}, "The settings file odd.ini is cut short at line 55: the planets and the Sun's data frame take "
                 "their first-run values."},
        {34, {{34, "9e99"}}, "The settings file odd.ini is cut short at line 34: Scope Radius, the "
                             "user-defined projection, the font, the weighting of centring, the Earth map's data "
                             "files, the planets and the Sun's data frame take their first-run values."},
        {70, {{34, "9e99"}}, "The settings file odd.ini holds no number on line 34: Scope Radius (line 34) takes "
                             "its first-run value."},
        {70, {{28, "nan"}, {40, "1e400"}, {44, "-inf"}},
         "The settings file odd.ini holds no number on lines 28, 40: Scaling Factor A (line 28) and the "
         "user-defined projection (line 40) take their first-run values."},
        {40, {{29, "-inf"}},
         "The settings file odd.ini is cut short at line 40 and holds no number on line 29: Scope Radius, the "
         "user-defined projection, the font, the weighting of centring, the Earth map's data files, the "
         "planets, the Sun's data frame and Magnitude B (line 29) take their first-run values."},
        {23, {}, ""},
        {25, {}, ""},
        {33, {}, ""},
        {53, {}, ""},
        {69, {}, ""},
        {70, {{34, "1e38"}, {35, "1e300"}, {28, "abc"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        auto file = std::vector<std::string>(full.begin(), full.begin() + c.keep);
        for (const auto& [line, text] : c.lines) file[size_t(line - 1)] = text;
        write("odd.ini", file);
        scramble();
        dialogs->calls.clear();
        ASSERT_TRUE(INILOAD(*program, "odd.ini", loadAtStartUp));
        EXPECT_EQ(alerts(), c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
        dialogs->calls.clear();
        // The same file loaded for the location data alone raises no alert.
        ASSERT_TRUE(INILOAD(*program, "odd.ini", loadLocationData));
        EXPECT_TRUE(alerts().empty());
    }
}

// A number line no value of its precision holds reads as its first-run value, not as 0 or
// infinity; the projection's lines are one curve, taken whole from the first run.
TEST_F(SettingsFile, AnUnheldNumberLineReadsAsItsFirstRunValue)
{
    // Three number lines the values cannot hold: the one they sit on falls back, and its
    // neighbours do not, as dotMagnitude 8.5 and sunDataFrame 3 show. A bad coefficient resets the
    // whole projection, its radius 90 and domain 180 included.
    auto file = saved();
    file[27] = "9e99";    // starScaling
    file[33] = "9e99";    // scope radius
    file[39] = "nan";     // a coefficient
    write("odd.ini", file);
    scramble();
    ASSERT_TRUE(INILOAD(*program, "odd.ini", loadAtStartUp));
    const Program& p = *program;
    EXPECT_EQ(p.minuteOptions.starScaling, 1.0f);
    EXPECT_EQ(p.minuteOptions.dotMagnitude, 8.5f);
    EXPECT_EQ(text("EDIT76"), "90");
    EXPECT_EQ(p.userProjection.radiusDegrees, 90);
    EXPECT_EQ(p.userProjection.domainDegrees, 180);
    EXPECT_EQ(p.userProjection.coefficients, UserProjection{}.coefficients);
    EXPECT_EQ(p.minuteOptions.sunDataFrame, 3);
}

TEST_F(SettingsFile, ModeOneAtTheEndOfFileKeepsTheSwitchesAndClearsTheAltitude)
{
    auto file = saved();
    file.resize(23);
    write("cut.ini", file);
    program->chartOptions.refractionOn = 0;
    program->chartOptions.diurnalAberrationOn = 1;
    set("EDIT43", "250");
    ASSERT_TRUE(INILOAD(*program, "cut.ini", returnToSky));
    EXPECT_EQ(program->chartOptions.refractionOn, 0);
    EXPECT_EQ(program->chartOptions.diurnalAberrationOn, 1);
    EXPECT_EQ(text("EDIT43"), "0");
}

// Each edited line holds a value its field does not allow, and each reads back as its first-run
// value. For example, month index 15 becomes 11 and image size 0 becomes 320. raDecUnit, left
// untouched, keeps its saved 2.
TEST_F(SettingsFile, ValuesOutsideTheirSchemeReadAsFirstRunValues)
{
    auto file = saved();
    file[0] = "-8";        // main window left
    file[4] = "-20";       // chart window width
    file[5] = "123456";    // chart window height
    file[6] = "0";         // image size
    file[14] = "15";       // month
    file[23] = "3";        // refraction switch
    file[29] = "9";        // azElUnit
    file[31] = "3";        // angleUnit
    file[47] = "7";        // fontKind
    file[48] = "0";        // weighting
    file[57] = "-1";       // a planet's display mode
    file[69] = "6";        // sunDataFrame
    write("odd.ini", file);
    ASSERT_TRUE(INILOAD(*program, "odd.ini", loadAtStartUp));
    const Program& p = *program;
    EXPECT_EQ(p.ui.mainForm().geometry().left, 0);
    EXPECT_EQ(p.chartView.chartWindowWidth, 0);
    EXPECT_EQ(p.chartView.chartWindowHeight, firstRunChartWindowSize(p.chartLayout).height);
    EXPECT_EQ(p.chartView.imageSize, 320);
    EXPECT_EQ(text("EDIT1"), "320");
    EXPECT_EQ(p.ui.control("COMBO1").index(), 11);
    EXPECT_EQ(p.chartOptions.refractionOn, 1);
    EXPECT_EQ(p.minuteOptions.azElUnit, 2);
    EXPECT_EQ(p.minuteOptions.raDecUnit, 2);   // the saved value, in its scheme
    EXPECT_EQ(p.minuteOptions.angleUnit, 2);
    EXPECT_EQ(p.dataFileSettings.fontKind, 2);
    EXPECT_EQ(p.chartOptions.centralizeWeighting, 2);
    EXPECT_TRUE(p.ui.menu("WEIGHTCL").checked());
    EXPECT_EQ(p.planetSettings.planetDisplayMode[0], 0);
    EXPECT_EQ(p.minuteOptions.sunDataFrame, 1);
}

// A corner past the far edge of the screens (a screen given up, a file edited by hand) reads as
// 0, as a negative one does, so the window opens in view; Qt's window geometry overflows on the
// values themselves. A corner on the screen is kept, though the window reaches past the edge.
TEST_F(SettingsFile, WindowPlacesPastTheScreenComeBackIntoView)
{
    // The cases need room on the desktop for a corner at 700, 650.
    const ScreenArea screen = availableScreenArea();
    ASSERT_GT(screen.desktopRight, 700);
    ASSERT_GT(screen.desktopBottom, 650);
    // A left edge equal to the desktop's right edge already counts as past the screen.
    const std::string justPast = std::to_string(screen.desktopRight);
    struct Case {
        const char* left;
        const char* top;
        int expectedLeft, expectedTop;
    };
    // A corner past the screen or negative reads as 0 on each axis separately: -1e30 gives left 0
    // but keeps top 650. INT_MAX and 1e30 also give 0.
    const Case cases[] = {
        {"200", "100", 200, 100},
        {"700", "650", 700, 650},
        {"2147483647", "2147483647", 0, 0},
        {"1e30", "40000", 0, 0},
        {"-1e30", "650", 0, 650},
        {justPast.c_str(), "99999", 0, 0},
    };
    struct Window {
        const char* form;
        int leftLine;   // 0-based
    };
    // The 0-based line of each form's left edge; its top edge follows on the next line.
    const Window windows[] = {{"MAINFORM", 0}, {"FORM2", 2}, {"FORM6", 25}};
    const auto file = saved();
    for (const Window& w : windows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << w.form << " at " << c.left << ", " << c.top);
            auto placed = file;
            placed[size_t(w.leftLine)] = c.left;
            placed[size_t(w.leftLine) + 1] = c.top;
            write("far.ini", placed);
            ASSERT_TRUE(INILOAD(*program, "far.ini", loadAtStartUp));
            Form form = program->ui.form(w.form);
            // Shown so that the geometry read next is what the window took on screen.
            form.show();
            EXPECT_EQ(form.geometry().left, c.expectedLeft);
            EXPECT_EQ(form.geometry().top, c.expectedTop);
        }
    }
}

// The line holds the radius as typed, while the field shows the number's own text: "0.5" comes
// back as ".5" and "90.00" as "90".
TEST_F(SettingsFile, ScopeRadiusReadsBackAsItsNumbersText)
{
    const std::pair<const char*, const char*> radii[] = {{"0.5", ".5"}, {"120.25", "120.25"}, {"90.00", "90"}};
    for (const auto& [typed, shown] : radii) {
        set("EDIT76", typed);
        ASSERT_TRUE(INISAV(*program, "r.ini"));
        EXPECT_EQ(lines("r.ini")[33], typed);
        ASSERT_TRUE(INILOAD(*program, "r.ini", loadAtStartUp));
        EXPECT_EQ(text("EDIT76"), shown);
    }
}

// A value holding a line break never reaches the file, where it would move every later line:
// its line keeps what the file on disc holds there, and where the file holds no such line
// (none yet, an older and shorter layout) nothing is written.
TEST_F(SettingsFile, AValueWithALineBreakKeepsTheLineTheFileHeld)
{
    const struct {
        const char* name;
        int held;   // lines of the file on disc; 0: no file
        int line;
        const char* value;
        const char* shown;   // as the "ALERT" quotes it
        bool written;
    } cases[] = {
        {"the comment, typed", 70, 19, "Paris\nroof", "Paris\\x0Aroof", true},
        {"a star list", 70, 21, "a7\r.txt", "a7\\x0D.txt", true},
        {"an Earth-map file", 53, 52, "n\r\n.txt", "n\\x0D\\x0A.txt", true},
        {"a planet's file, an older file", 53, 60, "mars\n.plt", "mars\\x0A.plt", false},
        {"the comment, no file yet", 0, 19, "Paris\nroof", "Paris\\x0Aroof", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto full = saved();
        std::filesystem::remove(folder.path / "case.ini");
        // A prefix of the same saved lines, so a line the file keeps matches full exactly.
        const std::vector<std::string> before(full.begin(), full.begin() + c.held);
        if (c.held > 0) write("case.ini", before);

        Program& p = *program;
        set("EDIT2", "+1.5");
        if (c.line == 19) set("EDIT19", c.value);
        if (c.line == 21) p.dataFileSettings.dataFiles[0][1] = c.value;
        if (c.line == 52) p.dataFileSettings.dataFiles[1][2] = c.value;
        if (c.line == 60) p.planetSettings.planetOrbitFile[2] = c.value;
        dialogs->calls.clear();
        EXPECT_EQ(INISAV(p, "case.ini"), c.written);

        EXPECT_EQ(alerts(), std::vector<std::string>{
                                "Cannot keep \"" + std::string(c.shown) + "\" on line " + std::to_string(c.line) + " of \"" +
                                path("case.ini") + "\": a line break would move every later line. " +
                                (c.written ? "The line keeps what the file held." : "The file is not written.")});
        if (!c.written) {
            EXPECT_EQ(folder.has("case.ini"), c.held > 0);
            if (c.held > 0) {
                EXPECT_EQ(lines("case.ini"), before);
            }
            continue;
        }
        auto expected = full;
        expected[7] = "+1.5";
        EXPECT_EQ(lines("case.ini"), expected);
    }
}

// 22 lines is below the 23 a load needs, so it fails like an absent file: nothing changes (EDIT2
// stays "x"), and each alert names its file.
TEST_F(SettingsFile, AShortOrUnreadableFileChangesNothing)
{
    auto file = saved();
    file.resize(22);
    write("short.ini", file);
    scramble();
    EXPECT_FALSE(INILOAD(*program, "short.ini", loadAtStartUp));
    EXPECT_FALSE(INILOAD(*program, "absent.ini", loadLocationData));
    EXPECT_EQ(text("EDIT2"), "x");
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_NE(alerts()[0].find("short.ini"), std::string::npos);
    EXPECT_NE(alerts()[1].find("absent.ini"), std::string::npos);
}

TEST_F(SettingsFile, AFailedWriteKeepsTheOldFile)
{
    const auto before = saved();
    set("EDIT2", "+1.0");
    {
        // While this guard lives, writes fail with EFBIG. The old file stays whole, and the alert
        // quotes the system's message for that error.
        const FullDisk full;
        EXPECT_FALSE(INISAV(*program, "saved.ini"));
    }
    EXPECT_EQ(lines("saved.ini"), before);
    // The cause as the system names it: here a file grown past its limit, as a full disk.
    EXPECT_EQ(alerts(), std::vector<std::string>{"Cannot write \"" + path("saved.ini") + "\": " +
                                                 std::generic_category().message(EFBIG)});
}

// Star-map presets.
TEST_F(SettingsFile, PresetKeepsAPoleShiftCommentAndFrame)
{
    set("EDIT2", "+180.0");
    set("EDIT3", "+90.0");
    set("EDIT42", "+12.5");
    set("EDIT19", "Orion, rising: east");
    program->ui.control("COMBO5").setIndex(6);
    ASSERT_TRUE(CRDSAV(*program, "p.crd"));
    const auto file = lines("p.crd");
    // A preset has 12 lines; the 12th holds the frame, COMBO5's index.
    ASSERT_EQ(file.size(), 12u);
    EXPECT_EQ(file[4], " 600 ");
    EXPECT_EQ(file[5], " 440 ");

    set("EDIT2", "0");
    set("EDIT19", "");
    program->ui.control("COMBO5").setIndex(0);
    ASSERT_TRUE(CRDLOAD(*program, "p.crd"));
    EXPECT_EQ(text("EDIT2"), "+180.0");
    EXPECT_EQ(text("EDIT42"), "+12.5");
    EXPECT_EQ(text("EDIT19"), "Orion, rising: east");
    EXPECT_EQ(program->ui.control("COMBO5").index(), 6);

    // An 11-line preset has no frame line, so COMBO5 keeps its index 6. A 12th line of 12 is no
    // known frame, so COMBO5 falls back to index 0.
    auto eleven = file;
    eleven.resize(11);
    eleven[10] = "no frame";
    write("eleven.crd", eleven);
    ASSERT_TRUE(CRDLOAD(*program, "eleven.crd"));
    EXPECT_EQ(program->ui.control("COMBO5").index(), 6);
    auto odd = file;
    odd[11] = "12";
    write("odd.crd", odd);
    ASSERT_TRUE(CRDLOAD(*program, "odd.crd"));
    EXPECT_EQ(program->ui.control("COMBO5").index(), 0);

    // Ten lines is too few: the load fails, EDIT19 keeps "kept", and one alert is given.
    eleven.resize(10);
    write("ten.crd", eleven);
    set("EDIT19", "kept");
    EXPECT_FALSE(CRDLOAD(*program, "ten.crd"));
    EXPECT_EQ(text("EDIT19"), "kept");
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(SettingsFile, FileMenuChoosesPresetsInTheStarMapAndLocationsElsewhere)
{
    Ui& ui = program->ui;
    // In the sky the File items save and load the 70-line location file. LOADLOC restores the
    // place (EDIT2 returns to the first-run +135.0) but not the date and time.
    dialogs->answerFile(path("here.ini"));
    ui.userMenu("SAVELOC");
    ASSERT_TRUE(folder.has("here.ini"));
    EXPECT_EQ(lines("here.ini").size(), 70u);

    set("EDIT2", "+10.0");
    set("EDIT8", "1999");
    set("EDIT10", "3");
    dialogs->answerFile(path("here.ini"));
    ui.userMenu("LOADLOC");
    EXPECT_EQ(text("EDIT2"), "+135.0");
    EXPECT_EQ(text("EDIT8"), "1999");   // the date and time stay
    EXPECT_EQ(text("EDIT10"), "3");

    // With RADIO3 chosen instead of RADIO2, the same menu items save and load 12-line .crd presets
    // under their own dialog titles.
    ui.control("RADIO2").setValue(0);
    ui.control("RADIO3").setValue(1);
    dialogs->answerFile(path("map.crd"));
    ui.userMenu("SAVELOC");
    EXPECT_EQ(lines("map.crd").size(), 12u);
    dialogs->answerFile(path("map.crd"));
    ui.userMenu("LOADLOC");
    // No answer is queued for this dialog; it still shows up as the fifth call.
    ui.userMenu("SAVELOC");   // cancelled: nothing happens

    std::vector<std::string> titles;
    for (const auto& call : dialogs->calls) titles.push_back(call.title + " " + call.filter);
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "Save Location Data Location Data(*.ini)",
                          "Load Location Data Location Data(*.ini)",
                          "Save Star Map Data Star Map Data(*.crd)",
                          "Load Star Map Data Star Map Data(*.crd)",
                          "Save Star Map Data Star Map Data(*.crd)",
                      }));
    // The star-map save dialog offers a default name.
    EXPECT_NE(dialogs->calls[2].initialName.find("my_coord.crd"), std::string::npos);
}

TEST_F(SettingsFile, BitmapBeforeTheFirstDrawIsTheStartUpPicture)
{
    dialogs->answerFile(path("chart.bmp"));
    program->ui.userMenu("SAVEBITMAP");
    std::ifstream in(path("chart.bmp"), std::ios::binary);
    char header[26] = {};
    ASSERT_TRUE(in.read(header, sizeof header));
    EXPECT_EQ(std::string(header, 2), "BM");
    // Reads a little-endian 16-bit value; in a BMP header the width starts at byte 18 and the
    // height at byte 22.
    const auto le = [&](int at) {
        return int(std::uint8_t(header[at])) | int(std::uint8_t(header[at + 1])) << 8;
    };
    // 600 x 360 is the first-run bitmap, the same size the program tests see before any draw.
    EXPECT_EQ(le(18), 600);
    EXPECT_EQ(le(22), 360);
    EXPECT_EQ(dialogs->calls[0].filter, "Bitmap Image(*.bmp)");
}

TEST_F(SettingsFile, AFailedBitmapSaveKeepsTheOldFileAndSaysWhy)
{
    write("chart.bmp", {"an older picture"});
    const auto before = lines("chart.bmp");
    dialogs->answerFile(path("chart.bmp"));
    {
        // The save fails under the guard; the earlier picture's bytes stay, and the alert gives
        // the EFBIG message.
        const FullDisk full;
        program->ui.userMenu("SAVEBITMAP");
    }
    EXPECT_EQ(lines("chart.bmp"), before);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Cannot write \"" + path("chart.bmp") + "\": " +
                                                 std::generic_category().message(EFBIG)});
}

// A DRAW at a size memory cannot hold lets the last picture go, so there is no picture to save:
// no name is asked and the file of an earlier save stays as it was.
TEST_F(SettingsFile, NoBitmapIsSavedAfterADrawThatHadNoRoomForIt)
{
    // The memory limit works only where the process's address space can be capped.
    if (!addressSpaceLimitWorks) GTEST_SKIP() << "the sanitizer reserves address space of its own";
    folder.copyData({"nutation.txt", "prmsun2.plt", "prmmon2.plt", "ALLSTAR5.txt", "velkanet.net"});
    Program& p = *program;
    set("EDIT1", "320");
    p.ui.userClick("BUTTON1");
    write("chart.bmp", {"an older picture"});
    const auto before = lines("chart.bmp");
    set("EDIT1", "9999");
    {
        // 64 << 20 is 67,108,864 bytes, too little for an image of size 9999, so this draw has to
        // let the earlier picture go.
        const ShortMemory limit(64 << 20);
        p.ui.userClick("BUTTON1");
    }
    dialogs->answerFile(path("chart.bmp"));
    p.ui.userMenu("SAVEBITMAP");
    EXPECT_EQ(alerts(), (std::vector<std::string>{"Size of Image is too large: no room for the picture.",
                                                  "There is no picture to save."}));
    // No save dialog was shown, so no file name was asked for.
    for (const auto& call : dialogs->calls) EXPECT_NE(call.kind, "save");
    EXPECT_TRUE(lines("chart.bmp") == before) << "the earlier file was replaced";
}

// The saved picture is the whole bitmap: in "half Height" at 320 the chart ends at row 200 and
// the panel's pole-data rows run on below it.
TEST_F(SettingsFile, BitmapAfterADrawHoldsThePanelRowsBelowTheChart)
{
    folder.copyData({"nutation.txt", "prmsun2.plt", "prmmon2.plt", "ALLSTAR5.txt", "velkanet.net"});
    Program& p = *program;
    set("EDIT1", "320");
    // RADIO28 chooses the half-height chart; readout 3 puts the pole data in the panel.
    p.ui.userClick("RADIO28");
    p.readoutOptions.poleDataReadout = 3;
    p.ui.userClick("BUTTON1");
    ASSERT_TRUE(alerts().empty()) << alerts()[0];
    dialogs->answerFile(path("chart.bmp"));
    program->ui.userMenu("SAVEBITMAP");
    const QImage saved(QString::fromStdString(path("chart.bmp")), "bmp");
    ASSERT_EQ(saved.width(), 600);
    ASSERT_EQ(saved.height(), 578);
    // Counts pixels below row 360 and right of column 360 that differ from a default Rgb; more
    // than none shows the panel rows reached the file.
    int lowRows = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const Rgb c = p.chartBitmap.pixelRgb(x, y);
            // The saved file must match the bitmap pixel for pixel over its full 600 x 578.
            ASSERT_EQ(saved.pixel(x, y), qRgb(c.red, c.green, c.blue)) << x << ',' << y;
            lowRows += y >= 360 && x >= 360 && c != Rgb{};
        }
    EXPECT_GT(lowRows, 0);
}

} // namespace
} // namespace nivora
