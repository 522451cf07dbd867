#include "app/program.h"

#include "app/settings_file.h"
#include "app/tests/started_program.h"
#include "astro/constants.h"
#include "astro/datafile.h"
#include "filerules/tests/ordinary_user.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/tests/named_pipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace nivora {
namespace {

struct StartAndEnd : StartedProgram {
    StartAndEnd() : StartedProgram("start") {}
};

// The first-run chart (size 320, one box) makes a 600 x 578 bitmap: the chart window needs
// 622 x 626 to show all of it, within the screen's free area.
struct FirstRunWindow {
    int width, height;
};
FirstRunWindow firstRunWindow()
{
    const ScreenArea screen = availableScreenArea();
    const auto within = [](int needed, int room) { return room > 0 ? std::min(needed, room) : needed; };
    return {within(622, screen.width), within(626, screen.height)};
}

TEST_F(StartAndEnd, AFirstRunShowsTheFormsTextsAndTheFirstRunValues)
{
    Program& p = start();
    EXPECT_TRUE(p.ui.mainForm().visible());
    EXPECT_EQ(text("EDIT2"), "+135.0");
    EXPECT_EQ(text("EDIT3"), "+35.0");
    EXPECT_EQ(text("EDIT6"), "+9");
    EXPECT_EQ(text("EDIT8"), "2008");
    EXPECT_EQ(p.ui.control("COMBO1").text(), "Dec");
    EXPECT_EQ(text("EDIT11"), "59");
    EXPECT_EQ(p.chartBitmap.width(), 600);
    EXPECT_EQ(p.chartBitmap.height(), 360);
    EXPECT_EQ(p.dataFileSettings.dataFiles[1][2], "nation.txt");
    EXPECT_EQ(text("EDIT95"), "nation.txt");
    EXPECT_EQ(p.ui.control("COMBO2").itemCount(), 99);
    EXPECT_NEAR(p.userProjection.edgeValue, 1.0, 1e-14);
    EXPECT_EQ(p.userProjection.chartScale, 320.0f);
    EXPECT_EQ(p.planetSettings.earthShadowDistanceMode, 1);
    EXPECT_EQ(p.ui.control("COMBO4").text(), "ICRF Eqtr.");
    EXPECT_EQ(text("EDIT54"), "tokyo10828.txt");
    EXPECT_EQ(p.overlayColors.markColor, 0x00FF00);
    EXPECT_EQ(pixelSizeOfPoints(p.ui.control("PICTURE1").font().points), 12);
    EXPECT_FALSE(p.ui.control("HSCROLL1").enabled());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(StartAndEnd, ASettingsFileOfTwentyThreeLinesStartsWithTheGroupsDefaults)
{
    Program& first = start();
    first.chartOptions.refractionOn = 0;
    first.ui.control("EDIT1").setText("500");
    ASSERT_TRUE(INISAV(first, "nivora.ini"));
    auto file = lines("nivora.ini");
    file.resize(23);
    write("nivora.ini", file);

    Program& p = start();
    EXPECT_EQ(p.chartView.imageSize, 500);
    EXPECT_EQ(p.chartBitmap.width(), 780);
    EXPECT_EQ(p.chartBitmap.height(), 540);
    EXPECT_EQ(p.userProjection.chartScale, 500.0f);
    EXPECT_EQ(p.chartOptions.refractionOn, 1);
    EXPECT_EQ(p.chartOptions.diurnalAberrationOn, 1);
    EXPECT_TRUE(p.ui.menu("REFRACT").checked());
    EXPECT_EQ(text("EDIT43"), "0");
    EXPECT_EQ(text("EDIT76"), "90");
    EXPECT_EQ(p.chartOptions.centralizeWeighting, 2);
    EXPECT_TRUE(p.ui.menu("WEIGHTCL").checked());
    EXPECT_FALSE(p.ui.menu("WEIGHTCS").checked());
    EXPECT_EQ(p.dataFileSettings.dataFiles[1][0], "cities.txt");
    EXPECT_EQ(p.dataFileSettings.dataFiles[1][3], "coast_bd.net");
    EXPECT_EQ(p.planetSettings.planetOrbitFile[0], "");
    EXPECT_EQ(p.minuteOptions.sunDataFrame, 1);
    EXPECT_NEAR(p.userProjection.edgeValue, 1.0, 1e-14);
}

TEST_F(StartAndEnd, AShortSettingsFileIsNamedAndCountsAsAbsent)
{
    write("nivora.ini", {"0", "0", "0", "0", "-5", "0", "777"});
    Program& p = start();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].find("nivora.ini"), std::string::npos);
    EXPECT_EQ(p.chartView.imageSize, 320);
    EXPECT_EQ(p.chartView.chartWindowWidth, firstRunWindow().width);
    p.ui.userMenu("ENDING");   // read but incomplete: replaced as if absent
    EXPECT_EQ(lines("nivora.ini").size(), 70u);
}

// A save killed midway leaves its temporary file beside the settings file; the next start
// removes it, whatever the case of its letters, and nothing a person may have named so.
TEST_F(StartAndEnd, AStartRemovesTheWritersLeftoversAndKeepsAPersonsCopies)
{
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"nivora.ini.~saving~qKz4tB", true},
        {"nivora.frm.~SAVING~abcdef", true},
        {"nivora.ini.Backup", false},
        {"nivora.frm.Winter", false},
        {"nivora.ini.backup", false},
        {"nivora.ini.qKzRtB", false},   // as an earlier version named its temporaries: a copy, maybe
    };
    for (const Case& c : cases) write(c.name, {"0"});
    start();
    for (const Case& c : cases) EXPECT_EQ(folder.has(c.name), !c.removed) << c.name;
}

// A settings or layout file that is, or links to, no plain file: an "ALERT" names it at the
// start, which takes the first-run values without ever opening it, and the end writes nothing
// through it or over it, and says so. A person's copies beside it stay.
TEST_F(StartAndEnd, ASettingsFileThatIsNoPlainFileIsNamedAndNeverWritten)
{
    namespace fs = std::filesystem;
    enum Kind { pipe, linkToPipe, directory, selfLink, loop, longChain };
    struct Case {
        const char* name;
        Kind kind;
        std::string what;
    };
    const std::string unfollowed = "a link that cannot be followed (" + std::generic_category().message(ELOOP) + ")";
    const Case cases[] = {
        {"nivora.ini", pipe, "a named pipe, not a plain file"},
        {"nivora.frm", pipe, "a named pipe, not a plain file"},
        {"nivora.ini", linkToPipe, "a link to a named pipe, not a plain file"},
        {"nivora.frm", directory, "a folder, not a plain file"},
        {"nivora.ini", selfLink, unfollowed},
        {"nivora.frm", loop, unfollowed},
        {"nivora.ini", longChain, unfollowed},   // 41 links, one more than the system follows
    };
    const auto chain = [&](const std::string& first) {
        write("chained", {"0"});
        for (int i = 1; i <= 41; ++i)
            fs::create_symlink(i == 41 ? "chained" : "chain" + std::to_string(i),
                               folder.path / (i == 1 ? first : "chain" + std::to_string(i - 1)));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as " + c.what);
        for (const auto& entry : fs::directory_iterator(folder.path))
            if (entry.path().filename().string().starts_with("chain")) fs::remove(entry.path());
        for (const char* name : {"nivora.ini", "nivora.frm", "pipe", "other"}) fs::remove_all(folder.path / name);
        write("nivora.ini.Backup", {"a copy"});
        write("nivora.frm.Winter", {"a copy"});
        std::optional<NamedPipe> fifo;
        if (c.kind == directory) {
            fs::create_directories(folder.path / c.name);
        } else if (c.kind == selfLink) {
            fs::create_symlink(c.name, folder.path / c.name);
        } else if (c.kind == loop) {
            fs::create_symlink("other", folder.path / c.name);
            fs::create_symlink(c.name, folder.path / "other");
        } else if (c.kind == longChain) {
            chain(c.name);
        } else if (c.kind == linkToPipe) {
            fifo.emplace(folder.path / "pipe");
            fs::create_symlink("pipe", folder.path / c.name);
        } else {
            fifo.emplace(folder.path / c.name);
        }
        const auto names = [&] {
            std::set<std::string> all;
            for (const auto& entry : fs::directory_iterator(folder.path)) all.insert(entry.path().filename().string());
            return all;
        };
        auto expected = names();

        Program& p = start();
        const std::string atStart = "\"" + path(c.name) + "\" is " + c.what +
                                    ": it is not read, and nothing is written through it or over it.";
        EXPECT_EQ(alerts(), std::vector<std::string>{atStart});
        const bool settings = std::string(c.name) == "nivora.ini";
        EXPECT_EQ(p.chartView.imageSize, 320);
        EXPECT_EQ(text("EDIT2"), "+135.0");
        EXPECT_EQ(text("EDIT54"), "tokyo10828.txt");
        p.ui.userMenu("ENDING");
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(alerts(), (std::vector<std::string>{
                                atStart, "Nothing was written to \"" + path(c.name) + "\": it is " + c.what + "."}));
        expected.insert(settings ? "nivora.frm" : "nivora.ini");   // the other one, as always
        EXPECT_EQ(names(), expected);
        const fs::path kept = folder.path / (c.kind == linkToPipe ? "pipe" : c.name);
        const fs::file_type kind = c.kind == directory ? fs::file_type::directory
                                   : c.kind == pipe || c.kind == linkToPipe ? fs::file_type::fifo
                                                                            : fs::file_type::symlink;
        EXPECT_EQ(fs::symlink_status(kept).type(), kind);
        if (c.kind == directory) {
            EXPECT_TRUE(fs::is_empty(kept));
        }
        EXPECT_EQ(lines("nivora.ini.Backup"), std::vector<std::string>{"a copy"});
        EXPECT_EQ(lines("nivora.frm.Winter"), std::vector<std::string>{"a copy"});
    }
}

// A file that exists but cannot be read (here: over the size cap) is named with the reason, and
// the program never writes over it: neither at the end nor on leaving the sky.
TEST_F(StartAndEnd, AnUnreadableSettingsOrLayoutFileIsNamedWithItsReasonAndKept)
{
    struct Case {
        const char* what;
        std::vector<const char*> modes;   // chosen before the end
    };
    const Case cases[] = {
        {"ending in the sky", {}},
        {"ending on the star map", {"RADIO3"}},
        {"back from the Earth map", {"RADIO105", "RADIO2"}},
    };
    const auto tooLarge = maxDataFileBytes + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"nivora.ini", "nivora.frm"}) {
            std::ofstream(folder.path / name).close();
            std::filesystem::resize_file(folder.path / name, tooLarge);   // sparse: costs no disk
        }
        Program& p = start();
        ASSERT_GE(alerts().size(), 2u);
        EXPECT_NE(alerts()[0].find("nivora.ini\": expected a data file of at most 64 MB"), std::string::npos)
            << alerts()[0];
        EXPECT_NE(alerts()[1].find("nivora.frm\": expected a data file of at most 64 MB"), std::string::npos)
            << alerts()[1];
        for (const char* mode : c.modes) p.ui.userClick(mode);
        p.ui.userMenu("ENDING");
        EXPECT_EQ(std::filesystem::file_size(folder.path / "nivora.ini"), tooLarge);
        EXPECT_EQ(std::filesystem::file_size(folder.path / "nivora.frm"), tooLarge);
    }
}

TEST_F(StartAndEnd, SettingsAndTheOverlayLayoutSurviveARestart)
{
    Program& first = start();
    set("EDIT2", "+2.35");
    set("EDIT19", "Paris, roof");
    set("EDIT54", "my.txt");
    first.ui.control("COMBO3").setIndex(7);
    first.ui.userMenu("ENDING");
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(folder.has("nivora.ini"));
    ASSERT_TRUE(folder.has("nivora.frm"));

    Program& second = start();
    EXPECT_EQ(text("EDIT2"), "+2.35");
    EXPECT_EQ(text("EDIT19"), "Paris, roof");
    EXPECT_EQ(text("EDIT54"), "my.txt");
    EXPECT_EQ(second.ui.control("COMBO3").index(), 7);
}

// A file name may hold a line break. Chosen on a form whose names the settings files keep, it is
// refused by name and the earlier choice stays; one that reaches the settings by another road
// (typed, pasted) never moves a line: through End and a restart both files keep their lines
// and the person's earlier values.
TEST_F(StartAndEnd, ANameWithALineBreakNeverMovesTheSettingsLines)
{
    // The files as a run leaves them once a restart has read them (the first run's Scope Radius
    // "90.00" is read back as the number's text "90").
    for (int run = 0; run < 2; ++run) start().ui.userMenu("ENDING");
    const auto ini = lines("nivora.ini");
    const auto frm = lines("nivora.frm");
    ASSERT_EQ(ini.size(), 70u);
    ASSERT_EQ(frm.size(), 51u);

    Program& p = start();
    const struct {
        const char* form;   // the menu item that shows it
        const char* button;
        const char* field;
        const char* ok;   // nullptr: the form has none
    } choosers[] = {
        {"SETFILES", "BUTTON2", "EDIT58", "BUTTON5"},
        {"SETFILES", "BUTTON57", "EDIT96", "BUTTON5"},
        {"PLNTS", "BUTTON63", "EDIT97", "BUTTON61"},
        {"DUFILE", "BUTTON13", "EDIT54", nullptr},
    };
    const std::pair<std::string, std::string> names[] = {{"my\ndata.txt", "my\\x0Adata.txt"},
                                                         {"my\rdata.txt", "my\\x0Ddata.txt"}};
    for (const auto& [name, shown] : names) {
        write(name, {"#-"});
        for (const auto& c : choosers) {
            SCOPED_TRACE(c.button);
            p.ui.userMenu(c.form);
            const std::string before = text(c.field);
            dialogs->calls.clear();
            dialogs->answerFile(path(name));
            p.ui.userClick(c.button);
            EXPECT_EQ(text(c.field), before);
            EXPECT_EQ(alerts(), std::vector<std::string>{"The file name \"" + path(shown) +
                                                         "\" holds a line break, which no line of the "
                                                         "settings files can keep: the earlier choice stays."});
            if (c.ok) p.ui.userClick(c.ok);
        }
    }

    set("EDIT19", "Paris\nroof");
    p.dataFileSettings.dataFiles[1][2] = "nation\r.txt";
    set("EDIT54", "a\r\nb.txt");
    dialogs->calls.clear();
    p.ui.userMenu("ENDING");
    EXPECT_EQ(alerts(), (std::vector<std::string>{
                            "Cannot keep \"Paris\\x0Aroof\" on line 19 and \"nation\\x0D.txt\" on line 52 of \"" +
                                path("nivora.ini") +
                                "\": a line break would move every later line. These lines keep what the file held.",
                            "Cannot keep \"a\\x0D\\x0Ab.txt\" on line 1 of \"" + path("nivora.frm") +
                                "\": a line break would move every later line. The line keeps what the file held."}));
    EXPECT_EQ(lines("nivora.ini"), ini);
    EXPECT_EQ(lines("nivora.frm"), frm);

    Program& again = start();
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(text("EDIT19"), ini[18]);
    EXPECT_EQ(text("EDIT54"), frm[0]);
    EXPECT_EQ(again.dataFileSettings.dataFiles[1][2], ini[51]);
    again.ui.userMenu("ENDING");
    EXPECT_EQ(lines("nivora.ini"), ini);
    EXPECT_EQ(lines("nivora.frm"), frm);
}

// In a folder one may write and enter but not list (mode -wx), a start finds the person's
// settings and the end keeps them. Each run is a process of its own, the second as an
// ordinary user, for whom the folder's mode holds.
TEST_F(StartAndEnd, SettingsInAFolderThatMayNotBeListedAreReadAndKept)
{
    const auto run = [&](const std::string& longitude) {
        Program& p = start();
        std::string seen = text("EDIT2");
        for (const std::string& alert : alerts()) seen += " | " + alert;
        if (!longitude.empty()) set("EDIT2", longitude);
        p.ui.userMenu("ENDING");
        for (const std::string& alert : alerts()) seen += " | " + alert;
        return seen;
    };
    ASSERT_EQ(filerules::inAProcessOfItsOwn([&] { return run("+2.35"); }), "+135.0");
    // What a restart in an open folder saves.
    ASSERT_EQ(filerules::inAProcessOfItsOwn([&] { return run(""); }), "+2.35");
    const std::vector<std::string> saved = lines("nivora.ini");
    filerules::letEveryonePassTo(folder.path);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        ASSERT_TRUE(filerules::giveToNobody(entry.path()));
    ASSERT_TRUE(filerules::giveToNobody(folder.path));
    std::filesystem::permissions(folder.path, std::filesystem::perms(0300));
    EXPECT_EQ(filerules::asNobody([&] { return run(""); }), "+2.35");
    std::filesystem::permissions(folder.path, std::filesystem::perms(0700));
    EXPECT_EQ(lines("nivora.ini"), saved);
}

TEST_F(StartAndEnd, EndingSavesOnlyWhatItsModeOwns)
{
    const struct {
        std::uint8_t chartMode, earthMap;
        bool ini, frm;
    } modes[] = {{skyChartMode, 0, true, true}, {mapChartMode, 0, false, true}, {mapChartMode, 1, false, false}};
    for (const auto& m : modes) {
        std::filesystem::remove(folder.path / "nivora.ini");
        std::filesystem::remove(folder.path / "nivora.frm");
        Program& p = start();
        p.chartView.chartMode = m.chartMode;
        p.chartView.earthMap = m.earthMap;
        p.ui.userClose("MAINFORM");
        p.ui.userMenu("ENDING");   // a second ending does nothing
        EXPECT_EQ(folder.has("nivora.ini"), m.ini) << int(m.chartMode) << int(m.earthMap);
        EXPECT_EQ(folder.has("nivora.frm"), m.frm) << int(m.chartMode) << int(m.earthMap);
    }
}

TEST_F(StartAndEnd, ABadStartUpTableEndsTheStartNamingFileAndLine)
{
    write("ET-UTC.txt", {"# no end line", "  -15.5   63.8"});
    program = std::make_unique<Program>(folder.path);
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    program->ui.setDialogs(std::move(scripted));
    EXPECT_FALSE(program->start());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].find("ET-UTC.txt"), std::string::npos);
    EXPECT_NE(alerts()[0].find("line"), std::string::npos) << alerts()[0];
    EXPECT_FALSE(program->ui.shutDownStarted());
    program.reset();
    EXPECT_FALSE(folder.has("nivora.ini"));
    EXPECT_FALSE(folder.has("nivora.frm"));

    std::filesystem::remove(folder.path / "prmprc.txt");
    folder.copyData({"ET-UTC.txt"});
    program = std::make_unique<Program>(folder.path);
    program->ui.setDialogs(std::make_unique<ScriptedDialogs>());
    EXPECT_FALSE(program->start());
}

// "PC's Time Zone" on a first run, without a settings file or with the run command's starter, is
// the computer's own zone at that moment; a zone saved in the settings is kept. The place's zone
// keeps its first-run value.
TEST_F(StartAndEnd, AFirstRunTakesTheComputersZone)
{
    const std::filesystem::path starterFile = std::filesystem::path(NIVORA_DATA_DIR) / "../scripts/starter-nivora.ini";
    struct Case {
        int offsetMinutes;
        const char* settings;   // "": none, "starter", "saved": one saved at +8:30
        const char *hours, *minutes;
    };
    const Case cases[] = {
        {0, "", "+0", "00"},         {330, "", "+5", "30"},         {-210, "", "-3", "30"},
        {0, "starter", "+0", "00"},  {-300, "starter", "-5", "00"}, {345, "starter", "+5", "45"},
        {0, "saved", "+8", "30"},    {-300, "saved", "+8", "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetMinutes << " " << c.settings);
        const ClockOverride clock([&] { return LocalDateTime{2024, 5, 14, 10, 30, 0, c.offsetMinutes}; });
        std::filesystem::remove(folder.path / "nivora.ini");
        const std::string settings = c.settings;
        if (settings == "starter") {
            std::filesystem::copy_file(starterFile, folder.path / "nivora.ini");
        } else if (settings == "saved") {
            Program& first = start();
            set("EDIT4", "+8");
            set("EDIT5", "30");
            ASSERT_TRUE(INISAV(first, "nivora.ini"));
        }
        start();
        EXPECT_EQ(text("EDIT4"), c.hours);
        EXPECT_EQ(text("EDIT5"), c.minutes);
        EXPECT_EQ(text("EDIT6"), "+9");
        EXPECT_EQ(text("EDIT7"), "00");
    }
}

// "the Now" on a first run at UTC+0: the computer's 10:30 is 19:30 in the place's zone, +9.
TEST_F(StartAndEnd, TheNowOfAFirstRunOutsideTheZoneOfThePlace)
{
    for (const bool starter : {false, true}) {
        SCOPED_TRACE(starter);
        std::filesystem::remove(folder.path / "nivora.ini");
        if (starter)
            std::filesystem::copy_file(std::filesystem::path(NIVORA_DATA_DIR) / "../scripts/starter-nivora.ini",
                                       folder.path / "nivora.ini");
        const ClockOverride clock([] { return LocalDateTime{2024, 5, 14, 10, 30, 0, 0}; });
        Program& p = start();
        p.ui.userClick("BUTTON45");
        EXPECT_EQ(text("EDIT8"), "2024");
        EXPECT_EQ(p.ui.control("COMBO1").index(), 4);
        EXPECT_EQ(text("EDIT9"), "14");
        EXPECT_EQ(text("EDIT10"), "19");
        EXPECT_EQ(text("EDIT11"), "30");
    }
}

// The chart window opens at the size that shows the whole first chart, and keeps a size the user
// saved, the scroll bars showing what it leaves out.
TEST_F(StartAndEnd, TheFirstChartWindowShowsTheWholeFirstChart)
{
    const FirstRunWindow whole = firstRunWindow();
    struct Case {
        const char* what;
        bool saved;
        int width, height;
    };
    const Case cases[] = {
        {"first run", false, whole.width, whole.height},
        {"a size the user saved", true, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder.path / "nivora.ini");
        if (c.saved) {
            Program& first = start();
            first.ui.userResize("FORM2", c.width, c.height);
            first.ui.userMenu("ENDING");
        }
        Program& p = start();
        EXPECT_EQ(p.chartView.chartWindowWidth, c.width);
        EXPECT_EQ(p.chartView.chartWindowHeight, c.height);
        p.ui.userClick("BUTTON1");   // DRAW at the values shown
        EXPECT_EQ(p.chartBitmap.width(), 600);
        EXPECT_EQ(p.chartBitmap.height(), 578);
        const Geometry window = p.ui.form("FORM2").geometry();
        EXPECT_EQ(window.width, c.width);
        EXPECT_EQ(window.height, c.height);
        EXPECT_EQ(p.ui.control("HSCROLL1").enabled(), c.width < 622);
        EXPECT_EQ(p.ui.control("VSCROLL1").enabled(), c.height < 626);
    }
}

// The run command's starter settings: a first run's file with the shipped planet files shown.
TEST_F(StartAndEnd, TheStarterSettingsAreTheFirstRunsWithThePlanetsShown)
{
    Program& first = start();
    ASSERT_TRUE(INISAV(first, "first.ini"));
    const auto firstRun = lines("first.ini");
    std::filesystem::copy_file(std::filesystem::path(NIVORA_DATA_DIR) / "../scripts/starter-nivora.ini",
                               folder.path / "nivora.ini");
    const auto starter = lines("nivora.ini");
    ASSERT_EQ(starter.size(), 70u);
    for (size_t line = 0; line < 70; ++line) {
        const bool position = line < 4 || line == 25 || line == 26;
        const bool planets = line >= 55 && line < 69;
        const bool font = line == 47;   // the first run's, after the font search of this system
        const bool computersZone = line == 9 || line == 10;   // left empty: see below
        if (!position && !planets && !font && !computersZone) {
            EXPECT_EQ(starter[line], firstRun[line]) << line + 1;
        }
    }
    EXPECT_EQ(starter[9], "");
    EXPECT_EQ(starter[10], "");

    Program& p = start();
    EXPECT_TRUE(alerts().empty());
    const char* files[] = {"mercury.plt", "venus.plt", "mars.plt", "jupiter.plt",
                           "saturn.plt", "uranus.plt", "neptune.plt"};
    for (size_t planet = 0; planet < 7; ++planet) {
        EXPECT_EQ(p.planetSettings.planetOrbitFile[planet], files[planet]);
        EXPECT_EQ(p.planetSettings.planetDisplayMode[planet], 1);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(NIVORA_DATA_DIR) / files[planet]));
    }
    EXPECT_EQ(p.chartBitmap.width(), 600);
}

} // namespace
} // namespace nivora
