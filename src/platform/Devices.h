#pragma once
// What the PC model asks of the devices behind it. The host (src/platform/host) and the test
// platform (src/platform/testing) each define these; the choice is made at link time.
#include <cstddef>
#include <cstdint>

// The mode set has already updated memory, DAC and cursor; the device shows the new mode.
void DevVideoModeChanged(uint8_t mode);
// Brings keystrokes into the BIOS ring and pointer movement into the mouse driver. With wait
// set, blocks until at least one keystroke is in the ring.
void DevPumpInput(bool wait);
// The system asks the mouse driver for its state (service 3): the device brings the
// pointer's latest position and buttons, and may pump input as DevPumpInput(false) does.
void DevMouseStateRequested();
// The system placed the driver's pointer (service 4); x and y are already clipped to the range.
void DevMousePositionSet(int x, int y);
bool DevMouseInstalled();
bool DevMouseConnected();
// Free memory as the host counts it, before the model subtracts its own heap blocks.
int64_t DevFreeMemory();
// Writes standard output bytes (code page 850, DOS line ends). False when the write failed.
bool DevWriteStdout(const uint8_t* bytes, std::size_t n);
// The one way out: restores what the device changed and leaves with the code.
[[noreturn]] void DevEndProgram(uint8_t code);
