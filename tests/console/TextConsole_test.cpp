// Console output: cells, attributes, the cursor in the BIOS bytes and the CRT, and the
// scrolling rules at the bottom of the screen.
#include "console/TextConsole.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "platform/Bios.h"
#include "platform/Ports.h"
#include "platform/testing/TestPlatform.h"

namespace {

// The character is stored at index Len before Len goes up, so Len equals n at the end.
ShortString Repeat(char c, int n)
{
    ShortString s{};
    for (int i = 0; i < n; ++i) s.Ch[s.Len++] = static_cast<uint8_t>(c);
    return s;
}

ShortString Digits(int n)  // "0123456789" over and over, so every cut shows where it fell
{
    ShortString s{};
    for (int i = 0; i < n; ++i) s.Ch[s.Len++] = static_cast<uint8_t>('0' + i % 10);
    return s;
}

// The length is passed on explicitly, so the string does not depend on a closing zero byte.
std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Ch), s.Len); }

// The cursor's cell number from the CRT's two registers. One past the last cell is 25 * 80 = 2000,
// or 7D0h: high byte 7, low byte D0h.
int HardwareCursor() { return CrtRegister(CrtCursorHigh) << 8 | CrtRegister(CrtCursorLow); }

class TextConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestReset();
        TextConsoleInit();
    }

    // Each row begins with its own letter, so a scroll shows in where the letters went.
    static void MarkRows()
    {
        // A row takes 160 bytes, 80 cells of character and attribute, and the even offset is the
        // character. Row 0 gets A and row 24 gets Y; the attributes stay as they were.
        for (int row = 0; row < 25; ++row) TextMemory()[row * 160] = static_cast<uint8_t>('A' + row);
    }

    // The position is kept in two places, the BIOS bytes and the CRT, and a write that updates one
    // of them alone fails here. Column 0 of row 25 is a legal position: one past the last cell.
    static void ExpectCursor(int column, int row, const std::string& where)
    {
        EXPECT_EQ(TestCursorColumn(), column) << where;
        EXPECT_EQ(TestCursorRow(), row) << where;
        EXPECT_EQ(HardwareCursor(), row * 80 + column) << where << ": hardware cursor";
    }
};

TEST_F(TextConsole, WritingAtTheBottomOfTheScreen)
{
    // Write and Check are functions because a case may need several calls or look at several rows.
    // An empty Check means that the cursor alone tells the outcome.
    struct Case {
        const char* Name;
        int Column, Row;
        std::function<void()> Write;
        int CursorColumn, CursorRow;
        std::function<void()> Check;
    };
    // The lambdas below capture this by reference, so it has to outlive the table and the loop
    // that calls them.
    const ShortString full = Digits(80);
    const Case cases[] = {
        {"an 80-character line on row 3 ends at the start of row 4", 0, 3, [&] { ConWriteLn(full); }, 0, 4,
         [&] {
             EXPECT_EQ(TestScreenRow(3), Text(full));
             // E is row 4's own mark, so the line's end moved the cursor without scrolling or
             // writing there.
             EXPECT_EQ(TestScreenRow(4), "E");
         }},
        {"an 80-character line on row 24 fits without a scroll", 0, 24, [&] { ConWriteLn(full); }, 0, 25,
         [&] {
             // X is still on row 23, so filling the last cell did not scroll; the cursor waits at
             // column 0 of row 25 instead.
             EXPECT_EQ(TestScreenRow(23), "X");
             EXPECT_EQ(TestScreenRow(24), Text(full));
         }},
        {"the next write from one past the last cell scrolls first", 0, 24,
         [&] {
             ConWriteLn(full);
             ConWrite(Cp850("ab"));
         },
         2, 24,
         [&] {
             // B on top means one scroll; a C there would mean two.
             EXPECT_EQ(TestScreenRow(0), "B");
             EXPECT_EQ(TestScreenRow(23), Text(full));
             EXPECT_EQ(TestScreenRow(24), "ab");
         }},
        {"100 characters from column 70 of row 24 scroll twice", 70, 24, [&] { ConWrite(Digits(100)); }, 10, 24,
         [&] {
             EXPECT_EQ(TestScreenRow(0), "C");
             // The first ten characters fill columns 70 to 79 beside the Y of row 24, one scroll
             // makes room for 80 more and a second for the last ten, so this row ends up on row
             // 22.
             EXPECT_EQ(TestScreenRow(22), "Y" + std::string(69, ' ') + "0123456789");
             EXPECT_EQ(TestScreenRow(23), Text(Digits(80)));
             EXPECT_EQ(TestScreenRow(24), "0123456789");
         }},
        {"a remainder of exactly 80 after a scroll is scrolled up once more", 70, 24, [&] { ConWrite(Digits(90)); }, 0,
         24,
         [&] {
             // Ten characters finish row 24 and the other 80 fill it again after a scroll. Unlike
             // a full line written from column 0, this one is scrolled at once and leaves row 24
             // empty.
             EXPECT_EQ(TestScreenRow(22), "Y" + std::string(69, ' ') + "0123456789");
             EXPECT_EQ(TestScreenRow(23), Text(Digits(80)));
             EXPECT_EQ(TestScreenRow(24), "");
         }},
        {"a short line on row 24 scrolls at its end", 0, 24, [&] { ConWriteLn(Cp850("abc")); }, 0, 24,
         [&] {
             EXPECT_EQ(TestScreenRow(23), "abc");
             EXPECT_EQ(TestScreenRow(24), "");
         }},
        {"an empty WriteLn at column 0 leaves an empty row", 0, 7,
         [&] {
             ConWriteLn(ShortString{});
             // The x shows where the next text goes: it replaces row 8's own mark, I, while row 7
             // keeps its H.
             ConWrite(Cp850("x"));
         },
         1, 8,
         [&] {
             EXPECT_EQ(TestScreenRow(7), "H");
             EXPECT_EQ(TestScreenRow(8), "x");
         }},
        {"an empty WriteLnAttr at column 0 stays", 0, 7, [&] { ConWriteLnAttr(ShortString{}, 15); }, 0, 7, [] {}},
        {"an empty WriteLn at column 5 goes to the next row", 5, 7, [&] { ConWriteLn(ShortString{}); }, 0, 8, [] {}},
        {"an empty WriteLnAttr at column 5 goes to the next row", 5, 7, [&] { ConWriteLnAttr(ShortString{}, 15); }, 0,
         8, [] {}},
        {"a new line on row 24 scrolls", 3, 24, [&] { ConNewLine(); }, 0, 24,
         [&] {
             EXPECT_EQ(TestScreenRow(0), "B");
             EXPECT_EQ(TestScreenRow(23), "Y");
         }},
        // One past the last cell counts as the start of the row below the screen, so a new line
        // leaves that row empty, just as it does from the start of row 24.
        {"a new line from one past the last cell leaves an empty row", 0, 24,
         [&] {
             ConWriteLn(full);
             ConNewLine();
         },
         0, 24,
         [&] {
             // The full line went from row 24 to row 22, so the new line scrolled twice.
             EXPECT_EQ(TestScreenRow(22), Text(full));
             EXPECT_EQ(TestScreenRow(23), "");
         }},
        {"control codes are glyphs, not moves", 4, 2, [&] { ConWrite(BytesStr("a\r\nb")); }, 8, 2,
         [&] { EXPECT_EQ(TestScreenRow(2), "C   a\r\nb"); }},
    };
    for (const Case& c : cases) {
        // Each case needs fresh marks on an unscrolled screen, so the reset, the marks and the
        // cursor are set up again, in this order, before Write.
        TestReset();
        TextConsoleInit();
        MarkRows();
        ConGotoXY(static_cast<uint8_t>(c.Column), static_cast<uint8_t>(c.Row));
        c.Write();
        ExpectCursor(c.CursorColumn, c.CursorRow, c.Name);
        SCOPED_TRACE(c.Name);
        c.Check();
    }
}

TEST_F(TextConsole, WritesUseTheirAttribute)
{
    ConAttr = 12;
    ConGotoXY(10, 4);
    ConWrite(Cp850("ab"));
    ConWriteAttr(Cp850("cd"), 0x3F);
    ConWriteLnAttr(Cp850("e"), 14);
    EXPECT_EQ(ConAttr, 12);
    EXPECT_EQ(TestScreenRow(4), std::string(10, ' ') + "abcde");
    // The list starts at column 9 and ends at column 15, one cell to either side of the text; both
    // must keep the 7 of a blank screen.
    const uint8_t attrs[] = {7, 12, 12, 0x3F, 0x3F, 14, 7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(TestScreenAttr(9 + i, 4), attrs[i]) << "column " << 9 + i;
    ExpectCursor(0, 5, "after the line");
}

TEST_F(TextConsole, ScrollAndClearBlankWithAttribute7WhateverConAttr)
{
    ConAttr = 12;
    for (int row = 0; row < 25; ++row) {
        ConGotoXY(0, static_cast<uint8_t>(row));
        // Eighty characters fill each row without scrolling it. After row 24 the cursor is one
        // past the last cell, where another write would scroll, so it is moved away first.
        ConWrite(Repeat(static_cast<char>('a' + row), 80));
    }
    ConGotoXY(7, 9);
    ConScrollUp();
    ExpectCursor(7, 9, "a scroll does not move the cursor");
    EXPECT_EQ(TestScreenRow(0), std::string(80, 'b'));
    EXPECT_EQ(TestScreenRow(23), std::string(80, 'y'));
    EXPECT_EQ(TestScreenRow(24), "");
    // The scrolled rows bring their attribute 12 along; the blank row that comes in at the bottom
    // has 7.
    EXPECT_EQ(TestScreenAttr(0, 23), 12);
    for (int c = 0; c < 80; ++c) EXPECT_EQ(TestScreenAttr(c, 24), 7);

    ConClear();
    ExpectCursor(0, 0, "after the clear");
    for (int i = 0; i < 4000; i += 2) {
        ASSERT_EQ(TextMemory()[i], ' ') << "offset " << i;
        ASSERT_EQ(TextMemory()[i + 1], 7) << "offset " << i;
    }
}

TEST_F(TextConsole, CursorPositioning)
{
    struct Case {
        const char* Name;
        int Column, Row;
        std::function<void()> Move;
        int CursorColumn, CursorRow;
    };
    // ConMoveCursor counts cells and carries over row ends: 5 * 80 + 85 = 485 is column 5 of row
    // 6. ConSetCursorOffset counts bytes, two to a cell, so 3 * 160 + 2 * 17 is column 17 of row
    // 3.
    const Case cases[] = {
        {"back from column 0", 0, 5, [] { ConMoveCursor(-1); }, 79, 4},
        {"on from column 79", 79, 5, [] { ConMoveCursor(1); }, 0, 6},
        {"85 cells on", 0, 5, [] { ConMoveCursor(85); }, 5, 6},
        {"back from one past the last cell", 0, 25, [] { ConMoveCursor(-1); }, 79, 24},
        {"onto one past the last cell", 79, 24, [] { ConMoveCursor(1); }, 0, 25},
        {"a column above 79", 3, 6, [] { ConSetColumn(200); }, 79, 6},
        {"a column on the screen", 3, 6, [] { ConSetColumn(40); }, 40, 6},
        {"an offset", 0, 0, [] { ConSetCursorOffset(3 * 160 + 2 * 17); }, 17, 3},
        {"the offset one past the last cell", 0, 0, [] { ConSetCursorOffset(4000); }, 0, 25},
        {"cells filled", 78, 2, [] { ConFillCells(4, '*', 0x1E); }, 2, 3},
        {"back to the saved place", 12, 13,
         [] {
             ConSaveCursor();
             // Without this move the case would pass even if saving and restoring did nothing.
             ConGotoXY(1, 1);
             ConRestoreCursor();
         },
         12, 13},
    };
    // There is no reset between these cases, so the stars written by "cells filled" are still
    // there for the checks after the loop.
    for (const Case& c : cases) {
        ConGotoXY(static_cast<uint8_t>(c.Column), static_cast<uint8_t>(c.Row));
        c.Move();
        ExpectCursor(c.CursorColumn, c.CursorRow, c.Name);
    }
    EXPECT_EQ(TestScreenRow(2).substr(78), "**");
    EXPECT_EQ(TestScreenRow(3).substr(0, 2), "**");
    EXPECT_EQ(TestScreenAttr(79, 2), 0x1E);
    // Four cells from column 78 end at column 1 of the next row, so column 2 is the first one left
    // alone.
    EXPECT_EQ(TestScreenAttr(2, 3), 7);
}

TEST_F(TextConsole, CursorShapeAndTextMode)
{
    ConSetCursorShape(0, 15);
    EXPECT_EQ(CrtRegister(CrtCursorStart), 0);
    EXPECT_EQ(CrtRegister(CrtCursorEnd), 15);
    ConCursorUnderline();
    EXPECT_EQ(CrtRegister(CrtCursorStart), 14);
    EXPECT_EQ(CrtRegister(CrtCursorEnd), 15);

    // Attribute, cursor and text are all moved off their starting values, so that the mode set has
    // something to put back.
    ConAttr = 12;
    ConGotoXY(30, 20);
    ConWrite(Cp850("left over"));
    ConSetTextMode();
    EXPECT_EQ(ConAttr, 7);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no mode was
    // set. Mode 3 is the 80 by 25 colour text mode.
    ASSERT_FALSE(TestModeSets().empty());
    EXPECT_EQ(TestModeSets().back(), 3);
    EXPECT_EQ(TestScreenRow(20), "");
    ExpectCursor(0, 0, "after the mode set");
}

}  // namespace
