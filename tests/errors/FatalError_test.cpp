// The fatal report: its rows, their attributes, the cuts and the exit code.
#include "errors/FatalError.h"

#include <gtest/gtest.h>
#include <string>

#include "console/TextConsole.h"
#include "platform/Bios.h"
#include "platform/testing/TestPlatform.h"

namespace {

// Runs each report to the program's end inside the test platform, then reads the text screen it
// left: row text, attributes, cursor and exit code. Expected texts go through Cp850 and this
// helper, so they compare byte for byte with the screen and one byte is one column. The fixture
// resets the machine and initialises the console and the error module before each test.
std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Ch), s.Len); }

ShortString Letters(int n)  // "abc...z" over and over, so a cut shows where it fell
{
    // The 63rd letter is "k" and the 76th "x", so a cut in the wrong place changes the row's end.
    ShortString s{};
    for (int i = 0; i < n; ++i) s.Ch[s.Len++] = static_cast<uint8_t>('a' + i % 26);
    return s;
}

class FatalError : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestReset();
        TextConsoleInit();
        FatalErrorInit();
    }

    // The range is half open: column "to" is not checked.
    static void ExpectRowAttrs(int row, int from, int to, uint8_t attr)
    {
        for (int c = from; c < to; ++c) EXPECT_EQ(TestScreenAttr(c, row), attr) << "row " << row << " column " << c;
    }
};

TEST_F(FatalError, DetailReportOfAPictureThatIsNotOne)
{
    // What the picture check shows when PHOTO.PCX is refused, after the prompt had been in use.
    ConGotoXY(0, 1);
    // Text left on the screen must not survive: the report starts at row 0 and the rows after it
    // must be empty.
    ConWrite(Cp850("PHOTO.PCX"));
    int code = TestRunUntilEnd([] {
        FatalDetail(Cp850("la vérification de l'image"),
                    Cp850("Elle doit être au format PCX : 320x200 pixels en 265 couleurs"), Cp850("fichier:PHOTO.PCX"));
    });
    EXPECT_EQ(code, 1);
    const std::string rows[] = {
        Text(Cp850("Erreur lors de la vérification de l'image :")),
        Text(Cp850("└> Elle doit être au format PCX : 320x200 pixels en 265 couleurs.")),
        "(fichier:PHOTO.PCX)",
    };
    for (int r = 0; r < 3; ++r) EXPECT_EQ(TestScreenRow(r), rows[r]) << "row " << r;
    for (int r = 3; r < 25; ++r) EXPECT_EQ(TestScreenRow(r), "") << "row " << r;
    ExpectRowAttrs(0, 0, static_cast<int>(rows[0].size()), 12);
    // The arrow "└> " takes three columns in its own attribute, and the message follows in
    // another.
    ExpectRowAttrs(1, 0, 3, 15);
    ExpectRowAttrs(1, 3, static_cast<int>(rows[1].size()), 7);
    ExpectRowAttrs(2, 0, static_cast<int>(rows[2].size()), 13);
    EXPECT_EQ(TestCursorColumn(), 0);
    // The report fills rows 0 to 2 and row 3 stays empty, so the cursor ends on row 4.
    EXPECT_EQ(TestCursorRow(), 4);
    EXPECT_EQ(ConAttr, 7);
}

TEST_F(FatalError, TwoLineReportEndsWithErrorExitCode)
{
    // The exit code comes from this variable; the tests that leave it alone get 1.
    ErrorExitCode = 2;
    int code = TestRunUntilEnd([] { Fatal(Cp850("l'ouverture du fichier"), Cp850("Fichier introuvable")); });
    EXPECT_EQ(code, 2);
    EXPECT_EQ(TestScreenRow(0), "Erreur lors de l'ouverture du fichier :");
    EXPECT_EQ(TestScreenRow(1), Text(Cp850("└> Fichier introuvable.")));
    EXPECT_EQ(TestScreenRow(2), "");
    ExpectRowAttrs(1, 0, 3, 15);
    // 3 columns of arrow, 19 of message and the added full stop end at column 23.
    ExpectRowAttrs(1, 3, 23, 7);
    EXPECT_EQ(TestCursorColumn(), 0);
    EXPECT_EQ(TestCursorRow(), 3);
}

TEST_F(FatalError, OverLongTextsAreCutToFillTheirRows)
{
    // Action 70 shows 63, Message 100 shows 76, Detail 100 shows 78: each row exactly 80
    // columns, so no empty rows come between them and one follows the last.
    int code = TestRunUntilEnd([] { FatalDetail(Letters(70), Letters(100), Letters(100)); });
    EXPECT_EQ(code, 1);
    // 15 columns of lead, 63 letters and 2 of " :" make the 80.
    EXPECT_EQ(TestScreenRow(0), "Erreur lors de " + Text(Letters(63)) + " :");
    EXPECT_EQ(TestScreenRow(1), Text(Cp850("└> ")) + Text(Letters(76)) + ".");
    EXPECT_EQ(TestScreenRow(2), "(" + Text(Letters(78)) + ")");
    EXPECT_EQ(TestScreenAttr(79, 2), 13);
    EXPECT_EQ(TestScreenRow(3), "");
    EXPECT_EQ(TestCursorColumn(), 0);
    EXPECT_EQ(TestCursorRow(), 4);
}

// 78 is the longest detail that is shown whole. An empty action still leaves the fixed words
// around it, hence the two spaces before the colon.
TEST_F(FatalError, DetailOfExactly78CharactersAndAnEmptyAction)
{
    int code = TestRunUntilEnd([] { FatalDetail(ShortString{}, Cp850("Trop court"), Letters(78)); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(TestScreenRow(0), "Erreur lors de  :");
    EXPECT_EQ(TestScreenRow(2), "(" + Text(Letters(78)) + ")");
    EXPECT_EQ(TestScreenRow(3), "");
    EXPECT_EQ(TestCursorRow(), 4);
}

TEST_F(FatalError, ReportFromGraphicsModeStandsOnAClearedTextScreen)
{
    VideoSetMode(VideoMode320x200x256);
    // Row 2, column 20, at 160 bytes a row. A two-line report never writes there, so only clearing
    // the screen removes the "Z".
    TextMemory()[2 * 160 + 40] = 'Z';
    // An odd current attribute, to show that the report sets its own.
    ConAttr = 0x3F;
    EXPECT_EQ(TestRunUntilEnd([] { Fatal(Cp850("la lecture"), Cp850("Perdu")); }), 1);
    EXPECT_EQ(TestModeSets().back(), VideoModeText80x25);
    EXPECT_EQ(TestScreenRow(2), "");
    EXPECT_EQ(TestScreenAttr(0, 0), 12);
}

}  // namespace
