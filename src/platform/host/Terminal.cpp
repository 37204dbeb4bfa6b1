// The terminal as the PC's text screen and keyboard, and standard output.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ioctl.h>

#include "platform/Bios.h"
#include "platform/PcModel.h"
#include "platform/Ports.h"
#include "platform/host/Host.h"
#include "platform/host/TermKeys.h"
#include "platform/host/TermScreen.h"
#include "platform/shared/InputRules.h"

namespace {

using Clock = std::chrono::steady_clock;

int ScreenFd = -1;  // the terminal that shows the text screen, or -1 without one
bool StdoutIsScreen;
bool TrueColour;

constexpr int KeyFd = 0;
bool KeysFromTerminal;  // standard input is a terminal, in raw mode while this process owns it
bool KeysEnded;         // end of input, or no input at all
struct termios Saved;
struct termios Raw;  // the mode the keyboard is read in, set again after a stop unseen
volatile sig_atomic_t RawOn;
volatile sig_atomic_t ScreenDirty;  // colours or cursor changed on the terminal
bool AltScreen;                     // the terminal has an alternate screen to draw on
volatile sig_atomic_t AltOn;        // and it is shown
std::string GraphicsText;           // written straight onto the alternate screen in graphics mode
// Continued or started in the background: the terminal is taken once this process is in the
// foreground again, which fg of a running job tells by no signal.
bool AwaitForeground;
bool EndBelow;  // the shell goes on below the screen, not at the PC's cursor

std::string Pending;  // bytes of a keystroke not yet complete
Clock::time_point PendingSince;
constexpr std::size_t PendingLimit = 4096;

uint8_t Shown[ScreenBytes];  // what the terminal shows now
bool ShownValid;             // false: the terminal holds something else; clear it first
bool Repaint;                // in graphics mode: bring back the screen a stop took away
int ShownCols, ShownRows;
CursorLook ShownCursor;
bool CursorShown;

bool PendingCr;  // a carriage return for a file, held until the next byte tells if LF follows

// Only the foreground job owns the terminal: a background one would be stopped for reading
// it or for changing its mode, and draws nothing there. A file is always ours.
bool Owns(int fd)
{
    pid_t group = tcgetpgrp(fd);
    return group == -1 || group == getpgrp();
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void TerminalSize(int& cols, int& rows)
{
    struct winsize ws {};
    if (ioctl(ScreenFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
    } else {
        cols = ScreenColumns;
        rows = ScreenRows;
    }
}

CursorLook PcCursor()
{
    uint16_t location = static_cast<uint16_t>(CrtRegister(CrtCursorHigh) << 8 | CrtRegister(CrtCursorLow));
    return CursorFromCrt(location, CrtRegister(CrtCursorStart), CrtRegister(CrtCursorEnd));
}

// Brings the terminal to what text memory holds, writing only the cells that changed. In
// graphics mode the terminal keeps the last text screen, drawn again after a stop.
void Draw()
{
    if (ScreenFd < 0 || !Owns(ScreenFd)) return;
    const bool text = CurrentVideoMode() == VideoModeText80x25;
    if (!text && !Repaint) return;
    uint8_t kept[ScreenBytes];
    std::memcpy(kept, Shown, ScreenBytes);
    const uint8_t* now = text ? TextMemory() : kept;
    int cols, rows;
    TerminalSize(cols, rows);
    std::string out;
    if (AltScreen && !AltOn) {
        out = "\x1b[?1049h";  // the shell's screen is left as it is, for the end
        AltOn = 1;
        ShownValid = false;
    }
    if (!ShownValid || cols != ShownCols || rows != ShownRows) {
        // A mode set clears the screen; after a resize the terminal may have moved its lines.
        out += "\x1b[0m\x1b[H\x1b[2J";
        for (int i = 0; i < ScreenBytes; i += 2) {
            Shown[i] = ' ';
            Shown[i + 1] = 0x07;
        }
        ShownValid = true;
        ShownCols = cols;
        ShownRows = rows;
        CursorShown = false;
    }
    std::string cells = DrawChangedCells(Shown, now, cols, rows, TrueColour);
    CursorLook cursor = text ? PcCursor() : ShownCursor;
    if (!cells.empty() || !CursorShown || !(cursor == ShownCursor)) {
        if (!cells.empty()) out += "\x1b[?25l" + cells;
        out += CursorSequence(cursor, cols, rows);
    }
    std::memcpy(Shown, now, ScreenBytes);
    Repaint = false;
    ShownCursor = cursor;
    CursorShown = true;
    if (out.empty()) return;
    ScreenDirty = 1;
    WriteAll(ScreenFd, out);
}

// A terminal is read only in the foreground: a background read would stop the process.
bool MayReadKeys() { return !KeysEnded && (!KeysFromTerminal || Owns(KeyFd)); }

void ReadAvailable()
{
    if (!MayReadKeys()) return;
    while (Pending.size() < PendingLimit) {
        struct pollfd p {
            KeyFd, POLLIN, 0
        };
        int r = poll(&p, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return;
        if (!(p.revents & POLLIN)) {
            KeysEnded = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            return;
        }
        uint8_t buffer[256];
        ssize_t n = read(KeyFd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            KeysEnded = true;
            return;
        }
        Pending.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
        PendingSince = Clock::now();
    }
}

int MsSincePending()
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - PendingSince).count());
}

// Turns the complete keystrokes among the pending bytes into keys in the BIOS ring; bytes
// that do not fit in the ring wait there, as a typist's keys wait for a full buffer.
void DecodePending()
{
    // Ctrl+C breaks at once, also behind keys that wait for room in the ring.
    if (Pending.find('\x03') != std::string::npos) {
        Pending.clear();
        BreakRequested();
    }
    // Ctrl+Z stops the job, as the terminal itself would outside raw mode.
    if (KeysFromTerminal && Pending.find('\x1a') != std::string::npos) {
        std::erase(Pending, '\x1a');
        SignalsSuspend();
    }
    while (!Pending.empty()) {
        bool timedOut = KeysEnded || MsSincePending() >= EscapeTimeoutMs;
        TermInput in = DecodeTermInput(reinterpret_cast<const uint8_t*>(Pending.data()), Pending.size(), timedOut);
        if (in.What == TermInput::Incomplete) return;
        if (in.What == TermInput::Keystroke && !KeyboardPush(in.Key.Character, in.Key.Scan)) return;
        Pending.erase(0, in.Used);
    }
}

void EnterRawMode()
{
    if (!KeysFromTerminal || RawOn || !Owns(KeyFd) || tcgetattr(KeyFd, &Saved) != 0) return;
    struct termios raw = Saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(KeyFd, TCSANOW, &raw) != 0) return;
    Raw = raw;
    RawOn = 1;
}

void LeaveRawMode()
{
    if (RawOn && Owns(KeyFd)) tcsetattr(KeyFd, TCSADRAIN, &Saved);
    RawOn = 0;
}

}  // namespace

void TerminalStart()
{
    if (isatty(1))
        ScreenFd = 1;
    else if (isatty(2))
        ScreenFd = 2;
    StdoutIsScreen = ScreenFd == 1;
    // A library that exits on its own (Xlib when the display goes away) must not leave the
    // terminal raw.
    std::atexit(TerminalEmergencyRestore);
    const char* colorterm = std::getenv("COLORTERM");
    TrueColour =
        colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
    AltScreen = ScreenFd >= 0 && HasAlternateScreen(std::getenv("TERM"));
    KeysFromTerminal = isatty(KeyFd);
    EnterRawMode();
    AwaitForeground = KeysFromTerminal && !RawOn && !Owns(KeyFd);
}

void TerminalVideoModeChanged(uint8_t mode)
{
    if (mode == VideoModeText80x25) ShownValid = false;
}

void TerminalPump(bool wait)
{
    SignalsCheck();
    Draw();
    ReadAvailable();
    DecodePending();
    while (wait && !RingHasKey()) {
        if (KeysEnded && Pending.empty()) {
            // The input is over: every further wait for a key reads as Escape.
            KeyboardPush(27, ScanEsc);
            return;
        }
        // In the background the keys wait for the foreground: a SIGCONT wakes this.
        struct pollfd p[2] = {{MayReadKeys() ? KeyFd : -1, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
        int timeout = AwaitForeground ? ForegroundCheckMs : -1;
        if (!Pending.empty()) timeout = EscapeTimeoutMs - MsSincePending() > 0 ? EscapeTimeoutMs - MsSincePending() : 0;
        poll(p, 2, timeout);
        SignalsCheck();
        SignalsTakeResize();
        Draw();  // after a resize or a stop; nothing when nothing changed
        ReadAvailable();
        DecodePending();
    }
}

bool TerminalPollKeys()
{
    std::size_t before = Pending.size();
    ReadAvailable();
    bool came = Pending.size() != before;
    DecodePending();
    // The end of the input does not end a shown picture: launchers and scripts start the
    // viewer with standard input at /dev/null, and the window's own keys and clicks end it.
    return came;
}

bool TerminalKeysPending() { return !Pending.empty(); }

int TerminalWakeFd() { return MayReadKeys() ? KeyFd : -1; }

bool TerminalWriteStdout(const uint8_t* bytes, std::size_t n)
{
    if (StdoutIsScreen) {
        // As DOS writes: through the BIOS teletype into text memory, which is drawn on the
        // terminal. In graphics mode the text screen is not shown: the text goes out as it is.
        if (CurrentVideoMode() != VideoModeText80x25) {
            std::string out = Cp850ToUtf8(bytes, n);
            if (AltOn) GraphicsText += out;  // for the shell's screen after the end
            return WriteAll(1, out);
        }
        for (std::size_t i = 0; i < n; ++i) BiosTeletype(bytes[i]);
        return true;
    }
    // A file or a pipe gets UTF-8 lines ended by LF alone.
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (PendingCr) {
            PendingCr = false;
            if (bytes[i] != '\n') out += '\r';
        }
        if (bytes[i] == '\r') {
            out += Cp850ToUtf8(bytes + from, i - from);
            from = i + 1;
            PendingCr = true;
        }
    }
    out += Cp850ToUtf8(bytes + from, n - from);
    return WriteAll(1, out);
}

void TerminalEnd()
{
    const bool text = CurrentVideoMode() == VideoModeText80x25;
    if (ScreenFd >= 0 && Owns(ScreenFd)) {
        std::string out;
        if (AltScreen) {
            // Back on the shell's screen, the final text screen goes below what was there.
            out = "\x1b[0m\x1b[0 q";
            if (AltOn) out += "\x1b[?1049l";
            AltOn = 0;
            int cols, rows;
            TerminalSize(cols, rows);
            if (text) {
                CursorLook c = PcCursor();
                out += RowsForShell(TextMemory(), c.Column, EndBelow ? ScreenRows : c.Row, cols, TrueColour);
            } else {
                out += GraphicsText;
            }
            out += "\x1b[?25h";
        } else if (text) {
            Draw();
            // The shell goes on where the PC's cursor stands, in the terminal's own colours
            // and cursor shape; below the screen's last row it goes on after a new line.
            CursorLook c = PcCursor();
            int row = EndBelow ? ShownRows : c.Row, column = c.Column < ShownCols ? c.Column : ShownCols - 1;
            out = "\x1b[0m\x1b[0 q";
            if (row < ShownRows)
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
            else
                out += "\x1b[" + std::to_string(ShownRows) + ";1H\r\n";
            out += "\x1b[?25h";
        } else {
            out = "\x1b[0m\x1b[0 q\x1b[?25h";
        }
        WriteAll(ScreenFd, out);
    } else if (ScreenFd < 0 && text) {
        WriteAll(2, ScreenDump(TextMemory()));
    }
    // In the background the terminal is the shell's: its mode is left as it is.
    if (PendingCr) WriteAll(1, "\r");
    PendingCr = false;
    ScreenDirty = 0;
    LeaveRawMode();
}

void TerminalEndBelow() { EndBelow = true; }

void TerminalSuspend()
{
    if (ScreenFd >= 0 && Owns(ScreenFd) && (AltOn || ScreenDirty)) {
        // The shell's screen and its own colours and cursor while stopped; the text screen
        // comes back whole on SIGCONT.
        std::string out = "\x1b[0m\x1b[0 q\x1b[?25h";
        if (AltOn)
            out += "\x1b[?1049l";
        else
            out += "\x1b[" + std::to_string(ShownRows > 0 ? ShownRows : 1) + ";1H\r\n";
        AltOn = 0;
        ScreenDirty = 0;
        WriteAll(ScreenFd, out);
        ShownValid = false;
        Repaint = true;
    }
    LeaveRawMode();
}

void TerminalResume()
{
    AwaitForeground = (ScreenFd >= 0 && !Owns(ScreenFd)) || (KeysFromTerminal && !Owns(KeyFd));
    if (AwaitForeground) return;  // still in the background: later
    // A stop this program never saw (SIGSTOP) left raw mode on here while the shell put its
    // own mode back, and its job line over the screen.
    if (RawOn)
        tcsetattr(KeyFd, TCSANOW, &Raw);
    else
        EnterRawMode();
    ShownValid = false;
    Repaint = true;
    Draw();
}

bool TerminalAwaitsForeground()
{
    if (AwaitForeground) TerminalResume();
    return AwaitForeground;
}

void TerminalEmergencyRestore()
{
    if (RawOn && Owns(KeyFd)) tcsetattr(KeyFd, TCSANOW, &Saved);
    RawOn = 0;
    if (AltOn) {
        AltOn = 0;
        ScreenDirty = 0;
        static const char leave[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1049l";
        ssize_t ignored = write(ScreenFd, leave, sizeof leave - 1);
        (void)ignored;
    } else if (ScreenDirty) {
        ScreenDirty = 0;
        static const char reset[] = "\x1b[0m\x1b[0 q\x1b[?25h\r\n";
        ssize_t ignored = write(ScreenFd, reset, sizeof reset - 1);
        (void)ignored;
    }
}
