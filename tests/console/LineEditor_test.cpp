// The line editor, driven by scripted keys: the text it gives back, the field's cells, the
// cursor's cell and shape, while it waits for a key and after it has finished.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "console/Keyboard.h"
#include "console/TextConsole.h"
#include "platform/Ports.h"
#include "platform/testing/TestPlatform.h"

namespace {

using Keys = std::vector<int>;

// A key without a character, by its key code; characters are their own codes below 100h.
constexpr int Scan(uint8_t code) { return 0x100 | (code & 0x7F); }
// KeyUp is 200 (C8h), so Scan turns it into 148h: the 100h marks a key without a character, and
// the low byte 48h is the scan code that Run types.
constexpr int Left = Scan(KeyLeft), Right = Scan(KeyRight), Up = Scan(KeyUp), Down = Scan(KeyDown);
constexpr int Home = Scan(KeyHome), End = Scan(KeyEnd), Ins = Scan(KeyIns), Del = Scan(KeyDel);
constexpr int Enter = KeyEnter, Esc = KeyEsc, Backspace = KeyBackspace;

// The left operand is taken by value and extended, so a chain such as Keys{Home} + Times(Right,
// 89) + Keys{Up} keeps its keys in typing order.
Keys operator+(Keys a, const Keys& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The parentheses pick the vector's count-and-value constructor; braces would make a list of the
// two numbers n and key.
Keys Times(int key, int n) { return Keys(static_cast<std::size_t>(n), key); }

// The cast through unsigned char keeps codes above 7Fh positive where char is signed.
Keys Typed(const std::string& s)
{
    Keys k;
    for (char c : s) k.push_back(static_cast<unsigned char>(c));
    return k;
}

// Position i holds the digit i % 10, so a text cut or shifted by a few cells no longer matches:
// Digits(13) ends in 2, Digits(20) in 9.
std::string Digits(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

// Len serves as the write index and ends up as the length, so it has to start at zero.
ShortString Short(const std::string& s)
{
    ShortString r{};
    for (char c : s) r.Ch[r.Len++] = static_cast<uint8_t>(c);
    return r;
}

// The two differ from each other, from the 12 that Run puts in ConAttr and from the 7 of a blank
// screen, so a cell's attribute tells what painted it.
constexpr uint8_t TextAttr = 0x3F, FillAttr = 0x1E;

// How the call ends: still waiting for a key when the script runs dry, or by its last key.
enum class Ends { Waiting, Enter, Esc };

// One scripted call of ConReadLine and all that Run compares after it. The fields are filled by
// position in the tables, so a new field in the middle shifts the meaning of each row there.
struct Case {
    const char* Name;
    std::string Initial;
    uint8_t MaxLen;
    int Column, Row;  // the field's first cell
    Keys Typing;
    Ends How;
    std::string Text;   // the text given back, or as it stands while waiting
    std::string Cells;  // the field's cells from its first; a blank is an empty cell in FillAttr
    // Screen coordinates, not positions in the field. After Enter or Esc they are column 0 of the
    // row below the field's last cell; while waiting, the cell where the next character would go.
    int CursorColumn, CursorRow;
    // The tables expect 0 to 15 while insert mode is on, and 14 to 15 once it has been switched
    // off or the call has ended in it.
    uint8_t ShapeStart, ShapeEnd;  // the screen's cursor before the call is 0Dh to 0Eh
};

class LineEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestReset();
        TextConsoleInit();
    }

    // The whole script is queued before the call, because nothing can type while ConReadLine runs.
    // A script without a final Enter or Esc ends in ScriptExhausted, which is how a case looks at
    // the editor in the middle of its work.
    static void Run(const Case& c)
    {
        // One test runs many cases, so SetUp's reset is repeated here; cells, keys or a cursor
        // shape left by one case would otherwise show up in the next.
        TestReset();
        TextConsoleInit();
        ConAttr = 12;
        ConGotoXY(static_cast<uint8_t>(c.Column), static_cast<uint8_t>(c.Row));
        // A code below 100h is typed as a character, with the same number as its scan code; 148h
        // becomes character 0 with scan code 48h, which ReadKey reports as KeyUp.
        for (int k : c.Typing) TestTypeKey(static_cast<uint8_t>(k < 0x100 ? k : 0), static_cast<uint8_t>(k & 0xFF));
        ShortString text = Short(c.Initial);
        bool waiting = false, result = false;
        try {
            result = ConReadLine(text, c.MaxLen, TextAttr, FillAttr);
        } catch (const ScriptExhausted&) {
            // The exception leaves ConReadLine halfway, so there is no result to compare and
            // ConAttr is not expected back yet. The text is edited in place and can still be
            // checked.
            waiting = true;
        }
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(waiting, c.How == Ends::Waiting);
        if (!waiting) {
            EXPECT_EQ(result, c.How == Ends::Enter);
            EXPECT_EQ(ConAttr, 12) << "the caller's attribute comes back";
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.Ch), text.Len), c.Text);
        // Counting cells through the whole screen lets a field run over a row's end: from column
        // 75 of row 2 the first cell is 235, and i = 5 gives 240, column 0 of row 3.
        const int first = c.Row * 80 + c.Column;
        for (int i = 0; i < static_cast<int>(c.Cells.size()); ++i) {
            const int cell = first + i;
            // TestScreenRow drops trailing blanks, so the padding makes each column up to 79
            // readable.
            const std::string row = TestScreenRow(cell / 80) + std::string(80, ' ');
            EXPECT_EQ(row[static_cast<std::size_t>(cell % 80)], c.Cells[static_cast<std::size_t>(i)]) << "cell " << i;
            // A blank in Cells stands for an unused cell, so a typed space, which would be text,
            // cannot be described in these tables.
            EXPECT_EQ(TestScreenAttr(cell % 80, cell / 80),
                      c.Cells[static_cast<std::size_t>(i)] == ' ' ? FillAttr : TextAttr)
                << "cell " << i;
        }
        EXPECT_EQ(TestCursorColumn(), c.CursorColumn);
        EXPECT_EQ(TestCursorRow(), c.CursorRow);
        // The CRT holds the cursor as a cell number in two bytes: column 20 of row 6 is 500, or
        // 1F4h, high byte 1 and low byte F4h. It has to agree with the position checked above.
        EXPECT_EQ(CrtRegister(CrtCursorHigh) << 8 | CrtRegister(CrtCursorLow), c.CursorRow * 80 + c.CursorColumn);
        EXPECT_EQ(CrtRegister(CrtCursorStart), c.ShapeStart);
        EXPECT_EQ(CrtRegister(CrtCursorEnd), c.ShapeEnd);
    }
};

TEST_F(LineEditor, TheNamePrompt)
{
    // The prompt's field: 13 cells at column 0 of row 1; the call ends on row 2 whatever was typed.
    const Case cases[] = {
        {"typed and accepted", "", 13, 0, 1, Typed("photo") + Keys{Enter}, Ends::Enter, "photo", "photo        ", 0, 2,
         0x0D, 0x0E},
        {"the field waits after the text", "", 13, 0, 1, Typed("photo"), Ends::Waiting, "photo", "photo        ", 5, 1,
         0x0D, 0x0E},
        {"nothing typed", "", 13, 0, 1, Keys{Enter}, Ends::Enter, "", "             ", 0, 2, 0x0D, 0x0E},
        {"the field filled", "", 13, 0, 1, Typed("ABCDEFGHIJKLMNOP") + Keys{Enter}, Ends::Enter, "ABCDEFGHIJKLM",
         "ABCDEFGHIJKLM", 0, 2, 0x0D, 0x0E},
        {"Esc keeps the letters on the screen", "", 13, 0, 1, Typed("abc") + Keys{Esc}, Ends::Esc, "", "abc          ",
         0, 2, 0x0D, 0x0E},
        {"an initial text longer than the field is cut", Digits(20), 13, 0, 1, Keys{}, Ends::Waiting, Digits(13),
         Digits(13), 13, 1, 0x0D, 0x0E},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(LineEditor, EditingKeys)
{
    // With the field at column 10, text position p is column 10 + p, and editing starts after the
    // initial text. For "insert in the middle", "abde" puts the cursor at 14, two Lefts at 12, and
    // the inserted c moves it to 13.
    const Case cases[] = {
        {"Home then overwrite", "abcd", 8, 10, 3, Keys{Home} + Typed("XY"), Ends::Waiting, "XYcd", "XYcd    ", 12, 3,
         0x0D, 0x0E},
        {"overwrite runs on into appending", "ab", 8, 10, 3, Keys{Left} + Typed("XYZ"), Ends::Waiting, "aXYZ",
         "aXYZ    ", 14, 3, 0x0D, 0x0E},
        {"End after Home", "abcd", 8, 10, 3, Keys{Home, End}, Ends::Waiting, "abcd", "abcd    ", 14, 3, 0x0D, 0x0E},
        {"Left stops at the first character", "ab", 8, 10, 3, Times(Left, 5), Ends::Waiting, "ab", "ab      ", 10, 3,
         0x0D, 0x0E},
        {"Right stops after the last character", "ab", 8, 10, 3, Keys{Home} + Times(Right, 5), Ends::Waiting, "ab",
         "ab      ", 12, 3, 0x0D, 0x0E},
        {"Del in the middle", "abcde", 8, 10, 3, Keys{Home, Right, Del}, Ends::Waiting, "acde", "acde    ", 11, 3, 0x0D,
         0x0E},
        {"Del after the last character", "abc", 8, 10, 3, Keys{Del}, Ends::Waiting, "abc", "abc     ", 13, 3, 0x0D,
         0x0E},
        {"Del on the last character", "", 13, 0, 1, Typed("demox") + Keys{Left, Del, Enter}, Ends::Enter, "demo",
         "demo         ", 0, 2, 0x0D, 0x0E},
        {"Del on the last character leaves the cursor there", "abc", 8, 10, 3, Keys{Left, Del}, Ends::Waiting, "ab",
         "ab      ", 12, 3, 0x0D, 0x0E},
        {"Backspace at the end", "abc", 8, 10, 3, Keys{Backspace}, Ends::Waiting, "ab", "ab      ", 12, 3, 0x0D, 0x0E},
        {"Backspace in the middle", "abcd", 8, 10, 3, Keys{Left, Left, Backspace}, Ends::Waiting, "acd", "acd     ", 11,
         3, 0x0D, 0x0E},
        {"Backspace on the first character", "abc", 8, 10, 3, Keys{Home, Backspace}, Ends::Waiting, "abc", "abc     ",
         10, 3, 0x0D, 0x0E},
        {"keys that change nothing in an empty field", "", 8, 10, 3, Keys{Backspace, Del, Right, Down, End, Up},
         Ends::Waiting, "", "        ", 10, 3, 0x0D, 0x0E},
        {"the same, then Enter", "", 8, 10, 3, Keys{Backspace, Del, Right, Down, End, Enter}, Ends::Enter, "",
         "        ", 0, 4, 0x0D, 0x0E},
        {"ignored keys", "ab", 8, 10, 3,
         Keys{KeyTab, Scan(KeyF1), Scan(KeyF10), Scan(0x3F), Scan(KeyPgUp), Scan(KeyPgDn)}, Ends::Waiting, "ab",
         "ab      ", 12, 3, 0x0D, 0x0E},
        {"a control code is stored and shown", "", 8, 10, 3, Keys{1, 127, Scan(0x1E)}, Ends::Waiting, "\x01\x7F\x9E",
         "\x01\x7F\x9E     ", 13, 3, 0x0D, 0x0E},
        {"insert in the middle", "abde", 8, 10, 3, Keys{Left, Left, Ins, 'c'}, Ends::Waiting, "abcde", "abcde   ", 13,
         3, 0, 15},
        {"insert, then Enter leaves the underline", "abde", 8, 10, 3, Keys{Left, Left, Ins, 'c', Enter}, Ends::Enter,
         "abcde", "abcde   ", 0, 4, 14, 15},
        {"Ins twice is the underline, not the cursor from before", "", 8, 10, 3, Keys{Ins, Ins}, Ends::Waiting, "",
         "        ", 10, 3, 14, 15},
        {"Esc in insert mode", "ab", 8, 10, 3, Keys{Ins, 'c', Esc}, Ends::Esc, "", "abc     ", 0, 4, 14, 15},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(LineEditor, FullField)
{
    // Five characters in five cells: the cursor may wait at column 15, just past the field.
    // Overwriting needs no room, inserting does, and a refused key leaves the cursor where it was,
    // so Right after the refused X ends at column 11.
    const Case cases[] = {
        {"overwrite over existing characters works", "abcde", 5, 10, 3, Keys{Home, 'X', Right, 'Y'}, Ends::Waiting,
         "XbYde", "XbYde", 13, 3, 0x0D, 0x0E},
        {"appending is refused", "abcde", 5, 10, 3, Typed("XY"), Ends::Waiting, "abcde", "abcde", 15, 3, 0x0D, 0x0E},
        {"insert mode refuses at the end", "abcde", 5, 10, 3, Keys{Ins, 'X'}, Ends::Waiting, "abcde", "abcde", 15, 3, 0,
         15},
        {"insert mode refuses inside the text", "abcde", 5, 10, 3, Keys{Ins, Home, 'X', Right, 'Y'}, Ends::Waiting,
         "abcde", "abcde", 11, 3, 0, 15},
        {"room made by Del takes an insert again", "abcde", 5, 10, 3, Keys{Ins, Home, Del, 'X'}, Ends::Waiting, "Xbcde",
         "Xbcde", 11, 3, 0, 15},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(LineEditor, FieldsOverSeveralRows)
{
    const std::string hundred = Digits(100);
    std::string x10 = hundred, x30 = hundred;
    // Positions in the case names count from 1, indexes from 0. Home and 89 Rights reach index 89,
    // column 9 of row 6; Up takes off 80, so the X replaces index 9.
    x10[9] = 'X';
    std::string x1 = hundred;
    // Eighty Rights reach index 80, the first cell of the second row, and Up lands on index 0.
    x1[0] = 'X';
    // Up needs at least 80 characters before the cursor, so index 79 stays put. Down adds 80 but
    // stops after the text: 29 + 80 = 109 becomes 100, column 20 of row 6. In the fields at column
    // 75, indexes 0 to 4 lie on row 2 and index 5 starts row 3.
    const Case cases[] = {
        {"Up goes one row up", hundred, 120, 0, 5, Keys{Home} + Times(Right, 89) + Keys{Up}, Ends::Waiting, hundred,
         hundred, 9, 5, 0x0D, 0x0E},
        {"Up lands on position 10", hundred, 120, 0, 5, Keys{Home} + Times(Right, 89) + Keys{Up, 'X'}, Ends::Waiting,
         x10, x10, 10, 5, 0x0D, 0x0E},
        {"Up at position 80, the first row's last cell, does nothing", hundred, 120, 0, 5,
         Keys{Home} + Times(Right, 79) + Keys{Up}, Ends::Waiting, hundred, hundred, 79, 5, 0x0D, 0x0E},
        {"Up at position 81 lands on position 1", hundred, 120, 0, 5, Keys{Home} + Times(Right, 80) + Keys{Up, 'X'},
         Ends::Waiting, x1, x1, 1, 5, 0x0D, 0x0E},
        {"Up within the first row does nothing", hundred, 120, 0, 5, Keys{Home} + Times(Right, 40) + Keys{Up},
         Ends::Waiting, hundred, hundred, 40, 5, 0x0D, 0x0E},
        {"Down stops after the text", hundred, 120, 0, 5, Keys{Home} + Times(Right, 29) + Keys{Down}, Ends::Waiting,
         hundred, hundred, 20, 6, 0x0D, 0x0E},
        {"Down after the text does nothing", hundred, 120, 0, 5, Keys{Down}, Ends::Waiting, hundred, hundred, 20, 6,
         0x0D, 0x0E},
        {"Down by a whole row", hundred, 120, 0, 5, Keys{Home, Right, Down}, Ends::Waiting, hundred, hundred, 1, 6,
         0x0D, 0x0E},
        {"typing across the row end", "", 10, 75, 2, Typed("abcdefg"), Ends::Waiting, "abcdefg", "abcdefg   ", 2, 3,
         0x0D, 0x0E},
        {"back over the row end", "abcdefg", 10, 75, 2, Keys{Left, Left, Left}, Ends::Waiting, "abcdefg", "abcdefg   ",
         79, 2, 0x0D, 0x0E},
        {"Backspace over the row end", "abcdefg", 10, 75, 2, Keys{Left, Left, Backspace}, Ends::Waiting, "abcdfg",
         "abcdfg    ", 79, 2, 0x0D, 0x0E},
        {"insert across the row end", "abcdefg", 10, 75, 2, Keys{Home, Right, Ins, 'X'}, Ends::Waiting, "aXbcdefg",
         "aXbcdefg  ", 77, 2, 0, 15},
        {"a field ending at a row's end adds no line", "", 10, 70, 4, Typed("ab") + Keys{Enter}, Ends::Enter, "ab",
         "ab        ", 0, 5, 0x0D, 0x0E},
        {"a field ending inside a row goes on to the next", "", 10, 75, 2, Keys{Enter}, Ends::Enter, "", "          ",
         0, 4, 0x0D, 0x0E},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(LineEditor, MaxLenZeroIs255Cells)
{
    const std::string full(255, 'a');
    // From the top left corner 255 cells fill three rows and 15 cells of row 3, so the last cell
    // is column 14 and a full field's cursor waits at column 15. The 256th a is refused, and Enter
    // still ends the call on row 4.
    const Case cases[] = {
        {"an empty field of 255 cells", "", 0, 0, 0, Keys{}, Ends::Waiting, "", std::string(255, ' '), 0, 0, 0x0D,
         0x0E},
        {"filled to its last cell", "", 0, 0, 0, Times('a', 256) + Keys{Enter}, Ends::Enter, full, full, 0, 4, 0x0D,
         0x0E},
        {"full, the cursor waits after the last cell", "", 0, 0, 0, Times('a', 256), Ends::Waiting, full, full, 15, 3,
         0x0D, 0x0E},
        {"full, Left then overwrite", "", 0, 0, 0, Times('a', 255) + Keys{Left, 'b'}, Ends::Waiting,
         std::string(254, 'a') + "b", std::string(254, 'a') + "b", 15, 3, 0x0D, 0x0E},
    };
    // The last case leaves its screen standing for the check after the loop, so it has to be one
    // that starts at the top left corner.
    for (const Case& c : cases) Run(c);
    // The cell after the field is not the field's.
    EXPECT_EQ(TestScreenAttr(15, 3), 7);
}

}  // namespace
