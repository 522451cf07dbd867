/*
 * Tests the star-pair conversion in two layers. The text tests call convertConstellationLines and
 * readStarTable directly. They check marker handling, dropped pairs, the fixed 52-character
 * records, control characters, line ends, the star limit and the first-wins index, with one
 * randomized run over the columns. The file tests each work in a fresh folder named by process and
 * test. Through convertFiles they check that the output is replaced whole or not at all. Inputs
 * and outputs that are links, pipes, folders, unreadable, unwritable or too large are refused and
 * left as they were, and entries() shows that no temporary file stays behind.
 */
#include "converter/conversion.h"
#include "filerules/tests/ordinary_user.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {
namespace {

// Star records with the right ascension right-aligned in 9-18 and the declination in 20-29.
const std::string stars =
    "#number  RA(deg)     Dec(deg)\n"
    "UMa0001  165.93196   61.75103\n"
    "UMa0002  165.46032   56.38243\n"
    "UMa0003  178.45770   53.69476\n"
    "Ori0001   88.79294    7.40706\n"
    "#-\n";

// Joins the given lines with CR LF, the line end the converter writes, so expected output reads as
// a list.
std::string lines(std::initializer_list<const char*> list) {
    std::string text;
    for (const char* line : list) text += std::string(line) + "\r\n";
    return text;
}

// Both "#-----" and "#- end" count as section markers and are written as "#--------". A "#" line
// is skipped, and the record after the second marker is never read. For UMa0001, columns 9-18 give
// " 165.93196" and columns 20-29 give "  61.75103", both a full ten wide. With the label padded to
// 9 and single spaces between fields, this gives the expected first line.
TEST(Conversion, SegmentsAndMarkersInPairFileOrder) {
    const std::string pairs =
        "# Big Dipper\n"
        "UMa      UMa0001 UMa0002  trailing text is ignored\n"
        "#-----\n"
        "UMa      UMa0002 UMa0003\n"
        "#- end\n"
        "Ori      Ori0001 UMa0001\n";
    Conversion c = convertConstellationLines(stars, pairs);
    EXPECT_EQ(c.lineFile, lines({"UMa       165.93196   61.75103  165.46032   56.38243",
                                 "#--------",
                                 "UMa       165.46032   56.38243  178.45770   53.69476",
                                 "#--------"}));
    EXPECT_EQ(c.segments, 2);
    EXPECT_EQ(c.dropped, 0);
}

// Each case sits between two valid pairs, so a drop must not take its neighbours: the Ori record
// still opens the output and the UMa0002-UMa0003 record still follows. With a blank added, columns
// 10-16 read " UMa000" and find nothing. A short or empty line leaves empty numbers, which the
// index never holds. The same star at both ends is a valid segment.
TEST(Conversion, MissingStarsDropOnlyTheirPair) {
    struct Case { const char* pair; int dropped; };
    const Case cases[] = {
        {"UMa      UMa0001 UMa9999", 1},   // second star unknown
        {"UMa      UMa9999 UMa0001", 1},   // first star unknown
        {"UMa       UMa0001 UMa0002", 1},  // numbers shifted by a blank do not match
        {"UMa      UMa0001", 1},           // no second number at all
        {"UMa", 1},
        {"", 1},                           // an empty line is a record with empty numbers
        {"UMa      UMa0001 UMa0001", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pair);
        const std::string pairs = std::string("Ori      Ori0001 UMa0001\n") + k.pair +
                                  "\nUMa      UMa0002 UMa0003\n#-\n#-\n";
        Conversion c = convertConstellationLines(stars, pairs);
        EXPECT_EQ(c.dropped, k.dropped);
        EXPECT_EQ(c.segments, 3 - k.dropped);
        EXPECT_EQ(c.lineFile.rfind("Ori", 0), 0u);
        EXPECT_NE(c.lineFile.find("UMa       165.46032"), std::string::npos);
    }
}

// Two markers and no records give zero segments and an output of just the two marker lines.
TEST(Conversion, EmptyPairFileGivesTheTwoMarkers) {
    EXPECT_EQ(convertConstellationLines(stars, "#-\n#-\n").lineFile, lines({"#--------", "#--------"}));
}

// Both ends resolve to the first UMa0001 line. The label's 9 characters plus 10 + 1 + 10 + 1 + 10
// + 1 + 10 for the coordinates make 52.
TEST(Conversion, FirstOfTwoEqualNumbersWins) {
    const std::string twice = "UMa0001    1.00000    2.00000\nUMa0001    3.00000    4.00000\n#-\n";
    Conversion c = convertConstellationLines(twice, "X        UMa0001 UMa0001\n#-\n#-\n");
    EXPECT_EQ(c.lineFile.substr(0, 52), "X           1.00000    2.00000    1.00000    2.00000");
}

// The third pair line "A" has empty numbers and is dropped, so the output holds two segments and
// two markers.
TEST(Conversion, ShortStarLinesArePaddedToTheirColumns) {
    const std::string shortStars =
        "A000001  10.5      -5.25\n"   // declination text shorter than its 10 columns
        "A000002  20.0\n"              // no declination at all
        "A000003\n"                    // no coordinates at all
        "#-\n";
    Conversion c = convertConstellationLines(shortStars,
                                             "Abc      A000001 A000002\n"
                                             "Abc      A000003 A000001\n"
                                             "A\n#-\n#-\n");
    const auto records = splitLines(c.lineFile);
    ASSERT_EQ(records.size(), 4u);
    // The chart reads the coordinates from fixed columns 10, 21, 32 and 43, ten characters each.
    struct Case { std::size_t record; const char *ra1, *dec1, *ra2, *dec2; };
    // A000001's columns 9-18 are " 10.5     " as they stand. A000002 has only " 20.0" there and no
    // declination, which pads to ten blanks. A000003 yields blanks for both fields.
    const Case cases[] = {
        {0, " 10.5     ", "-5.25     ", " 20.0     ", "          "},
        {1, "          ", "          ", " 10.5     ", "-5.25     "},
    };
    for (const Case& k : cases) {
        const std::string_view r = records[k.record];
        SCOPED_TRACE(std::string(r));
        EXPECT_EQ(r.size(), 52u);
        EXPECT_EQ(r.substr(0, 9), "Abc      ");
        EXPECT_EQ(r.substr(9, 10), k.ra1);
        EXPECT_EQ(r.substr(20, 10), k.dec1);
        EXPECT_EQ(r.substr(31, 10), k.ra2);
        EXPECT_EQ(r.substr(42, 10), k.dec2);
    }
}

// Both inputs rewritten with CR LF must give the same output as with LF.
TEST(Conversion, CrLfAndLfReadAlike) {
    std::string crlfStars, crlfPairs;
    const std::string pairs = "UMa      UMa0001 UMa0002\n#-\n#-\n";
    for (char ch : stars) crlfStars += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (char ch : pairs) crlfPairs += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(convertConstellationLines(crlfStars, crlfPairs).lineFile,
              convertConstellationLines(stars, pairs).lineFile);
}

// Each list has a comment header, count records, then "#- end" and one record past it, which must
// not count toward the limit.
TEST(Conversion, StarTableLimit) {
    auto list = [](int count) {
        std::string text = "#number\n";
        for (int i = 0; i < count; ++i) {
            char line[40];
            std::snprintf(line, sizeof line, "S%06d  100.00000   10.00000\n", i);
            text += line;
        }
        return text + "#- end\nS999999  not a star record after the end\n";
    };
    // Exactly maxStars records are accepted; one more is refused.
    EXPECT_EQ(readStarTable(list(maxStars)).size(), 4999u);
    EXPECT_THROW(readStarTable(list(maxStars + 1)), ConversionError);
}

TEST(Conversion, MissingMarkersAreRefused) {
    struct Case { const char* stars; const char* pairs; };
    // Each of these throws: star text without its marker, empty star text, an empty pair file, a
    // pair file without markers, and one with only the first marker.
    const Case cases[] = {
        {"UMa0001  165.93196   61.75103\n", "#-\n#-\n"},
        {"", "#-\n#-\n"},
        {"#-\n", ""},
        {"#-\n", "UMa      UMa0001 UMa0002\n"},
        {"#-\n", "#-\nUMa      UMa0001 UMa0002\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.stars) + "|" + k.pairs);
        EXPECT_THROW(convertConstellationLines(k.stars, k.pairs), ConversionError);
    }
}

// The fixed seed 5 makes the 3000 rounds the same on every run. Each round either throws
// ConversionError or gives output whose every line is a marker or a full 52-character record.
TEST(Conversion, ArbitraryInputNeverBreaksTheColumns) {
    // Lines built from the pieces the readers look at, in random order and length.
    const char* const pieces[] = {"#-", "#", "UMa0001", "UMa0002", " ", "  165.93196", "\r",
                                  "\n", "\r\n", "-", "\t", "\xff", "UMa      ", "0"};
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string starText, pairText;
        for (std::string* text : {&starText, &pairText}) {
            const int count = random() % 40;
            for (int i = 0; i < count; ++i) *text += pieces[random() % std::size(pieces)];
        }
        try {
            // The appended marker gives every star text an end, so more rounds reach convertPairs.
            Conversion c = convertConstellationLines(starText + "\n#-\n", pairText);
            for (std::string_view line : splitLines(c.lineFile))
                EXPECT_TRUE(line == "#--------" || line.size() == 52) << line;
        } catch (const ConversionError&) {
        }
    }
}

// "@" stands for a NUL, which a string literal cannot hold.
std::string withNul(std::string text) {
    // Replaces each '@' in the copy with a NUL and returns the copy.
    for (char& c : text)
        if (c == '@') c = '\0';
    return text;
}

TEST(Conversion, ControlCharactersInCopiedFieldsAreRefusedByLine) {
    const std::string pairs = "UMa      UMa0001 UMa0002\n#-\n#-\n";
    struct Case {
        std::string stars, pairs, says;
    };
    const Case cases[] = {
        {withNul("UMa0001  165.9@196   61.75103\nUMa0002  1 2\n#-\n"), pairs,
         "line 1: the right ascension holds the control character \\x00."},
        {"#\nUMa0001  165.93196   61.75103\nUMa\x1b" "002  1 2\n#-\n", pairs,
         "line 3: the star number holds the control character \\x1B."},
        {"UMa0001  1          \t2\n#-\n", pairs, "line 1: the declination holds the control character \\x09."},
        {stars, "#\nUM\x7f      UMa0001 UMa0002\n#-\n#-\n", "line 2: the label holds the control character \\x7F."},
        {stars, withNul("UMa@     UMa9999 UMa0002\n#-\n#-\n"), "line 1: the label"},   // even when dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            convertConstellationLines(c.stars, c.pairs);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // Past column 29 of a star line and column 24 of a pair line nothing is copied or refused.
    EXPECT_EQ(convertConstellationLines(withNul("UMa0001  165.93196   61.75103\tBig@Dipper\n#-\n"),
                                        "UMa      UMa0001 UMa0001\t\x01\n#-\n#-\n")
                  .segments,
              1);
}

// Lone CR and CR LF ends, each with and without a UTF-8 byte-order mark, must give the LF output;
// the trace shows the end's length, 2 or 1.
TEST(Conversion, EveryLineEndAndAByteOrderMarkReadAlike) {
    const std::string pairs = "UMa      UMa0001 UMa0002\n#-\nUMa      UMa0002 UMa0003\n#-\n";
    const Conversion plain = convertConstellationLines(stars, pairs);
    const auto withEnds = [](std::string text, const std::string& end) {
        std::string out;
        for (char c : text) out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    for (const std::string end : {"\r\n", "\r"}) {
        SCOPED_TRACE(end.size());
        EXPECT_EQ(convertConstellationLines(withEnds(stars, end), withEnds(pairs, end)).lineFile, plain.lineFile);
        EXPECT_EQ(convertConstellationLines("\xEF\xBB\xBF" + withEnds(stars, end), "\xEF\xBB\xBF" + withEnds(pairs, end))
                      .lineFile,
                  plain.lineFile);
    }
}

// S000000 to S004997 fill maxStars - 1 places, and a second S000007 takes the last. That second
// line's RA field reads "second" while the first gives "7", so a "7" in the output shows the
// earlier line won. S004997 checks the top of the table.
TEST(Conversion, TheIndexKeepsTheFirstOfEqualNumbersOverAFullTable) {
    std::string table;
    // to_string(1000000 + i).substr(1) gives i as six digits, so 7 becomes "000007".
    for (int i = 0; i < maxStars - 1; ++i) table += "S" + std::to_string(1000000 + i).substr(1) + " " +
                                                      std::to_string(i) + "\n";
    table += "S000007 second\n#-\n";   // the same number again, last in the list
    const Conversion c = convertConstellationLines(table, "Xyz      S000007 S004997\n#-\n#-\n");
    EXPECT_EQ(c.lineFile.substr(9, 10), "7         ");
    EXPECT_EQ(c.lineFile.substr(31, 10), "4997      ");
}

// Each test gets its own folder under the temporary directory, named by process id and test name.
// Any leftover is removed first, and stars.txt and pairs.txt are written so that exactly one
// segment converts.
class ConversionFilesTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tarvex-test-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        write("stars.txt", stars);
        write("pairs.txt", "UMa      UMa0001 UMa0002\n#-\n#-\n");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void write(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte, line ends included.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    ConversionFiles files(const std::filesystem::path& output) {
        return {folder / "stars.txt", folder / "pairs.txt", output};
    }
    // Counts the folder's entries; tests compare this with the files they made to show no
    // temporary file was left.
    int entries() {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder),
                                              std::filesystem::directory_iterator()));
    }

    std::filesystem::path folder;
};

// The old output is longer than the new one, so anything left of it would show in the comparison.
TEST_F(ConversionFilesTest, ReplacesTheOutputWhole) {
    write("out.net", std::string(10000, 'x'));
    Conversion c = convertFiles(files(folder / "out.net"));
    EXPECT_EQ(c.segments, 1);
    EXPECT_EQ(read("out.net"), c.lineFile);
    EXPECT_EQ(entries(), 3);   // no temporary file left behind
}

TEST_F(ConversionFilesTest, NeverWritesOverAnInput) {
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_symlink(folder / "pairs.txt", folder / "link.txt");
    // The same inputs are reached by name, through "..", through "." and through a link; each must
    // be refused with both inputs unchanged.
    const std::filesystem::path outputs[] = {
        folder / "stars.txt", folder / "sub" / ".." / "pairs.txt", folder / "." / "stars.txt",
        folder / "link.txt"};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.string());
        EXPECT_THROW(convertFiles(files(output)), ConversionError);
        EXPECT_EQ(read("stars.txt"), stars);
        EXPECT_EQ(read("pairs.txt"), "UMa      UMa0001 UMa0002\n#-\n#-\n");
    }
}

TEST_F(ConversionFilesTest, AFailureLeavesTheOldOutput) {
    write("out.net", "old");
    write("open.txt", "UMa      UMa0001 UMa0002\n#-\n");
    write("endless.txt", "UMa0001  165.93196   61.75103\n");
    // The broken sets are a pair file with one marker, a star file without its marker, a missing
    // input, and the folder as the pair input. Each fails before out.net is touched, and the five
    // files made are all that remain.
    ConversionFiles broken[] = {
        {folder / "stars.txt", folder / "open.txt", folder / "out.net"},
        {folder / "endless.txt", folder / "pairs.txt", folder / "out.net"},
        {folder / "missing.txt", folder / "pairs.txt", folder / "out.net"},
        {folder / "stars.txt", folder, folder / "out.net"},
    };
    for (const auto& f : broken) {
        SCOPED_TRACE(f.starPositions.string() + " " + f.starPairs.string());
        EXPECT_THROW(convertFiles(f), ConversionError);
        EXPECT_EQ(read("out.net"), "old");
    }
    EXPECT_EQ(entries(), 5);
}

TEST_F(ConversionFilesTest, InputsThatAreNoPlainFileSayWhy) {
    std::filesystem::create_directories(folder / "sub");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("loop", folder / "loop");
    std::filesystem::create_symlink("fifo", folder / "linked-fifo");
    std::filesystem::create_symlink("sub", folder / "linked-sub");
    const std::filesystem::path huge = folder / "huge.txt";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, maxInputBytes + 1);   // sparse: costs no disk
    struct Case {
        std::filesystem::path input;
        const char* says;
    };
    const Case cases[] = {
        {folder / "sub", ": it is a folder, not a plain file."},
        {folder / "fifo", ": it is a named pipe, not a plain file."},   // and opening it does not wait for a writer
        {folder / "linked-fifo", ": it is a link to a named pipe, not a plain file."},
        {folder / "linked-sub", ": it is a link to a folder, not a plain file."},
        {"/dev/null", ": it is a device, not a plain file."},
        {folder / "loop", ": Too many levels of symbolic links."},
        {folder / "missing.txt", ": No such file or directory."},
        {huge, ": it is larger than 64 MB."},
        {"/proc/self/mem", ": Input/output error."},   // a plain file whose reading fails, even for root
        {folder / "odd\nname", "odd\\x0Aname\": No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.string());
        // Each bad path is tried as the star file and as the pair file; neither run may create
        // out.net.
        for (const ConversionFiles& f : {ConversionFiles{c.input, folder / "pairs.txt", folder / "out.net"},
                                         ConversionFiles{folder / "stars.txt", c.input, folder / "out.net"}}) {
            try {
                convertFiles(f);
                ADD_FAILURE() << "no error";
            } catch (const ConversionError& e) {
                EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            }
            EXPECT_FALSE(std::filesystem::exists(folder / "out.net"));
        }
    }
}

// The output is a link to a 0640 file. The link must stay a link, and the target gets the text and
// keeps its mode; four entries show no temporary file.
TEST_F(ConversionFilesTest, TheOutputKeepsItsModeAndItsLink) {
    write("real.net", "old");
    std::filesystem::permissions(folder / "real.net", std::filesystem::perms(0640));
    std::filesystem::create_symlink("real.net", folder / "out.net");
    const Conversion c = convertFiles(files(folder / "out.net"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "out.net"));
    EXPECT_EQ(read("real.net"), c.lineFile);
    EXPECT_EQ(std::filesystem::status(folder / "real.net").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(entries(), 4);
}

TEST_F(ConversionFilesTest, AFullDiskKeepsTheOldOutputAndLeavesNoTemporaryFile) {
    write("out.net", "old");
    std::string many = "UMa      UMa0001 UMa0002\n";
    // Doubling 12 times gives 4096 records, far more output than the 4096-byte limit set below
    // allows.
    for (int i = 0; i < 12; ++i) many += many;
    write("pairs.txt", many + "#-\n#-\n");
    // Files may grow to 4 KB only, as on a disk that is full; the signal would end the test.
    struct rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ lets the write fail with EFBIG, reported as "File too large", instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        convertFiles(files(folder / "out.net"));
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("out.net\": File too large."), std::string::npos) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(read("out.net"), "old");
    // Three entries: the old output kept and no temporary file.
    EXPECT_EQ(entries(), 3);
}

// A named pipe in the output's place, or a link to one, stays what it is: nothing is written
// through it, and no plain file replaces it.
TEST_F(ConversionFilesTest, AnOutputThatIsNoPlainFileIsRefusedAndKept) {
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink("fifo", folder / "linked.net");
    // A pipe and a link to one: the message must match exactly, and both must stay in place with
    // no new entry.
    for (const auto& [name, what] : {std::pair{"fifo", "a named pipe"}, std::pair{"linked.net", "a link to a named pipe"}}) {
        SCOPED_TRACE(name);
        try {
            convertFiles(files(folder / name));
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write \"" + (folder / name).string() + "\": it is " + what +
                                                 ", not a plain file.");
        }
        EXPECT_EQ(std::filesystem::symlink_status(folder / "fifo").type(), std::filesystem::file_type::fifo);
        EXPECT_TRUE(std::filesystem::is_symlink(folder / "linked.net"));
        EXPECT_EQ(entries(), 4);
    }
}

// What a conversion meets as an ordinary user (nobody, where the tests run as root, for whom
// the system lets every write pass): the error it gives, or "" when it wrote the output.
std::string convertAsOrdinaryUser(const std::filesystem::path& folder, const std::string& output) {
    // The conversion runs inside filerules::asNobody from the test folder, with all paths relative
    // to it.
    return filerules::asNobody([&] {
        if (::chdir(folder.c_str()) != 0) return std::string("cannot enter the folder");
        try {
            convertFiles({"stars.txt", "pairs.txt", output});
        } catch (const ConversionError& e) {
            return std::string(e.what());
        }
        return std::string();
    });
}

// An output that may not be written, or a link that cannot be followed, stays as it was: no
// plain file takes the link's place, and the refusal says why.
TEST_F(ConversionFilesTest, AnOutputThatMayNotBeWrittenOrFollowedIsRefusedAndKept) {
    namespace fs = std::filesystem;
    // As root, the folder and readonly.net are given to nobody, so readonly.net is refused for its
    // mode and not for its owner. others.net is written by the running user, so it joins the
    // refusals only when that user is root.
    const bool root = ::geteuid() == 0;
    write("readonly.net", "old");
    fs::permissions(folder / "readonly.net", fs::perms(0444));
    if (root) {
        filerules::letEveryonePassTo(folder);
        ASSERT_TRUE(filerules::giveToNobody(folder));
        ASSERT_TRUE(filerules::giveToNobody(folder / "readonly.net"));
    }
    write("others.net", "old");   // root's, where the tests run as root
    fs::permissions(folder / "others.net", fs::perms(0644));
    // The links set up here are: one to itself, two to each other, one into a folder with no
    // permissions, and one into a missing folder.
    fs::create_symlink("loop.net", folder / "loop.net");
    fs::create_symlink("b.net", folder / "a.net");
    fs::create_symlink("a.net", folder / "b.net");
    fs::create_directories(folder / "locked");
    write("locked/out.net", "old");
    fs::permissions(folder / "locked", fs::perms::none);
    fs::create_symlink("locked/out.net", folder / "into.net");
    fs::create_symlink("missing/out.net", folder / "nowhere.net");
    // 41 links one after another: one more than the system follows.
    write("chained.net", "old");
    fs::create_symlink("chained.net", folder / "chain40.net");
    // chain0 through chain40 each lead to the next, and chain40 leads to chained.net.
    for (int i = 39; i >= 0; --i)
        fs::create_symlink("chain" + std::to_string(i + 1) + ".net", folder / ("chain" + std::to_string(i) + ".net"));
    struct Case {
        const char* output;
        std::string cause;
    };
    std::vector<Case> cases = {
        {"readonly.net", std::strerror(EACCES)},
        {"loop.net", std::strerror(ELOOP)},
        {"a.net", std::strerror(ELOOP)},
        {"into.net", std::strerror(EACCES)},
        {"nowhere.net", std::strerror(ENOENT)},
        {"chain0.net", std::strerror(ELOOP)},
    };
    if (root) cases.push_back({"others.net", std::strerror(EACCES)});
    // The entry count may not change in any case: no temporary file is left and no file takes a
    // link's place.
    const int before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string said = convertAsOrdinaryUser(folder, c.output);
        EXPECT_NE(said.find("Cannot write"), std::string::npos) << said;
        EXPECT_NE(said.find(": " + c.cause + "."), std::string::npos) << said;
        EXPECT_EQ(entries(), before);
    }
    for (const char* link : {"loop.net", "a.net", "b.net", "into.net", "nowhere.net", "chain0.net", "chain40.net"})
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
    for (const char* kept : {"readonly.net", "others.net", "chained.net"}) EXPECT_EQ(read(kept), "old") << kept;
    EXPECT_EQ(fs::status(folder / "readonly.net").permissions(), fs::perms(0444));
    // The folder is opened again so its file can be read and TearDown can remove it.
    fs::permissions(folder / "locked", fs::perms(0700));
    EXPECT_EQ(read("locked/out.net"), "old");
}

// A conversion killed midway leaves its temporary file; the next conversion to the same output
// removes it, but not one another conversion is still writing, nor a person's copy.
TEST_F(ConversionFilesTest, AKilledConversionsLeftoverGoesAtTheNextOne) {
    // Both spellings of the temporary suffix for out.net must be removed. A differently named
    // copy, a hidden one, another output's leftover and a locked live one must be kept.
    const char* left[] = {"out.net.~saving~k1LLed", "out.net.~SAVING~abc123"};
    const char* kept[] = {"out.net.Backup", ".out.net.a1b2c3", "out.net.~saving~LiVe01", "other.net.~saving~k1LLed"};
    for (const char* name : left) write(name, "half");
    for (const char* name : kept) write(name, "keep");
    // A live temporary file is locked by its writer.
    const int live = ::open((folder / "out.net.~saving~LiVe01").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    const Conversion c = convertFiles(files(folder / "out.net"));
    ::close(live);
    EXPECT_EQ(read("out.net"), c.lineFile);
    for (const char* name : left) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const char* name : kept) EXPECT_EQ(read(name), "keep") << name;
    // stars.txt, pairs.txt and out.net, plus the four kept files.
    EXPECT_EQ(entries(), 3 + int(std::size(kept)));
}

// The longest name a folder holds is written too, and a new output takes the usual permissions.
TEST_F(ConversionFilesTest, AnOutputOfTheLongestLegalNameIsWritten) {
    // A umask of 022 makes a new file's expected mode 0644; the old mask is restored after the
    // loop.
    const mode_t mask = ::umask(022);
    // Names of 241 and 255 characters, the latter the usual limit for one name. Each output is
    // removed after its check, leaving two entries.
    for (const std::size_t length : {241, 255}) {
        const std::string name = std::string(length - 4, 'n') + ".net";
        SCOPED_TRACE(length);
        const Conversion c = convertFiles(files(folder / name));
        EXPECT_EQ(read(name), c.lineFile);
        EXPECT_EQ(std::filesystem::status(folder / name).permissions(), std::filesystem::perms(0644));
        std::filesystem::remove(folder / name);
    }
    ::umask(mask);
    EXPECT_EQ(entries(), 2);
}

TEST_F(ConversionFilesTest, UnwritableOutputIsReported) {
    // A missing folder, the folder itself and a wildcard name are all refused, and no file named
    // "*.*" appears.
    EXPECT_THROW(convertFiles(files(folder / "no-such-folder" / "out.net")), ConversionError);
    EXPECT_THROW(convertFiles(files(folder)), ConversionError);
    EXPECT_THROW(convertFiles(files(folder / "*.*")), ConversionError);
    EXPECT_FALSE(std::filesystem::exists(folder / "*.*"));
}

} // namespace
} // namespace tarvex
