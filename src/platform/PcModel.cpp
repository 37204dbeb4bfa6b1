// The PC as the system knows it: memory, BIOS, VGA registers, mouse driver and VBE answers.
#include "platform/PcModel.h"

#include <cstring>

#include "platform/Bios.h"
#include "platform/Devices.h"
#include "platform/DosInternal.h"
#include "platform/MouseDriver.h"
#include "platform/Ports.h"
#include "platform/RunTime.h"

namespace {

// The first megabyte plus the 64 KB that segment FFFFh reaches: every segment:offset lands
// inside, so no far pointer the system forms can leave the model.
uint8_t Memory[0x110000];

// A reset clears only the 64 KB blocks that may have been written since the last one: those
// the model writes itself (vectors and BIOS data, graphics, text, the VBE mode list and the
// mouse driver's entry) and those a far pointer was handed out into. Clearing the whole of
// it was most of the cost of a fresh start.
constexpr int BlockShift = 16;
// The 0x110000 bytes make 17 blocks of 64 KB, so one 32-bit mask has a bit for each block.
constexpr int Blocks = sizeof Memory >> BlockShift;
// Bit 0xC covers both the mode list at C0000h and the mouse driver's entry at C8000h. Another
// fixed address written by the model needs its block here, or old bytes can outlive a reset.
constexpr uint32_t ModelBlocks = 1u << 0x0 | 1u << 0xA | 1u << 0xB | 1u << 0xC;
// Starts with every block marked, so the first reset clears the whole array; later RealAddress
// adds the blocks it hands out.
uint32_t TouchedBlocks = (1u << Blocks) - 1;

uint8_t VideoMode;
DacState DacNow;
uint32_t DacChanges;
uint8_t Crt[32];
uint8_t CrtIndex;
MouseDriverView Mouse;
VbeAnswers VbeNow;

constexpr uint16_t RingStart = 0x1E;  // the BIOS type-ahead ring: 16 keystrokes
constexpr uint16_t RingEnd = 0x3E;
constexpr uint16_t ModeListSegment = 0xC000;
constexpr uint16_t MouseStubSegment = 0xC800;

// Offsets count from 400h, where the BIOS data area starts. Words lie low byte first, whatever the
// host's own byte order.
uint16_t BdaWord(uint16_t offset)
{
    return static_cast<uint16_t>(Memory[0x400 + offset] | (Memory[0x401 + offset] << 8));
}

void SetBdaWord(uint16_t offset, uint16_t v)
{
    Memory[0x400 + offset] = static_cast<uint8_t>(v);
    Memory[0x401 + offset] = static_cast<uint8_t>(v >> 8);
}

// The location counts character cells, not bytes: row 24, column 0 is 24 * 80 = 1920 = 780h, so
// the high register gets 07h and the low one 80h.
void SetCursorRegisters(uint16_t location)
{
    Crt[CrtCursorHigh] = static_cast<uint8_t>(location >> 8);
    Crt[CrtCursorLow] = static_cast<uint8_t>(location);
}

// The mode 13h default palette of the VGA BIOS, in its layout: 16 CGA colours, 16 greys,
// then hue rings at three intensities and saturations, the last 8 black.
void LoadDefaultPalette()
{
    static const uint8_t cga[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    std::memset(DacNow.Palette, 0, sizeof DacNow.Palette);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(DacNow.Palette[i], cga[i], 3);
        DacNow.Palette[16 + i][0] = DacNow.Palette[16 + i][1] = DacNow.Palette[16 + i][2] = greys[i];
    }
    // Lowest and highest primary of a ring. Rings 3 to 5 halve the pair and rings 6 to 8 quarter
    // it: ring 4 takes {31, 63} shifted right by 1, so its primaries run from 15 to 31.
    static const uint8_t level[3][2] = {{0, 63}, {31, 63}, {45, 63}};
    int e = 32;
    for (int ring = 0; ring < 9 && e < 248; ++ring) {
        int scale = ring / 3;
        uint8_t lo = static_cast<uint8_t>(level[ring % 3][0] >> scale);
        uint8_t hi = static_cast<uint8_t>(level[ring % 3][1] >> scale);
        for (int h = 0; h < 24 && e < 248; ++h, ++e) {
            // The 24 hues are six segments of four steps, each moving one primary while the other
            // two stay. In ring 0, h = 5 is segment 1, step 1: down = 63 - 63 / 4 = 48, so the
            // colour is {48, 63, 0}.
            int seg = h / 4, step = h % 4;
            uint8_t up = static_cast<uint8_t>(lo + (hi - lo) * step / 4);
            uint8_t down = static_cast<uint8_t>(hi - (hi - lo) * step / 4);
            uint8_t rgb[6][3] = {{hi, up, lo},   {down, hi, lo}, {lo, hi, up},
                                 {lo, down, hi}, {up, lo, hi},   {hi, lo, down}};
            std::memcpy(DacNow.Palette[e], rgb[seg], 3);
        }
    }
    DacNow.PixelMask = 0xFF;
    ++DacChanges;
}

void PlaceModeList()
{
    uint8_t* list = &Memory[ModeListSegment * 16];
    std::size_t words = 0;
    for (uint16_t m : VbeNow.ModeList) {
        // The segment holds 0x8000 words; modes beyond that are dropped.
        if (words == 0x8000) break;
        list[words * 2] = static_cast<uint8_t>(m);
        list[words * 2 + 1] = static_cast<uint8_t>(m >> 8);
        ++words;
    }
    if (VbeNow.ModeListEnded) {
        // A list that fills the segment leaves no room for the mark and gets none.
        if (words < 0x8000) list[words * 2] = list[words * 2 + 1] = 0xFF;
    } else {
        // No end mark anywhere in the segment: the rest holds a mode that never matches.
        for (; words < 0x8000; ++words) {
            list[words * 2] = 0x00;
            list[words * 2 + 1] = 0x01;
        }
    }
}

}  // namespace

void PcModelReset()
{
    // A far pointer must be fetched again through RealAddress after a reset: the mask is emptied
    // below, so writes through an older pointer are not marked and the next reset may leave them
    // in place.
    const uint32_t blocks = TouchedBlocks | ModelBlocks;
    for (int b = 0; b < Blocks; ++b)
        if (blocks >> b & 1) std::memset(&Memory[b << BlockShift], 0, std::size_t{1} << BlockShift);
    TouchedBlocks = 0;
    VideoMode = VideoModeText80x25;
    std::memset(&DacNow, 0, sizeof DacNow);
    DacNow.PixelMask = 0xFF;
    DacChanges = 0;
    std::memset(Crt, 0, sizeof Crt);
    CrtIndex = 0;
    Crt[CrtCursorStart] = 0x0D;
    Crt[CrtCursorEnd] = 0x0E;
    Mouse = MouseDriverView{0, 0, 0, 639, 0, 199, 0};
    VbeNow = VbeAnswers{};
    // Must come after the clearing of block 0. Equal head and tail mean an empty ring, and both
    // have to lie inside it.
    SetBdaWord(BdaKeyboardHead, RingStart);
    SetBdaWord(BdaKeyboardTail, RingStart);
    for (int i = 0; i < 4000; i += 2) {
        Memory[0xB8000 + i] = ' ';
        Memory[0xB8001 + i] = 0x07;
    }
    Memory[0x449] = VideoModeText80x25;
    Memory[0xC8000] = 0xCF;  // the driver's entry: an IRET, so the presence test sees code there
    ResetDosState();
    ResetFiles();
}

uint8_t CurrentVideoMode() { return VideoMode; }
const DacState& Dac() { return DacNow; }
uint32_t DacChangeCount() { return DacChanges; }
uint8_t CrtRegister(uint8_t index) { return Crt[index & 31]; }
VbeAnswers& Vbe() { return VbeNow; }

// The highest address is FFFFh * 16 + FFFFh = 10FFEFh, still inside Memory. Both blocks are marked
// even if the caller only reads, as the model cannot see what is done through the pointer: segment
// B800h marks blocks Bh and Ch.
uint8_t* RealAddress(uint16_t segment, uint16_t offset)
{
    // The pointer reaches the 64 KB of its segment, which lie in at most two blocks.
    const uint32_t base = segment * 16u;
    TouchedBlocks |= 3u << (base >> BlockShift);
    return &Memory[base + offset];
}

void VideoSetMode(uint8_t mode)
{
    VideoMode = mode;
    // The mode is kept twice: here for code that reads the BIOS data area, and in VideoMode for
    // CurrentVideoMode. A write to this byte through a far pointer does not change VideoMode.
    Memory[0x449] = mode;
    if (mode == VideoMode320x200x256) {
        std::memset(&Memory[0xA0000], 0, 64000);
        LoadDefaultPalette();
    } else {
        for (int i = 0; i < 4000; i += 2) {
            Memory[0xB8000 + i] = ' ';
            Memory[0xB8001 + i] = 0x07;
        }
        Crt[CrtCursorStart] = 0x0D;
        Crt[CrtCursorEnd] = 0x0E;
    }
    Memory[0x400 + BdaCursorColumn] = 0;
    Memory[0x400 + BdaCursorRow] = 0;
    // The cursor lives both in the BIOS data area and in the CRT registers, so the two are set
    // together. The device is told last, when memory, palette and cursor already fit the new mode.
    SetCursorRegisters(0);
    DevVideoModeChanged(mode);
}

// Ports.

void PortWrite8(uint16_t port, uint8_t value)
{
    switch (port) {
        case PortDacPixelMask:
            if (DacNow.PixelMask != value) ++DacChanges;
            DacNow.PixelMask = value;
            break;
        case PortDacReadIndex:
            DacNow.ReadIndex = value;
            // Reading and writing share one Component, so setting either index starts again at
            // red, and an entry half written is abandoned.
            DacNow.Component = 0;
            break;
        case PortDacWriteIndex:
            DacNow.WriteIndex = value;
            DacNow.Component = 0;
            break;
        case PortDacData: {
            // The DAC keeps 6 bits per primary; after the third it moves to the next entry.
            uint8_t& slot = DacNow.Palette[DacNow.WriteIndex][DacNow.Component];
            uint8_t v = static_cast<uint8_t>(value & 0x3F);
            // Rewriting the same value is not counted, which spares a device that watches
            // DacChangeCount a needless rebuild.
            if (slot != v) ++DacChanges;
            slot = v;
            if (++DacNow.Component == 3) {
                DacNow.Component = 0;
                // The index is a byte, so after entry 255 it wraps to 0 and stays inside the
                // palette.
                ++DacNow.WriteIndex;
            }
            break;
        }
        case PortCrtIndex:
            CrtIndex = value;
            break;
        case PortCrtIndex + 1:
            // The mask keeps the index inside the 32 registers, while CrtIndex itself reads back
            // as it was written.
            Crt[CrtIndex & 31] = value;
            break;
        default:
            break;
    }
}

uint8_t PortRead8(uint16_t port)
{
    switch (port) {
        case PortDacPixelMask:
            return DacNow.PixelMask;
        case PortDacData: {
            uint8_t v = DacNow.Palette[DacNow.ReadIndex][DacNow.Component];
            if (++DacNow.Component == 3) {
                DacNow.Component = 0;
                ++DacNow.ReadIndex;
            }
            return v;
        }
        case PortCrtIndex:
            return CrtIndex;
        case PortCrtIndex + 1:
            return Crt[CrtIndex & 31];
        default:
            return 0xFF;  // an unused port floats high
    }
}

void PortWrite16(uint16_t port, uint16_t value)
{
    // The low byte must go first, since it selects the register that the high byte fills: 070Fh to
    // port 3D4h puts 07h into register 0Fh.
    PortWrite8(port, static_cast<uint8_t>(value));
    PortWrite8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

// Keyboard BIOS.

bool KeyboardPush(uint8_t character, uint8_t scan)
{
    uint16_t tail = BdaWord(BdaKeyboardTail);
    // The program can write the BIOS data area itself, so a tail outside the ring or on an odd
    // address goes back to the start.
    if (tail < RingStart || tail >= RingEnd || (tail & 1)) tail = RingStart;
    uint16_t next = static_cast<uint16_t>(tail + 2 == RingEnd ? RingStart : tail + 2);
    // One slot stays free, because equal head and tail already mean empty; 15 keystrokes fit. With
    // head 1Eh and tail 3Ch, next wraps to 1Eh and the key is refused.
    if (next == BdaWord(BdaKeyboardHead)) return false;
    Memory[0x400 + tail] = character;
    Memory[0x401 + tail] = scan;
    SetBdaWord(BdaKeyboardTail, next);
    return true;
}

bool KeyboardHasKey()
{
    DevPumpInput(false);
    return BdaWord(BdaKeyboardHead) != BdaWord(BdaKeyboardTail);
}

// Takes the oldest keystroke out of the ring, with the scan code in the high byte and the
// character in the low byte. It does not return until DevPumpInput has led to a key in the ring.
uint16_t KeyboardReadKey()
{
    DevPumpInput(false);
    while (BdaWord(BdaKeyboardHead) == BdaWord(BdaKeyboardTail)) DevPumpInput(true);
    uint16_t head = BdaWord(BdaKeyboardHead);
    if (head < RingStart || head >= RingEnd || (head & 1)) head = RingStart;
    uint16_t key = static_cast<uint16_t>(Memory[0x400 + head] | (Memory[0x401 + head] << 8));
    SetBdaWord(BdaKeyboardHead, static_cast<uint16_t>(head + 2 == RingEnd ? RingStart : head + 2));
    return key;
}

// Mouse driver.

uint32_t DosGetInterruptVector(uint8_t n)
{
    uint8_t* v = &Memory[n * 4u];
    // The mouse vector is written into the table at each request, so it follows DevMouseInstalled:
    // C8000000h when resident, 0 when not. Other vectors are returned as memory holds them.
    if (n == 0x33) {
        // The driver hooks its vector when it is resident.
        uint16_t seg = DevMouseInstalled() ? MouseStubSegment : 0;
        v[0] = v[1] = 0;
        v[2] = static_cast<uint8_t>(seg);
        v[3] = static_cast<uint8_t>(seg >> 8);
    }
    return static_cast<uint32_t>((v[3] << 24) | (v[2] << 16) | (v[1] << 8) | v[0]);
}

namespace {
int Clip(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

uint16_t MouseDriverReset(uint16_t& buttonCount)
{
    // A reset centres the pointer and opens the range to the whole mode 13h screen.
    Mouse = MouseDriverView{320, 100, 0, 639, 0, 199, 0};
    // The position and range are reset even when no mouse is connected; only the answer differs.
    if (!DevMouseConnected()) {
        buttonCount = 0;
        return 0;
    }
    buttonCount = 3;
    return 0xFFFF;
}

void MouseDriverState(uint16_t& buttons, uint16_t& x, uint16_t& y)
{
    // Comes before the fields are read, so a position or button change the device makes during
    // this call is part of the answer.
    DevMouseStateRequested();
    buttons = Mouse.Buttons;
    x = static_cast<uint16_t>(Mouse.X);
    y = static_cast<uint16_t>(Mouse.Y);
}

void MouseDriverSetPosition(uint16_t x, uint16_t y)
{
    // Coordinates are taken as signed: FFFFh is -1 and clips to the lower bound, not the upper.
    // The device gets the clipped position.
    Mouse.X = Clip(static_cast<int16_t>(x), Mouse.MinX, Mouse.MaxX);
    Mouse.Y = Clip(static_cast<int16_t>(y), Mouse.MinY, Mouse.MaxY);
    DevMousePositionSet(Mouse.X, Mouse.Y);
}

void MouseDriverSetXRange(uint16_t min, uint16_t max)
{
    int a = static_cast<int16_t>(min), b = static_cast<int16_t>(max);
    Mouse.MinX = a < b ? a : b;  // drivers take the bounds in either order
    Mouse.MaxX = a < b ? b : a;
    // The pointer is pulled into the new range at once, which keeps it between the bounds at all
    // times.
    Mouse.X = Clip(Mouse.X, Mouse.MinX, Mouse.MaxX);
}

void MouseDriverSetYRange(uint16_t min, uint16_t max)
{
    int a = static_cast<int16_t>(min), b = static_cast<int16_t>(max);
    Mouse.MinY = a < b ? a : b;
    Mouse.MaxY = a < b ? b : a;
    Mouse.Y = Clip(Mouse.Y, Mouse.MinY, Mouse.MaxY);
}

// Unlike MouseDriverSetPosition, this does not call DevMousePositionSet, as the position comes
// from the device side.
void MouseDriverPointerAt(int x, int y)
{
    Mouse.X = Clip(x, Mouse.MinX, Mouse.MaxX);
    Mouse.Y = Clip(y, Mouse.MinY, Mouse.MaxY);
}

void MouseDriverButtons(uint16_t buttons) { Mouse.Buttons = buttons; }
MouseDriverView MouseDriverNow() { return Mouse; }

// VESA BIOS Extension.

VbeModeAnswer VbeModeEntry(uint16_t width, uint16_t height, uint8_t bits, uint16_t attributes, uint8_t winA,
                           uint8_t winB, uint16_t granularity)
{
    // Fields not set here stay zero and the status stays 004Fh. Words are stored low byte first:
    // width 640 = 0280h puts 80h at 12h and 02h at 13h.
    VbeModeAnswer a;
    a.Info[0x00] = static_cast<uint8_t>(attributes);
    a.Info[0x01] = static_cast<uint8_t>(attributes >> 8);
    a.Info[0x02] = winA;
    a.Info[0x03] = winB;
    a.Info[0x04] = static_cast<uint8_t>(granularity);
    a.Info[0x05] = static_cast<uint8_t>(granularity >> 8);
    a.Info[0x12] = static_cast<uint8_t>(width);
    a.Info[0x13] = static_cast<uint8_t>(width >> 8);
    a.Info[0x14] = static_cast<uint8_t>(height);
    a.Info[0x15] = static_cast<uint8_t>(height >> 8);
    a.Info[0x19] = bits;
    return a;
}

// The signature goes in without a terminating zero, and Present is left as it is, so a caller who
// wants VBE to answer must set that too.
void VbeSetVersion(uint8_t major, uint8_t minor)
{
    std::memcpy(VbeNow.Controller.data(), "VESA", 4);
    VbeNow.Controller[4] = minor;
    VbeNow.Controller[5] = major;
}

uint16_t VbeControllerInfo(uint8_t* info512)
{
    if (!VbeNow.Present) return 0x4F00;
    // The list is placed anew on each call, so changes made through Vbe() show up. The pointer at
    // 0Eh is then set to C000:0000, offset first, over whatever Controller held there.
    PlaceModeList();
    std::memcpy(info512, VbeNow.Controller.data(), 512);
    info512[0x0E] = 0;
    info512[0x0F] = 0;
    info512[0x10] = static_cast<uint8_t>(ModeListSegment);
    info512[0x11] = static_cast<uint8_t>(ModeListSegment >> 8);
    return VbeNow.ControllerStatus;
}

uint16_t VbeModeInformation(uint16_t mode, uint8_t* info256)
{
    if (!VbeNow.Present) return 0x4F01;
    auto it = VbeNow.Modes.find(mode);
    // A mode not in the table still fills all 256 bytes, from UnknownMode, so callers have to
    // check the status.
    const VbeModeAnswer& a = it != VbeNow.Modes.end() ? it->second : VbeNow.UnknownMode;
    std::memcpy(info256, a.Info.data(), 256);
    return a.Status;
}

uint16_t VbeCurrentMode(uint16_t& bx)
{
    if (!VbeNow.Present) return 0x4F03;
    bx = VbeNow.CurrentMode;
    return VbeNow.CurrentModeStatus;
}

uint16_t VbeWindowPosition(uint8_t window, uint16_t& position)
{
    if (!VbeNow.Present) return 0x4F05;
    position = VbeNow.WindowPosition[window & 1];
    return VbeNow.WindowStatus;
}

// The BIOS teletype.

void BiosTeletype(uint8_t c)
{
    int col = Memory[0x400 + BdaCursorColumn], row = Memory[0x400 + BdaCursorRow];
    // The stored cursor may have been overwritten through a far pointer. Clamping keeps the write
    // inside the text page, and as no character adds more than one row, a single scroll is enough.
    if (col > 79) col = 79;
    if (row > 24) row = 24;
    switch (c) {
        case '\r':
            col = 0;
            break;
        case '\n':
            ++row;
            break;
        case '\b':
            if (col > 0) --col;
            break;
        case 7:
            break;  // the bell rings, nothing is written
        default:
            // Only the character byte is written; the cell keeps its attribute.
            Memory[0xB8000 + row * 160 + col * 2] = c;
            if (++col == 80) {
                col = 0;
                ++row;
            }
            break;
    }
    if (row == 25) {
        // The new bottom row is blank in light grey.
        std::memmove(&Memory[0xB8000], &Memory[0xB8000 + 160], 3840);
        for (int i = 0; i < 160; i += 2) {
            Memory[0xB8000 + 3840 + i] = ' ';
            Memory[0xB8000 + 3841 + i] = 0x07;
        }
        row = 24;
    }
    Memory[0x400 + BdaCursorColumn] = static_cast<uint8_t>(col);
    Memory[0x400 + BdaCursorRow] = static_cast<uint8_t>(row);
    SetCursorRegisters(static_cast<uint16_t>(row * 80 + col));
}
