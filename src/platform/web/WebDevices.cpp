// The browser as the PC's devices: the page's canvases are the two screens, its keyboard and
// mouse events the keyboard and the mouse. The program runs once per page start and yields
// to the browser (Asyncify) wherever the PC would wait for its devices.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emscripten/heap.h>
#include <string>

#include "platform/Bios.h"
#include "platform/Devices.h"
#include "platform/PcModel.h"
#include "platform/Ports.h"
#include "platform/shared/Argument.h"
#include "platform/shared/InputRules.h"
#include "platform/shared/TextColours.h"
#include "platform/shared/Unicode.h"
#include "platform/shared/VbeAnswers.h"
#include "platform/shared/WindowScale.h"
#include "platform/web/WebKeys.h"
#include "platform/web/WebScreen.h"

// The page's side: its queue of input events, the canvases, and what it shows at the end.
// Module.page is set by the page before the program starts.
// clang-format off

// Takes the oldest input event into ints[0..5] (kind, then its values) and its key name into
// name; returns 0 when none waits.
EM_JS(int, PageTakeEvent, (int* ints, char* name, int nameSize), {
    const e = Module.page.events.shift();
    if (!e) return 0;
    for (let i = 0; i < 6; ++i) HEAP32[(ints >> 2) + i] = e.values[i] | 0;
    stringToUTF8(e.name || "", name, nameSize);
    return 1;
});
// Sleeps until the page has an input event for the program.
EM_ASYNC_JS(void, PageWaitForEvent, (), {
    if (Module.page.events.length) return;
    Module.page.paused();
    await new Promise(function(resolve) { Module.page.wake = resolve; });
    Module.page.wake = null;
});
EM_JS(void, PageShowScreen, (int graphics), { Module.page.showScreen(graphics); });
EM_JS(void, PagePutPixels, (int graphics, const uint8_t* rgba, int width, int height, int firstLine, int lines), {
    Module.page.putPixels(graphics, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, firstLine, lines);
});
// The text screen's rows as text, for screen readers and for copying.
EM_JS(void, PageTextRows, (const char* utf8), { Module.page.textRows(UTF8ToString(utf8)); });
// The text cursor, drawn by the page over the canvas so that it blinks without the program:
// its cell, first scan line, number of lines and colour; a column of -1 hides it.
EM_JS(void, PageTextCursor, (int column, int row, int firstLine, int lines, int rgb), {
    Module.page.textCursor(column, row, firstLine, lines, rgb);
});
EM_JS(void, PageWriteOut, (const char* utf8), { Module.page.writeOut(UTF8ToString(utf8)); });
EM_JS(void, PageEnded, (int code), { Module.page.ended(code); });
// The program has ended: its instance sleeps for good, and the page starts a new one.
EM_ASYNC_JS(void, PageHalt, (), { await new Promise(function() {}); });
// clang-format on

namespace {

// Keys: the modifiers in the first value (Shift 1, Ctrl 2, Alt 4, Meta 8). The pointer: its
// place on the graphics canvas and the canvas's shown size, both in one unit (the finer, the
// closer the lens to the pointer where the canvas stands at a fraction of a page pixel), and
// for a button its driver bit.
enum EventKind { EventKey = 1, EventPointer = 2, EventButtonDown = 3, EventButtonUp = 4 };

bool Graphics;
uint8_t TextShown[4000];
TextCursor CursorShown;
bool TextValid;
alignas(4) uint8_t TextPixels[TextPixelsW * TextPixelsH * 4];
uint8_t FrameShown[PictureColumns * PictureLines];
bool FrameValid;
uint32_t Colours[256];
uint32_t ColoursDac;
bool ColoursValid;
alignas(4) uint8_t FramePixels[PictureColumns * PictureLines * 4];
ButtonLatch Latch;
IdlePasses Idle;
std::string GraphicsOutput;  // standard output while the text screen was not shown

TextCursor CrtCursor()
{
    return {static_cast<uint16_t>(CrtRegister(CrtCursorHigh) << 8 | CrtRegister(CrtCursorLow)),
            CrtRegister(CrtCursorStart), CrtRegister(CrtCursorEnd)};
}

void PresentText()
{
    const TextCursor cursor = CrtCursor();
    if (TextValid && std::memcmp(TextShown, TextMemory(), sizeof TextShown) == 0 &&
        cursor.Location == CursorShown.Location && cursor.Start == CursorShown.Start && cursor.End == CursorShown.End)
        return;
    std::memcpy(TextShown, TextMemory(), sizeof TextShown);
    CursorShown = cursor;
    TextValid = true;
    // The canvas holds the cells alone; the page lays the blinking cursor over them.
    DrawTextScreen(TextShown, TextCursor{cursor.Location, static_cast<uint8_t>(cursor.Start | 0x20), cursor.End},
                   TextFont8x16(), TextPixels);
    PagePutPixels(0, TextPixels, TextPixelsW, TextPixelsH, 0, TextPixelsH);
    const int start = cursor.Start & 0x1F, end = std::min(cursor.End & 0x1F, TextCellH - 1);
    if (cursor.Location >= 80 * 25 || (cursor.Start & 0x20) || start > end) {
        PageTextCursor(-1, 0, 0, 0, 0);
    } else {
        const uint8_t* fg = TextRgb[TextShown[cursor.Location * 2 + 1] & 0x0F];
        PageTextCursor(cursor.Location % 80, cursor.Location / 80, start, end - start + 1,
                       fg[0] << 16 | fg[1] << 8 | fg[2]);
    }
    std::string rows;
    for (int row = 0; row < 25; ++row) {
        uint8_t line[80];
        int length = 0;
        for (int column = 0; column < 80; ++column) {
            const uint8_t c = TextShown[(row * 80 + column) * 2];
            line[column] = c == 0 ? ' ' : c;
            if (line[column] != ' ') length = column + 1;
        }
        rows += Cp850ToUtf8(line, static_cast<std::size_t>(length)) + "\n";
    }
    PageTextRows(rows.c_str());
}

// Only the lines that changed go through the colours and onto the canvas, unless the
// colours changed.
void PresentGraphics()
{
    const DacState& dac = Dac();
    bool full = !FrameValid;
    if (!ColoursValid || DacChangeCount() != ColoursDac) {
        uint32_t before[256];
        std::memcpy(before, Colours, sizeof before);
        DacColours(dac.Palette, dac.PixelMask, Colours);
        full = full || !ColoursValid || std::memcmp(before, Colours, sizeof before) != 0;
        ColoursDac = DacChangeCount();
        ColoursValid = true;
    }
    const uint8_t* frame = GraphicsMemory();
    if (full) {
        DrawGraphicsLines(frame, Colours, 0, PictureLines, FramePixels);
        PagePutPixels(1, FramePixels, PictureColumns, PictureLines, 0, PictureLines);
        std::memcpy(FrameShown, frame, sizeof FrameShown);
        FrameValid = true;
        return;
    }
    const LineRange lines = ChangedLines(FrameShown, frame);
    if (lines.First == lines.End) return;
    const int count = lines.End - lines.First;
    DrawGraphicsLines(frame, Colours, lines.First, count, FramePixels);
    PagePutPixels(1, FramePixels, PictureColumns, PictureLines, lines.First, count);
    // The other lines are the same already.
    std::memcpy(FrameShown + lines.First * PictureColumns, frame + lines.First * PictureColumns,
                static_cast<std::size_t>(count) * PictureColumns);
}

void Present()
{
    if (Graphics)
        PresentGraphics();
    else
        PresentText();
}

// The pointer at a place of the graphics canvas, whose shown size is given, both in one unit
// (the page gives 1/256 of a CSS pixel): the lens's middle under it, as in the native window.
void PointerAt(int x, int y, int width, int height)
{
    const DriverPoint lens = LensAtPointer(LetterboxFor(width, height), x, y);
    MouseDriverPointerAt(lens.X, lens.Y);
}

// Brings every waiting event in; true if any came.
bool TakeEvents()
{
    bool any = false;
    int v[6];
    char name[64];
    while (PageTakeEvent(v, name, sizeof name)) {
        any = true;
        switch (v[0]) {
            case EventKey: {
                PcKey key;
                if (PcKeyOfPageKey(PageKey{name, (v[1] & 1) != 0, (v[1] & 2) != 0, (v[1] & 4) != 0, (v[1] & 8) != 0},
                                   key))
                    KeyboardPush(key.Character, key.Scan);
                break;
            }
            case EventPointer:
                if (Graphics) PointerAt(v[1], v[2], v[3], v[4]);
                break;
            case EventButtonDown:
            case EventButtonUp:
                if (Graphics) PointerAt(v[1], v[2], v[3], v[4]);
                if (v[0] == EventButtonDown)
                    ButtonPress(Latch, static_cast<uint16_t>(v[5]));
                else
                    ButtonRelease(Latch, static_cast<uint16_t>(v[5]));
                if (Graphics) MouseDriverButtons(ButtonsShown(Latch));
                break;
            default:
                break;
        }
    }
    return any;
}

// The browser shows nothing the program draws until it yields: the screen goes onto the
// canvas once, as the program goes to sleep, however many passes drew it.
void Sleep()
{
    Present();
    PageWaitForEvent();
}

void Pump(bool wait)
{
    const bool news = TakeEvents();
    if (wait) {
        while (!RingHasKey()) {
            Sleep();
            TakeEvents();
        }
        Idle = {};
        return;
    }
    // A quick click still shown as held waits to be read: the next request shows it released.
    if (SleepAfterPass(Idle, news, RingHasKey() || (Graphics && ButtonsNews(Latch)))) Sleep();
}

}  // namespace

void DevVideoModeChanged(uint8_t mode)
{
    Graphics = mode == VideoMode320x200x256;
    TextValid = FrameValid = false;
    Latch = {};
    MouseDriverButtons(0);
    PageShowScreen(Graphics ? 1 : 0);
}

void DevPumpInput(bool wait) { Pump(wait); }
void DevMouseStateRequested()
{
    Pump(false);
    const uint16_t buttons = ButtonsRequested(Latch);
    if (Graphics) MouseDriverButtons(buttons);
}
// The browser cannot move the pointer; the lens goes under it at its next movement.
void DevMousePositionSet(int, int) {}
bool DevMouseInstalled() { return true; }
bool DevMouseConnected() { return true; }

int64_t DevFreeMemory()
{
    const auto top = reinterpret_cast<uintptr_t>(sbrk(0));
    const std::size_t max = emscripten_get_heap_max();
    return max > top ? static_cast<int64_t>(max - top) : 0;
}

bool DevWriteStdout(const uint8_t* bytes, std::size_t n)
{
    // As DOS writes: through the BIOS teletype onto the text screen. In graphics mode the
    // text screen is not shown: the text waits for it (a run-time error's report is read
    // at the end, as on the terminal), and the page's console gets it now.
    if (CurrentVideoMode() == VideoModeText80x25) {
        for (std::size_t i = 0; i < n; ++i) BiosTeletype(bytes[i]);
        return true;
    }
    GraphicsOutput.append(reinterpret_cast<const char*>(bytes), n);
    PageWriteOut(Cp850ToUtf8(bytes, n).c_str());
    return true;
}

void DevEndProgram(uint8_t code)
{
    if (Graphics) {
        Graphics = false;
        PageShowScreen(0);
    }
    for (const char c : GraphicsOutput) BiosTeletype(static_cast<uint8_t>(c));
    GraphicsOutput.clear();
    TextValid = false;
    PresentText();
    PageEnded(code);
    for (;;) PageHalt();
}

int main(int argc, char** argv)
{
    PcModelReset();
    // The sample and the pictures the page hands over live in the in-memory file system; the
    // program's first argument names one of them.
    if (argc > 1) SetArgumentFromUtf8(argv[1]);
    AnswerAsVbe2();
    RunProgram();
}
