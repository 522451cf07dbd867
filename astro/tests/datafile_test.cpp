/*
 * Tests the text reading beneath the data files: ItemReader splits a text into items and numbers,
 * LineReader into lines, and escapeControls, withinMemory and withoutByteOrderMark shape what a
 * failure reports. Each ItemReader takes the whole text and a file name, and hands out items in
 * call order through readText, readNumber and readLine, one shared position for all three. Any
 * failure, whether a bad number, the end of the text or lack of memory, comes out as a
 * DataFileError that carries the file, the line and what was expected. Most cases run through
 * readByPlan, so one table can mix the three kinds of read.
 */
#include "astro/datafile.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace nivora;

namespace {

// Reads a text by a plan of 't' (text), 'n' (number) and 'l' (line) and joins what came out.
std::vector<std::string> readByPlan(const std::string& text, std::string_view plan) {
    // A fresh reader per call keeps cases from sharing a position; "plan.txt" only ever appears in
    // error messages.
    ItemReader reader(text, "plan.txt");
    std::vector<std::string> out;
    // Any step other than 't' or 'n' is a line read, so "nnln" reads two numbers, a whole line,
    // then a number.
    for (char step : plan) {
        if (step == 't')
            out.push_back(reader.readText());
        else if (step == 'n')
            out.push_back(std::to_string(reader.readNumber()));
        else
            out.push_back(reader.readLine());
    }
    return out;
}

// std::to_string keeps six decimals, so two values are only told apart to that precision.
std::string num(double v) {
    return std::to_string(v);
}

} // namespace

TEST(ItemReader, FollowsTheItemRule) {
    struct Case {
        const char* name;
        std::string text;
        std::string_view plan;
        std::vector<std::string> expected;
    };
    // Text items end at a comma, colon or line end, while numbers also end at a blank; that is why
    // "mean 1 2 3" is read whole as a text but split when read as numbers.
    const Case cases[] = {
        {"commas, colons and line ends separate", "a,b:c\r\nd", "tttt", {"a", "b", "c", "d"}},
        {"LF alone and a lone CR end lines too", "a\nb\rc", "ttt", {"a", "b", "c"}},
        {"leading blanks skipped, inner kept, trailing dropped",
         "   two words   ,x",
         "tt",
         {"two words", "x"}},
        {"a tab is not a blank", "\tx  ,y", "tt", {"\tx", "y"}},
        {"a CR before LF is no part of the item", "end\r\nnext", "tt", {"end", "next"}},
        {"quotes hold commas and colons", "\"a, b: c\" ,d", "tt", {"a, b: c", "d"}},
        {"text after a closing quote is dropped", "\"a\"bc,d", "tt", {"a", "d"}},
        {"an empty line is an empty text item", "a\r\n\r\nb", "ttt", {"a", "", "b"}},
        {"numbers end at blanks", "1 2.5   -3e2\r\n", "nnn", {num(1), num(2.5), num(-300)}},
        {"blanks then a comma are one separator", "1  , 2 ,3", "nnn", {num(1), num(2), num(3)}},
        {"two commas in a row give an empty number", "1,,2", "nnn", {num(1), num(0), num(2)}},
        {"a plus sign is allowed", "+4.5,+.5", "nn", {num(4.5), num(0.5)}},
        {"line ends before a number are skipped", "1,\r\n\r\n  2", "nn", {num(1), num(2)}},
        {"a label followed by blanks swallows the numbers", "mean 1 2 3\r\n4", "tn", {"mean 1 2 3", num(4)}},
        {"a label then the numbers after the comma", "mean, 1 2 3", "tnnn", {"mean", num(1), num(2), num(3)}},
        {"a number then a text on the same line", "36 latitude\r\n", "nt", {num(36), "latitude"}},
        {"a whole line after the last number of a line",
         "1 2\r\nheader, with: commas\r\n3",
         "nnln",
         {num(1), num(2), "header, with: commas", num(3)}},
        {"a line read from the middle keeps the rest",
         "a, rest of it\r\nb",
         "tlt",
         {"a", " rest of it", "b"}},
    };
    for (const Case& c : cases) {
        // Names the failing case in gtest's output, since all of them share one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readByPlan(c.text, c.plan), c.expected);
    }
}

TEST(ItemReader, NumbersIgnoreTheLocale) {
    // from_chars never reads a decimal comma: "1,5" is two numbers whatever the process locale.
    EXPECT_EQ(readByPlan("1,5", "nn"), (std::vector<std::string>{num(1), num(5)}));
}

TEST(ItemReader, RejectsWhatIsNotANumber) {
    // Each must throw: "\t1" because a tab is no blank, "1e999" because it is out of range,
    // "\"1\"" because quotes only serve text items.
    for (const char* text : {"abc", "1.5x", "--1", "+-1", "inf", "nan", "1e999", "\"1\"", "\t1", "1..2"}) {
        SCOPED_TRACE(text);
        ItemReader reader(text, "bad.txt");
        EXPECT_THROW(reader.readNumber(), DataFileError);
    }
}

TEST(ItemReader, ErrorsNameFileLineAndWhatWasExpected) {
    ItemReader reader("1\r\n2\r\nthree\r\n", "coeffs.txt");
    reader.readNumber();
    reader.readNumber();
    try {
        reader.readNumber("the third coefficient");
        FAIL() << "no error";
    } catch (const DataFileError& error) {
        EXPECT_EQ(error.file(), "coeffs.txt");
        EXPECT_EQ(error.line(), 3);
        EXPECT_NE(error.expected().find("the third coefficient"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("coeffs.txt"), std::string::npos);
    }
}

TEST(ItemReader, EndOfFileThrowsForEveryKindOfRead) {
    for (const char* plan : {"t", "n", "l"}) {
        SCOPED_TRACE(plan);
        // After "only" is read, nothing but the final line end remains, so every kind of read has
        // to fail.
        ItemReader reader("only\r\n", "short.txt");
        reader.readText();
        try {
            if (plan[0] == 't')
                reader.readText("the item \"end\"");
            else if (plan[0] == 'n')
                reader.readNumber();
            else
                reader.readLine();
            FAIL() << "no error";
        } catch (const DataFileError& error) {
            EXPECT_EQ(error.line(), 1); // the last line of the file, not the one after it
        }
    }
}

TEST(ItemReader, MissingFileIsADataFileError) {
    try {
        ItemReader::open(std::string(NIVORA_TEST_DIR) + "/fixtures/no-such-file.txt");
        FAIL() << "no error";
    } catch (const DataFileError& error) {
        EXPECT_EQ(error.line(), 0);
    }
}

TEST(LineReader, AcceptsEveryLineEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
        {"", {}},
        {"\n", {""}},
        {"\r\r\n\n\r", {"", "", "", ""}},
        {"\n\r", {"", ""}},                      // LF CR is two line ends
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"\xEF\xBB\xBF\r\nx", {"", "x"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        // Escaping the trace keeps CR, LF and NUL in the failing case visible.
        SCOPED_TRACE(escapeControls(c.text));
        LineReader lines(c.text);
        std::vector<std::string> seen;
        std::string_view line;
        while (lines.next(line))
            seen.emplace_back(line);
        EXPECT_EQ(seen, c.lines);
        // lineNumber counts the lines handed out: "" gives 0 and "\n" gives 1.
        EXPECT_EQ(lines.lineNumber(), int(c.lines.size()));
    }
}

// Random plans over truncated and garbled texts: the reader either answers or throws
// DataFileError; it never crashes, hangs or throws anything else.
TEST(ItemReader, FuzzedInputOnlyEverThrowsDataFileError) {
    const std::string seeds[] = {
        "label,\r\n 1 2 3, 4\r\nmean, 0 0 0\r\n\"quoted, text\" x\r\nend\r\n",
        "# 1.5e3 -2 +7 : 8,,9\n\n\r\r\nlatitude\rdist-exp, 10\n",
    };
    // sizeof counts the terminating NUL, which the draws below leave out with the "- 1".
    const char alphabet[] = " ,:\r\n\"#+-.eE0123456789abc\t";
    // A fixed seed makes every run draw the same texts and plans.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        std::string text = seeds[round % 2];
        // Cuts the seed to a random length from 0 up to its full size.
        text.resize(random() % (text.size() + 1));
        // Replaces up to five characters; the empty check avoids a modulo by zero.
        for (int k = random() % 6; k > 0 && !text.empty(); --k)
            text[random() % text.size()] = alphabet[random() % (sizeof alphabet - 1)];
        ItemReader reader(text, "fuzz.txt");
        try {
            for (int step = 0; step < 200; ++step) {
                switch (random() % 3) {
                case 0:
                    reader.readText();
                    break;
                case 1:
                    reader.readNumber();
                    break;
                default:
                    reader.readLine();
                    break;
                }
            }
            // The texts are a few dozen characters long, so 200 reads are expected to reach the
            // end and its error well before then.
            FAIL() << "200 reads from a text of " << text.size() << " characters without reaching its end";
        } catch (const DataFileError&) {
        }
    }
}

TEST(DataFileMessages, QuoteControlCharactersVisibly) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there", "tab\\x09here"},
        {"two\r\nlines", "two\\x0D\\x0Alines"},
        {"\x7f", "\\x7F"},
        {"C:\\x00", "C:\\\\x00"},   // a backslash of the text is told apart from an escape
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},   // UTF-8 letters stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeControls(c.text), c.shown);

    // The file name holds an LF and the found text a NUL, so what() must escape both while keeping
    // everything after the NUL.
    const DataFileError error(std::string("od\nd.txt"), 3, std::string("a number, found \"1") + '\0' + "2\"");
    EXPECT_STREQ(error.what(), "\"od\\x0Ad.txt\", line 3: expected a number, found \"1\\x002\"");
}

TEST(DataFileMessages, RunningOutOfMemoryNamesTheFile) {
    try {
        // The lambda stands in for a load that runs out of memory; withinMemory must turn the
        // bad_alloc into an error that names "big.plt".
        withinMemory("big.plt", []() -> int { throw std::bad_alloc(); });
        FAIL() << "no error";
    } catch (const DataFileError& error) {
        EXPECT_EQ(error.file(), "big.plt");
        EXPECT_EQ(error.expected(), outOfMemoryText);
    }
}

TEST(ByteOrderMark, OnlyALeadingMarkIsSkipped) {
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBFtext"), "text");
    // A mark is stripped only at the very start, and only when all three bytes are there, so a cut
    // "\xEF\xBB" stays as it is.
    EXPECT_EQ(withoutByteOrderMark("text\xEF\xBB\xBF"), "text\xEF\xBB\xBF");
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    std::string_view line;
    // LineReader drops a leading mark itself, so the first line compares as "#-".
    LineReader lines("\xEF\xBB\xBF#-\r");
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line, "#-");
}
