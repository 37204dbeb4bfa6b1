#pragma once
// Thumbnails as PNG files: 8-bit RGB, compressed with zlib.
#include <cstdint>
#include <vector>

// The whole file for width x height RGB triples; empty if zlib fails.
std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const uint8_t* rgb);
