// The PC model that both device sets share: DAC, CRT, keyboard ring, mouse driver, heap.
#include "platform/PcModel.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/Bios.h"
#include "platform/Dos.h"
#include "platform/MouseDriver.h"
#include "platform/Ports.h"
#include "platform/RunTime.h"
#include "platform/testing/TestPlatform.h"

namespace {

// Every TEST_F here starts from TestReset, so palette writes, heap budgets and mouse settings left
// by one test don't reach the next. The ShortStrings test needs no model state and goes without
// the fixture.
class PcModel : public ::testing::Test {
protected:
    void SetUp() override { TestReset(); }
};

TEST_F(PcModel, DacWritesMoveToTheNextEntryAfterEveryThirdByte)
{
    // Starting at 254, nine bytes fill three entries: 254, 255 and, after the wrap, 0.
    PortWrite8(PortDacWriteIndex, 254);
    const uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 70, 8, 9};
    for (uint8_t b : bytes) PortWrite8(PortDacData, b);
    EXPECT_EQ(Dac().Palette[254][0], 1);
    EXPECT_EQ(Dac().Palette[255][2], 6);
    // The index wraps past 255, and the DAC keeps six bits of each primary.
    EXPECT_EQ(Dac().Palette[0][0], 70 & 0x3F);
    EXPECT_EQ(Dac().Palette[0][2], 9);

    // Reading advances the same way: three bytes finish entry 255, and the fourth comes from entry
    // 0, where 70 was kept as 70 - 64 = 6.
    PortWrite8(PortDacReadIndex, 255);
    EXPECT_EQ(PortRead8(PortDacData), 4);
    EXPECT_EQ(PortRead8(PortDacData), 5);
    EXPECT_EQ(PortRead8(PortDacData), 6);
    EXPECT_EQ(PortRead8(PortDacData), 70 & 0x3F);
}

TEST_F(PcModel, DacPixelMaskAndChangeCount)
{
    uint32_t before = DacChangeCount();
    PortWrite8(PortDacPixelMask, 0x0F);
    EXPECT_EQ(PortRead8(PortDacPixelMask), 0x0F);
    EXPECT_GT(DacChangeCount(), before);
    // Counted afresh, because writing the value the mask already holds must not register as a
    // change.
    before = DacChangeCount();
    PortWrite8(PortDacPixelMask, 0x0F);
    EXPECT_EQ(DacChangeCount(), before);
}

TEST_F(PcModel, CrtRegistersTakeIndexThenValueInOneWordTransfer)
{
    // The low byte selects the register and the high byte is its value. The two cursor halves join
    // to 0x07D0 = 7 * 256 + 208 = 2000.
    PortWrite16(PortCrtIndex, static_cast<uint16_t>(CrtCursorHigh | (0x07 << 8)));
    PortWrite16(PortCrtIndex, static_cast<uint16_t>(CrtCursorLow | (0xD0 << 8)));
    PortWrite16(PortCrtIndex, static_cast<uint16_t>(CrtCursorStart | (14 << 8)));
    PortWrite16(PortCrtIndex, static_cast<uint16_t>(CrtCursorEnd | (15 << 8)));
    EXPECT_EQ(CrtRegister(CrtCursorHigh) << 8 | CrtRegister(CrtCursorLow), 2000);
    EXPECT_EQ(CrtRegister(CrtCursorStart), 14);
    EXPECT_EQ(CrtRegister(CrtCursorEnd), 15);
}

TEST_F(PcModel, ModeSetsClearTheirScreen)
{
    TextMemory()[0] = 'X';
    BiosDataArea()[BdaCursorColumn] = 5;
    VideoSetMode(VideoMode320x200x256);
    // The last of the 320 * 200 pixels. Setting the mode already in force must still clear it.
    GraphicsMemory()[63999] = 9;
    VideoSetMode(VideoMode320x200x256);
    EXPECT_EQ(GraphicsMemory()[63999], 0);
    EXPECT_EQ(Dac().Palette[15][0], 63);  // the default palette's white
    VideoSetMode(VideoModeText80x25);
    EXPECT_EQ(TextMemory()[0], ' ');
    // Text cells are pairs of character and attribute, so byte 1 is the attribute of the top left
    // cell.
    EXPECT_EQ(TextMemory()[1], 7);
    EXPECT_EQ(BiosDataArea()[BdaCursorColumn], 0);
    EXPECT_EQ((std::vector<uint8_t>{0x13, 0x13, 0x03}), TestModeSets());
}

TEST_F(PcModel, KeyboardRingHoldsFifteenKeysAndWraps)
{
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(KeyboardPush(static_cast<uint8_t>('a' + i), 0x1E));
    EXPECT_FALSE(KeyboardPush('z', 0x2C));  // the full ring loses the key
    // Each read frees a slot that the push refills with the same key, so the ring stays full, the
    // order a to o repeats, and 45 reads carry it past its end.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 15; ++i) {
            ASSERT_TRUE(KeyboardHasKey());
            // Scan code in the high byte, character in the low one: 'a' reads as 0x1E61.
            EXPECT_EQ(KeyboardReadKey(), 0x1E00 | ('a' + i));
            KeyboardPush(static_cast<uint8_t>('a' + i), 0x1E);
        }
    }
}

TEST_F(PcModel, MouseDriverClipsToItsRange)
{
    MouseDriverSetXRange(0, 240);
    MouseDriverSetYRange(120, 0);  // either order
    MouseDriverPointerAt(500, -20);
    // Starting values that differ from the expected ones, so a state call that wrote nothing would
    // show.
    uint16_t buttons = 9, x = 0, y = 0;
    MouseDriverButtons(5);
    MouseDriverState(buttons, x, y);
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(buttons, 5);
    // -3 travels as 65533. Ending at 0 and not at 240 shows that the driver takes it as signed.
    MouseDriverSetPosition(static_cast<uint16_t>(-3), 77);
    MouseDriverState(buttons, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 77);
    MouseDriverSetYRange(0, 50);  // a new range moves a position outside it
    MouseDriverState(buttons, x, y);
    EXPECT_EQ(y, 50);
}

TEST_F(PcModel, MouseDriverPresenceAndReset)
{
    // The vector packs the segment in its upper 16 bits and the offset in its lower 16.
    uint32_t v = DosGetInterruptVector(0x33);
    EXPECT_NE(RealAddress(static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v))[0], 0);
    uint16_t count = 0;
    EXPECT_NE(MouseDriverReset(count), 0);
    TestSetMouse(true, false);
    EXPECT_EQ(MouseDriverReset(count), 0);
    TestSetMouse(false, false);
    // Fetched again, since the earlier value predates the change of mouse settings.
    v = DosGetInterruptVector(0x33);
    const uint8_t* entry = RealAddress(static_cast<uint16_t>(v >> 16), static_cast<uint16_t>(v));
    EXPECT_EQ(entry[0] | entry[1] | entry[2] | entry[3], 0);
}

TEST_F(PcModel, HeapCountsItsBlocksAndRefusesWhatDoesNotFit)
{
    TestSetFreeMemory(100000);
    uint8_t* a = HeapAllocate(64000);
    EXPECT_EQ(HeapFreeBytes(), 36000);
    // Only 36000 bytes remain, so a second 64000 ends the run with 203. The full 100000 after the
    // release below shows that the refused request took nothing.
    EXPECT_EQ(TestRunUntilEnd([] { HeapAllocate(64000); }), 203);
    EXPECT_NE(TestStdout().find("Runtime error 203 at "), std::string::npos);
    HeapRelease(a, 64000);
    EXPECT_EQ(HeapFreeBytes(), 100000);
    // A stack array never came from the heap, so releasing it ends the run with 204, while a null
    // block of size 0 is simply accepted.
    uint8_t stray[4];
    EXPECT_EQ(TestRunUntilEnd([&] { HeapRelease(stray, 4); }), 204);
    HeapRelease(nullptr, 0);
}

TEST_F(PcModel, RunTimeErrorMessageHasTheDosForm)
{
    EXPECT_EQ(TestRunUntilEnd([] { RunTimeError(100); }), 100);
    const std::string& out = TestStdout();
    ASSERT_EQ(out.size(), std::string("Runtime error 100 at 0000:0000.\r\n").size());
    EXPECT_EQ(out.substr(0, 21), "Runtime error 100 at ");
    // The fixed text fills 0 to 20, so the segment digits are at 21 to 24, the colon at 25 and the
    // offset digits at 26 to 29.
    for (int i : {21, 22, 23, 24, 26, 27, 28, 29})
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(out[i]))) << out;
    EXPECT_EQ(out[25], ':');
    EXPECT_EQ(out.substr(30), ".\r\n");
}

TEST_F(PcModel, TeletypeHandlesControlsAndScrolls)
{
    // On the bottom row the line feed has to scroll. The backspace steps back onto 'b', 'c'
    // overwrites it, and "ac" moves up to row 23.
    BiosDataArea()[BdaCursorRow] = 24;
    const char* text = "ab\bc\r\nnext";
    for (const char* p = text; *p; ++p) BiosTeletype(static_cast<uint8_t>(*p));
    EXPECT_EQ(TestScreenRow(23), "ac");
    EXPECT_EQ(TestScreenRow(24), "next");
    EXPECT_EQ(TestCursorColumn(), 4);
    EXPECT_EQ(TestCursorRow(), 24);
    // The CRT's cursor address follows the BIOS position: cell 24 * 80 + 4 = 1924.
    EXPECT_EQ(CrtRegister(CrtCursorLow) | CrtRegister(CrtCursorHigh) << 8, 24 * 80 + 4);
}

// Module state lives in the section the start-up clears.
ModuleState int SomeModuleCounter;

TEST_F(PcModel, StartUpClearsModuleState)
{
    SomeModuleCounter = 42;
    ClearModuleState();
    EXPECT_EQ(SomeModuleCounter, 0);
}

TEST(ShortStrings, Cp850LiteralsAndJoining)
{
    constexpr ShortString s = Cp850("été └>");
    // One byte per character, although the same text takes ten bytes in UTF-8.
    ASSERT_EQ(s.Len, 6);
    EXPECT_EQ(s.Ch[0], 0x82);
    EXPECT_EQ(s.Ch[2], 0x82);
    EXPECT_EQ(s.Ch[4], 0xC0);
    ShortString big{};
    // 250 + 8 would be 258, and joining stops at the 255 a length byte can hold.
    big.Len = 250;
    EXPECT_EQ((big + Cp850("abcdefgh")).Len, 255);
    EXPECT_TRUE(IntStr(-128000) == Cp850("-128000"));
    EXPECT_TRUE(LeftStr(Cp850("abcdef"), 3) == Cp850("abc"));
}

// The whole of memory, read a segment at a time.
std::vector<uint8_t> AllMemory()
{
    std::vector<uint8_t> all;
    // Seventeen steps of 64 KB. The last segment, 0x10000, doesn't fit 16 bits, so it is reached
    // through FFFF with 0x10 added.
    for (uint32_t seg = 0; seg < 0x11000; seg += 0x1000) {
        const uint8_t* p = RealAddress(static_cast<uint16_t>(seg < 0x10000 ? seg : 0xFFFF), 0);
        const uint32_t from = seg < 0x10000 ? 0 : 0x10;  // FFFF:0010 is the first byte past 1 MB
        all.insert(all.end(), p + from, p + from + 0x10000);
    }
    return all;
}

TEST_F(PcModel, AResetClearsWhatAnyFarPointerReached)
{
    const std::vector<uint8_t> fresh = AllMemory();
    struct Case {
        uint16_t Segment, Offset;
        uint32_t Beyond;  // written at the pointer plus this
    };
    // Beyond is added to the returned pointer and not to the offset, so 1234:FFFF and 1234:0000
    // plus FFFF reach the same byte, 0x2233F, by different routes. FFFF:FFFF is the highest
    // address a far pointer can name, 0x10FFEF.
    const Case cases[] = {
        {0x1234, 0x0000, 0},      {0x1234, 0xFFFF, 0},      {0x1234, 0x0000, 0xFFFF}, {0x9000, 0x0000, 0xFFFF},
        {0xFFFF, 0xFFFF, 0},      {0xFFFF, 0x0010, 0},      {0x0050, 0x0000, 0},      {0xD000, 0x8000, 0x7FFF},
        {0xA000, 0x0000, 0xFFFF}, {0x0040, 0x0000, 0xFFFF},
    };
    for (const Case& c : cases) {
        PcModelReset();  // the reading above reached all of memory
        RealAddress(c.Segment, c.Offset)[c.Beyond] = 0x5A;
        PcModelReset();
        EXPECT_TRUE(AllMemory() == fresh) << std::hex << c.Segment << ":" << c.Offset << "+" << c.Beyond;
    }
}

}  // namespace
