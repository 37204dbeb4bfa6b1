#pragma once
// PCX files of every layout, written from a picture's values for the thumbnailer's tests and
// fuzz seeds: indices for the indexed layouts, RGB triples for 24 bits.
#include <cstdint>
#include <vector>

#include "../image/PcxBytes.h"

struct PcxLayout {
    uint8_t Bits = 8, Planes = 1;
    uint8_t Version = 5;
    bool Encoded = true;
    int ExtraPadding = 0;         // bytes past the even row length
    bool RunsAcrossRows = false;  // one run-length stream over all rows, as old writers made
};

inline int PaddedLine(const PcxLayout& l, int width)
{
    const int needed = (width * l.Bits + 7) / 8;
    return needed + (needed & 1) + l.ExtraPadding;
}

// The rows' bytes before coding: each row every plane in turn, padding zero.
inline Bytes PlaneBytes(const PcxLayout& l, int width, int height, const Bytes& values)
{
    const int line = PaddedLine(l, width);
    const bool rgb = l.Bits == 8 && l.Planes >= 3;
    Bytes out;
    for (int y = 0; y < height; ++y)
        for (int p = 0; p < l.Planes; ++p) {
            Bytes row(line, 0);
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                if (rgb) {
                    row[x] = p < 3 ? values[at * 3 + p] : uint8_t{255};
                    continue;
                }
                const unsigned part = values[at] >> (p * l.Bits) & ((1u << l.Bits) - 1);
                const int bit = x * l.Bits;
                row[bit / 8] |= static_cast<uint8_t>(part << (8 - l.Bits - bit % 8));
            }
            out.insert(out.end(), row.begin(), row.end());
        }
    return out;
}

inline void PutRuns(Bytes& out, const uint8_t* data, std::size_t n)
{
    for (std::size_t i = 0; i < n;) {
        std::size_t run = 1;
        while (i + run < n && run < 63 && data[i + run] == data[i]) ++run;
        if (run > 1 || data[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 + run));
        out.push_back(data[i]);
        i += run;
    }
}

// The whole file: header (with the 16-colour palette given, or zeros), rows, and the
// 256-colour palette after them when one is given.
inline Bytes LayoutFile(const PcxLayout& l, int width, int height, const Bytes& values, const Bytes& headerPalette = {},
                        const Bytes& endPalette = {})
{
    Bytes file = HeaderBytes({.Version = l.Version,
                              .Encoding = static_cast<uint8_t>(l.Encoded),
                              .BitsPerPixel = l.Bits,
                              .Xmax = static_cast<uint16_t>(width - 1),
                              .Ymax = static_cast<uint16_t>(height - 1),
                              .NPlanes = l.Planes});
    const int line = PaddedLine(l, width);
    file[66] = static_cast<uint8_t>(line);
    file[67] = static_cast<uint8_t>(line >> 8);
    file[68] = 1;
    for (std::size_t i = 0; i < headerPalette.size() && i < 48; ++i) file[16 + i] = headerPalette[i];
    const Bytes rows = PlaneBytes(l, width, height, values);
    if (!l.Encoded)
        file.insert(file.end(), rows.begin(), rows.end());
    else if (l.RunsAcrossRows)
        PutRuns(file, rows.data(), rows.size());
    else
        for (std::size_t at = 0; at < rows.size(); at += static_cast<std::size_t>(line))
            PutRuns(file, rows.data() + at, static_cast<std::size_t>(line));
    if (!endPalette.empty()) {
        file.push_back(12);
        file.insert(file.end(), endPalette.begin(), endPalette.end());
    }
    return file;
}
