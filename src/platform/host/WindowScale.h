#pragma once
// Where the 320x200 picture stands in a window of any size, and the scaler that draws it: the
// picture at the 4:3 of a VGA monitor, letterboxed, nearest neighbour. No SDL here.
#include <cstdint>
#include <vector>

constexpr int PictureColumns = 320;
constexpr int PictureLines = 200;

// 6-bit DAC levels to 8 bits: the top bits repeated below, so 63 is 255 and 0 stays 0.
constexpr uint8_t WidenDac(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// The picture's rectangle in the window.
struct Letterbox {
    int X, Y, W, H;
};
Letterbox LetterboxFor(int windowW, int windowH);

bool InsidePicture(const Letterbox& b, int wx, int wy);
// The picture pixel under a window point, the nearest one for points beside the picture.
void PictureFromWindow(const Letterbox& b, int wx, int wy, int& px, int& py);
// The window point in the middle of the cells that show a picture pixel: it maps back to the
// same pixel.
void WindowFromPicture(const Letterbox& b, int px, int py, int& wx, int& wy);

// For every window column and row of the picture's rectangle, the picture column and row it
// shows: computed once per window size.
struct ScaleMaps {
    int WindowW = 0, WindowH = 0;
    Letterbox Box{};
    std::vector<uint16_t> Columns, Lines;
};
void BuildScaleMaps(ScaleMaps& m, int windowW, int windowH);

// Draws the 64000-byte frame through the colour table into 32-bit pixels of the window size
// (pitch in bytes). With borders set the bars around the picture are filled with black too.
void DrawScaled(const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m, uint8_t* pixels, int pitch,
                uint32_t black, bool borders);
