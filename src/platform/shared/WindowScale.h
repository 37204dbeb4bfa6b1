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

// Where each picture column's window columns begin (and, last, the rectangle's width), and
// for every window row of the picture's rectangle the picture line it shows: computed once
// per window size.
struct ScaleMaps {
    int WindowW = 0, WindowH = 0;
    Letterbox Box{};
    std::vector<uint16_t> ColumnStarts, Lines;
    int Widest = 0;  // the most window columns a picture column has
};
void BuildScaleMaps(ScaleMaps& m, int windowW, int windowH);

// A rectangle of cells: columns X to X+W-1, rows Y to Y+H-1.
struct Area {
    int X, Y, W, H;
};

// Draws the 64000-byte frame through the colour table into 32-bit pixels of the window size
// (pitch in bytes). With borders set the bars around the picture are filled with black too.
void DrawScaled(const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m, uint8_t* pixels, int pitch,
                uint32_t black, bool borders);
// The same for the window cells that show a picture area only; the rest keeps what it holds.
void DrawScaledArea(const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m, uint8_t* pixels, int pitch,
                    const Area& picture);
// Where a picture line changed: its first changed pixel and the one after its last (the same
// for a line that did not change).
struct LineSpan {
    int16_t From, To;
};
// The same for the changed pixels of an area alone (`lines` as ChangedAreas found them), over
// pixels that hold the frame before: each line from its first to its last changed pixel, so a
// moving lens costs its own pixels and not the whole rectangle around its old and new places.
// The window rectangles that changed go to `updates` (at most one per line of the area),
// lines joined while a rectangle around them costs fewer extra window pixels than a request
// of its own would: few requests in a small window, the lens's round shape in a large one.
// Returns their number.
constexpr int RequestCostPixels = 4096;
int DrawChangedArea(const LineSpan* lines, const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m,
                    uint8_t* pixels, int pitch, const Area& picture, Area* updates);
// The window cells that show a picture area (none for an area of no pixels).
Area WindowCellsOf(const Letterbox& b, const Area& picture);
// The window pixels that show the changed spans of an area's lines `from` to `to`-1.
int64_t SpanPixels(const LineSpan* lines, const Letterbox& b, const Area& picture, int from, int to);
// The line after a band of an area's lines that begins at `from`: the fewest lines whose
// changed spans show on at least `pixels` window pixels, or up to the area's end. A big
// change is drawn and put in bands, so that the server takes one while the next is drawn.
int BandEnd(const LineSpan* lines, const Letterbox& b, const Area& picture, int from, int64_t pixels);

// What a frame changed since the frame on screen: areas of picture pixels, top to bottom, no
// two sharing a line, that hold every pixel where `now` differs from `shown`. Each line's
// changes from its first to its last differing pixel join the area of the line above when
// their columns meet; past MaxChangedAreas the last area grows to take the rest. Returns the
// number of areas, 0 when the frames are the same. With `lines`, each picture line's span goes
// there too.
constexpr int MaxChangedAreas = 8;
int ChangedAreas(const uint8_t* shown, const uint8_t* now, Area* areas, LineSpan* lines = nullptr);
