/*
 * Tests the star-list reader and its cache against hand-built lines, the shipped lists, and a
 * character-by-character reference reader. The first tests check the fixed columns, the 14-column
 * proper-motion shift, blank fields, the "#-" end marker and the line an error reports. The cache
 * tests rewrite a file under a fixed time stamp and expect each change or failure to show on the
 * next call. plainRead then serves as a second reader: shipped, hostile and randomly garbled texts
 * must give the same records, bit for bit, the same titles and text, or the same refusal.
 */
#include "astro/starlist.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "astro/datafile.h"
#include "plain_number.h"
#include "platform/tests/short_memory.h"
#include "testfiles.h"

using namespace nivora;

namespace {

// Folder holding ALLSTAR5.txt, ALLSTAR7.txt and cities.txt, which several tests read.
const std::filesystem::path dataDir = NIVORA_DATA_DIR;

// Read in 1-based columns, the titles in this header are "  HR", "  Fl", " B-V" and " Mag", taken
// from columns 32-35, 38-41, 44-47 and 50-53.
const std::string plainHeader = "#number    RA(deg)   Dec(deg)    HR    Fl   B-V   Mag  Name\r\n";
// "proper-motion" fills columns 31-43, and that is what turns the 14-column shift on for the
// records that follow.
const std::string motionHeader = "#number    RA(deg)   Dec(deg) proper-motion  HR    Fl    B-V   Mag  Name\r\n";

// A record in the columns of a list without proper motions.
std::string plain(const char* number, double ra, double dec, double mag, const char* name) {
    // The fixed widths put the number in columns 1-7, RA in 8-18, Dec in 20-29 and the magnitude
    // in 49-53, as plainRead reads them. A name too long for the buffer is cut off by snprintf.
    char line[200];
    std::snprintf(line, sizeof line, "%-7s%11.4f %10.4f %5s %5s %5s %5.2f %s\r\n", number, ra, dec,
                  "1", "2", "3", mag, name);
    return line;
}

// The same with the two proper-motion columns, everything after them 14 columns further right.
std::string moving(const char* number, double ra, double dec, double pmRa, double pmDec, double mag,
                   const char* name) {
    // Proper motions land in columns 31-36 and 38-43, and the magnitude moves to 63-67.
    char line[200];
    std::snprintf(line, sizeof line, "%-7s%11.4f %10.4f %6.1f %6.1f %5s %5s %5s %5.2f %s\r\n", number, ra,
                  dec, pmRa, pmDec, "1", "2", "3", mag, name);
    return line;
}

} // namespace

TEST(StarList, ReadsTheColumnsWithAndWithoutProperMotions) {
    const StarList list = parseStarListText(
        "# a comment\r\n" + plainHeader + plain("And0001", 2.0969, 29.0904, 2.07, "Alpha And") +
            motionHeader + moving("Ori0002", 88.7929, 7.4071, 27.5, 11.3, 0.45, "Betelgeuse") +
            plainHeader +   // a later header without proper motions keeps the shift
            moving("Ori0003", 78.6345, -8.2016, 1.9, -0.6, 0.18, "") + "#-\r\n",
        "t.txt");
    ASSERT_EQ(list.records.size(), 3u);

    const StarRecord& a = list.records[0];
    EXPECT_EQ(a.shift, 0);
    EXPECT_EQ(a.lineNumber, 3);
    EXPECT_EQ(list.number(a), "And0001");
    EXPECT_EQ(list.key(a), "And");
    EXPECT_DOUBLE_EQ(a.raDegrees, 2.0969);
    EXPECT_DOUBLE_EQ(a.decDegrees, 29.0904);
    EXPECT_EQ(a.magnitude, 2.07f);
    EXPECT_EQ(a.pmRaMas, 0);
    EXPECT_EQ(list.name(a), "Alpha And");

    const StarRecord& b = list.records[1];
    EXPECT_EQ(b.shift, 14);
    EXPECT_EQ(b.magnitude, 0.45f);   // characters 63-67
    EXPECT_DOUBLE_EQ(b.pmRaMas, 27.5);
    EXPECT_DOUBLE_EQ(b.pmDecMas, 11.3);
    EXPECT_EQ(list.name(b), "Betelgeuse");

    const StarRecord& c = list.records[2];
    EXPECT_EQ(c.shift, 14);
    EXPECT_EQ(c.magnitude, 0.18f);
    EXPECT_DOUBLE_EQ(c.pmDecMas, -0.6);
    EXPECT_EQ(list.name(c), "");
}

// "Xxx0001" has no columns past 7, so all its fields read as zero. "Abc0002    -10.0 " ends at
// column 17, inside the RA field (8-18), which still reads as -10. The record after "#-" is never
// read.
TEST(StarList, StopsAtTheEndMarkerAndReadsBlankFieldsAsZero) {
    const StarList list = parseStarListText("Xxx0001\nAbc0002    -10.0 \n#-\n" +
                                                plain("Zzz0003", 1, 1, 1, "after the end"),
                                            "t.txt");
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_EQ(list.records[0].magnitude, 0);   // a blank magnitude is drawn as magnitude 0
    EXPECT_EQ(list.records[0].raDegrees, 0);
    EXPECT_EQ(list.records[1].raDegrees, -10);   // as written; the drawing brings it into range
    EXPECT_EQ(list.name(list.records[1]), "");
}

TEST(StarList, AListWithoutItsEndOrFileIsAnError) {
    try {
        parseStarListText(plainHeader + plain("And0001", 1, 2, 3, "x") + "# -\r\n", "broken.txt");
        FAIL() << "no error";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.file(), "broken.txt");
        EXPECT_EQ(e.line(), 4);
    }
    try {
        readStarList("/nonexistent/ALLSTAR5.txt");
        FAIL() << "no error";
    } catch (const DataFileError& e) {
        EXPECT_EQ(e.line(), 0);
    }
}

TEST(StarList, ReadsTheShippedLists) {
    const StarList bright = readStarList(dataDir / "ALLSTAR5.txt");
    const StarList faint = readStarList(dataDir / "ALLSTAR7.txt");
    // These counts pin the contents of the shipped files. The shift of 14 checked below means each
    // of them has a proper-motion header.
    EXPECT_EQ(bright.records.size(), 2819u);
    EXPECT_EQ(faint.records.size(), 95919u);
    for (const StarList* list : {&bright, &faint})
        for (const StarRecord& r : list->records) {
            ASSERT_EQ(r.shift, 14) << r.lineNumber;
            ASSERT_GE(r.raDegrees, 0) << r.lineNumber;
            ASSERT_LT(r.raDegrees, 360) << r.lineNumber;
            ASSERT_LE(std::abs(r.decDegrees), 90) << r.lineNumber;
        }
    EXPECT_EQ(bright.titles, (std::array<std::string, 4>{"HR  ", "Fl  ", "B-V ", "Mag "}));
    // A lone plain header gives its titles from the unshifted columns.
    EXPECT_EQ(parseStarListText(plainHeader + "#-", "t.txt").titles,
              (std::array<std::string, 4>{"  HR", "  Fl", " B-V", " Mag"}));
}

namespace {

class StarListCacheFolder : public TempFolderTest {
protected:
    // The prefix names the temporary folder, in which write() makes each test file.
    StarListCacheFolder() : TempFolderTest("nivora-star-cache-") {}
};

} // namespace

TEST_F(StarListCacheFolder, ServesWhatAFreshReadGivesUntilTheFileChanges) {
    StarListCache cache;
    const auto file = write("s.txt", plain("And0001", 1, 2, 3, "one") + "#-\r\n");
    const auto stamp = std::filesystem::last_write_time(file);
    // The list is held by something that can be dereferenced and compared. An equal result on a
    // second call means the cache served the same object again.
    const auto first = cache.list(file);
    EXPECT_EQ(*first, readStarList(file));
    EXPECT_EQ(cache.list(file), first);

    // Same size and time stamp, other text: seen while the stamp is recent.
    write("s.txt", plain("And0001", 1, 2, 4, "one") + "#-\r\n");
    // Only the text differs now, since the size and the write time match the first version.
    std::filesystem::last_write_time(file, stamp);
    EXPECT_EQ(cache.list(file)->records.at(0).magnitude, 4);

    write("s.txt", plain("And0001", 1, 2, 3, "one"));   // the end marker lost
    // A file that has lost its end marker or is gone raises an error rather than yielding the list
    // served before.
    EXPECT_THROW(cache.list(file), DataFileError);
    std::filesystem::remove(file);
    EXPECT_THROW(cache.list(file), DataFileError);
}

TEST(StarListCache, GivesTheShippedListsAsAFreshReadDoes) {
    StarListCache cache;
    // cities.txt is read through the same star-list format.
    for (const char* name : {"ALLSTAR5.txt", "cities.txt"})
        EXPECT_EQ(*cache.list(dataDir / name), readStarList(dataDir / name)) << name;
}

namespace {

// Takes 1-based, inclusive columns. If the line ends before the first column the field is empty.
// If it ends inside the field, substr stops at the end: a 17-character line gives columns 8-17 for
// the field 8-18.
std::string_view plainColumns(std::string_view line, std::size_t first, std::size_t last) {
    return line.size() < first ? std::string_view() : line.substr(first - 1, last - first + 1);
}

// The star list as a plain reader takes it, one character at a time: lines end at CR LF, LF or
// a lone CR, and each field is read by plainFieldNumber. The program's reader must give the same
// list, record for record, and the same refusal.
StarList plainRead(std::string text, const std::filesystem::path& file) {
    StarList list;
    list.text = std::move(text);
    const std::string_view all = list.text;
    // Only one leading byte-order mark is skipped. lineStart offsets still count from the start of
    // the whole text, mark included.
    std::size_t pos = all.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    int lineNumber = 0;
    std::uint8_t shift = 0;
    while (pos < all.size()) {
        std::size_t end = pos;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n') ++end;
        const std::string_view line = all.substr(pos, end - pos);
        // CR LF ends a line as a pair, while a lone CR or LF ends it alone, and a last line
        // without an end leaves pos at the end. For "a\r\r\nb", "a" ends at a CR followed by CR,
        // the empty next line ends at CR LF, and "b" ends the text.
        pos = end < all.size() && all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? end + 2
              : end < all.size()                                                                ? end + 1
                                                                                                : end;
        ++lineNumber;
        // The marker is tested before headers and comments, so "#-x" ends the list as well.
        // Whatever follows it is ignored.
        if (line.starts_with("#-")) return list;
        if (line.starts_with("#number") || line.starts_with("#starnm")) {
            // shift is only ever set to 14 and never cleared, while the titles are read again from
            // each header at the current shift.
            if (plainColumns(line, 31, 43) == "proper-motion") shift = 14;
            for (std::size_t k = 0; k < 4; ++k)
                list.titles[k] = std::string(plainColumns(line, 32 + 6 * k + shift, 35 + 6 * k + shift));
            continue;
        }
        // Any other line starting with "#", "#numbe" included, is a comment. Empty lines fall
        // through and become records of zeros.
        if (line.starts_with("#")) continue;
        StarRecord r;
        // The record keeps an offset and a length into list.text. The text is moved into the list
        // before this point, so the offsets refer to the text the list keeps.
        r.lineStart = std::size_t(line.data() - all.data());
        r.lineLength = line.size();
        r.lineNumber = lineNumber;
        r.shift = shift;
        r.magnitude = float(plainFieldNumber(plainColumns(line, 49 + shift, 53 + shift)));
        r.raDegrees = plainFieldNumber(plainColumns(line, 8, 18));
        r.decDegrees = plainFieldNumber(plainColumns(line, 20, 29));
        // Without the shift the proper motions keep the values of a fresh StarRecord, which the
        // first test sees as 0.
        if (shift) {
            r.pmRaMas = plainFieldNumber(plainColumns(line, 31, 36));
            r.pmDecMas = plainFieldNumber(plainColumns(line, 38, 43));
        }
        list.records.push_back(r);
    }
    throw DataFileError(file, lineNumber + 1, "a line beginning \"#-\" that ends the list");
}

// What a reading gave: the list, or the refusal's line and message.
struct Reading {
    std::optional<StarList> list;
    int errorLine = -1;
    std::string message;
    friend bool operator==(const Reading&, const Reading&) = default;
};

template <class Read>
Reading reading(Read read, const std::string& text) {
    Reading out;
    try {
        // Only DataFileError is turned into errorLine and message. Any other exception leaves the
        // test.
        out.list = read(text, "hostile.txt");
    } catch (const DataFileError& e) {
        out.errorLine = e.line();
        out.message = e.what();
    }
    return out;
}

void expectTheSameReading(const std::string& text) {
    const Reading plain = reading(plainRead, text);
    const Reading read = reading(parseStarListText, text);
    // Refusals are compared before records, so a text one reader refuses and the other accepts
    // fails at this point.
    ASSERT_EQ(read.errorLine, plain.errorLine);
    ASSERT_EQ(read.message, plain.message);
    ASSERT_EQ(read.list.has_value(), plain.list.has_value());
    if (!read.list) return;
    ASSERT_EQ(read.list->records.size(), plain.list->records.size());
    for (std::size_t i = 0; i < read.list->records.size(); ++i) {
        const StarRecord& a = read.list->records[i];
        const StarRecord& b = plain.list->records[i];
        SCOPED_TRACE(testing::Message() << "record " << i << ", line " << b.lineNumber);
        ASSERT_EQ(a, b);
        // The same bits, so that a -0 or a last-digit difference cannot pass as equal.
        for (const auto& [x, y] : {std::pair{a.raDegrees, b.raDegrees}, {a.decDegrees, b.decDegrees},
                                  {a.pmRaMas, b.pmRaMas}, {a.pmDecMas, b.pmDecMas},
                                  {double(a.magnitude), double(b.magnitude)}})
            ASSERT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y)) << x << " " << y;
    }
    EXPECT_EQ(read.list->titles, plain.list->titles);
    // Both lists keep the whole text, byte-order mark and line ends included.
    EXPECT_EQ(read.list->text, plain.list->text);
}

std::string wholeFile(const std::filesystem::path& file) {
    // Read in binary, so CR LF pairs and lone CRs reach the readers unchanged.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(StarListReading, TheShippedListsReadAsAPlainReaderReadsThem) {
    for (const char* name : {"ALLSTAR5.txt", "ALLSTAR7.txt", "cities.txt"}) {
        SCOPED_TRACE(name);
        expectTheSameReading(wholeFile(dataDir / name));
    }
}

TEST(StarListReading, HostileTextsReadOrAreRefusedAsAPlainReaderDoes) {
    const std::string record = "And0001   2.0969    29.0904    1     2     3     2.07 Alpha And";
    const std::string moving = "Ori0002  88.7929     7.4071   27.5   11.3     1     2     3     0.45 Betelgeuse";
    // The cases cover empty input, doubled marks, every line end, number spellings beyond plain
    // decimals, values beyond a double, NUL and high bytes, and lines that stop mid-field. Each
    // must read, or be refused, exactly as plainRead does.
    const std::string cases[] = {
        "",
        "#-",
        "\xEF\xBB\xBF#-\r\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF" + record + "\r\n#-",   // only the first mark is no text
        record + "\r\n" + record,                           // no end marker: refused at the line after
        record + "\r\n" + record + "\r\n",
        record + "\r" + record + "\r#-\r",                  // lone CRs
        record + "\n" + record + "\n#-\n",
        record + "\r\n\r\n\n\r" + record + "\r\r\n#-",      // empty lines are records of zeros
        plainHeader + record + "\r\n" + motionHeader + moving + "\r\n" + plainHeader + moving + "\r\n#-",
        "#starnm" + std::string(23, ' ') + "proper-motion" + std::string(40, 'x') + "\n" + moving + "\n#-",
        "#numbe\n#\n# -\n#-x\n" + record,
        "Xxx0001 1e3      -1E-2     1     2     3    +1.5e1\n#-",
        "Xxx0001 +.5      -.25      1     2     3    5.\n#-",
        "Xxx0001 1234567890123456  0.1234567890123456\n#-",         // past 15 digits
        "Xxx0001 999999999999999  -000000000000001.5  1 2 3 -0\n#-",
        "Xxx0001 1e999    -1e-999   1     2     3    1e40\n#-",        // beyond a double, a float
        "Xxx0001 inf      nan       1     2     3    -inf\n#-",
        "Xxx0001 1.2.3    --5       1     2     3    + 4\n#-",
        "Xxx0001 \t12.5    12,5      1     2     3    1e+\n#-",
        std::string("Xxx0001   1.0\0  2.0", 20) + "\n#-",
        "Xxx0001  \xFF\xFE 3.0   \x80 4.0\n#-",
        "X\n#-",
        record.substr(0, 30) + "\n" + record.substr(0, 50) + "\n#-",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::Message() << '"' << escapeControls(text) << '"');
        expectTheSameReading(text);
    }
}

// Pieces of the shipped lists cut, joined and garbled at random, with every line end and the
// characters numbers are made of: read alike, or refused alike, every time.
TEST(StarListReading, GarbledListsReadOrAreRefusedAsAPlainReaderDoes) {
    const std::string bright = wholeFile(dataDir / "ALLSTAR5.txt");
    const char alphabet[] = " \r\n\r\n#-+.eE0123456789proper-motion";
    // A fixed seed makes every run produce the same 3000 texts, so a failing round can be repeated
    // by its number.
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t start = random() % bright.size();
        // substr clamps the length at the end of the file, so a piece taken near the end is
        // shorter.
        std::string text = bright.substr(start, random() % 2000);
        for (int k = int(random() % 40); k > 0 && !text.empty(); --k) {
            const std::size_t at = random() % text.size();
            // sizeof counts the closing NUL, which the "- 1" leaves out. Repeating "\r\n" in the
            // alphabet makes line ends come up more often.
            const char c = alphabet[random() % (sizeof alphabet - 1)];
            switch (random() % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, 1, c); break;
            default: text.erase(at, 1); break;
            }
        }
        // Only about half of the texts gain an end marker, so both refusal and success come up
        // often.
        if (random() % 2) text += random() % 2 ? "\r\n#-" : "\n#-\n";
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectTheSameReading(text);
        // Stops at the first fatal failure instead of reporting the same fault in every later
        // round.
        if (testing::Test::HasFatalFailure()) return;
    }
}

// The room made for the records at once is only a hint: a list of comments, for whose every line
// that room is made, reads as it always did where so much is not to be had.
TEST(StarListReading, AListOfCommentsReadsWhereRoomForEveryLineIsNotToBeHad) {
    // The test needs the address-space limit to work, and skips itself where it does not.
    if (!addressSpaceLimitWorks) GTEST_SKIP() << "the sanitizer's runtime holds the address space";
    std::string text;
    for (int i = 0; i < 4'000'000; ++i) text += "#\n";   // room for 4 million records: 256 MB
    text += "#-\n";
    StarList list;
    {
        // The limit lasts only for this block, so the assertion below runs without it.
        const ShortMemory limit(64 << 20);
        EXPECT_NO_THROW(list = parseStarListText(std::move(text), "comments.txt"));
    }
    // Comment lines never become records, so the list is empty even though four million lines were
    // read.
    EXPECT_TRUE(list.records.empty());
}
