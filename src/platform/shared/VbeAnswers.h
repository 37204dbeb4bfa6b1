#pragma once
// What a device that can show the 320x200 screen answers as its video BIOS.

// A VBE 2.0 BIOS with the usual VESA modes and a 320x200 256-colour one among them.
void AnswerAsVbe2();
