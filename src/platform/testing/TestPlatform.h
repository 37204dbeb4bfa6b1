#pragma once
// The scripted devices the tests run the system on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PcModel.h"
#include "platform/ShortString.h"

// What the program end throws in tests, so a test can run the whole program and catch it.
struct ProgramEnded {
    int Code;
};

// A script that ran dry while the program still waits for input: the test is wrong, and
// stops instead of hanging.
struct ScriptExhausted {};

// A fresh PC: model at power-on, every module's state zeroed, a mouse driver with a mouse,
// a VBE 2.0 BIOS with a 320x200x8 mode, 4 MB free, no argument, nothing typed.
void TestReset();

void TestSetArgument(const ShortString& cp850);
void TestSetFreeMemory(int64_t bytes);
void TestSetMouse(bool driverInstalled, bool mouseConnected);

// A keystroke typed when the mouse driver has been asked for its state atPoll times (0: at
// once). A program that waits for a key gets the next scripted one whatever its poll.
void TestTypeKey(uint8_t character, uint8_t scan = 0, int atPoll = 0);
// Each character of the text as a keystroke, all typed at once.
void TestTypeText(const ShortString& text);

// What the mouse hardware reports, one step per driver state request (service 3); after the
// last step the pointer stays where it is with the last buttons.
struct MouseStep {
    bool Moves;  // false: the pointer keeps its place, only the buttons are set
    int X, Y;
    uint16_t Buttons;
};
void TestMouseScript(const std::vector<MouseStep>& steps);
int TestMousePolls();  // driver state requests so far

// Everything the program wrote to the standard output, as code page 850 bytes.
const std::string& TestStdout();
// Video modes the program has set, in order.
const std::vector<uint8_t>& TestModeSets();

// Runs the whole program (start-up, initialisation, main body) and returns its exit code.
int TestRunProgram();
// Runs any piece of the system and returns the exit code if it ended the program, or -1.
template <typename F>
int TestRunUntilEnd(F f)
{
    try {
        f();
    } catch (const ProgramEnded& e) {
        return e.Code;
    }
    return -1;
}

// The text screen's row as text (code page 850 bytes, trailing blanks removed), and a cell's
// attribute.
std::string TestScreenRow(int row);
uint8_t TestScreenAttr(int column, int row);
int TestCursorColumn();
int TestCursorRow();
