#pragma once
// Writes the pictures the load figures read: version 5, run-length encoded, 8 bits per pixel,
// palette at the end, as any paint program of the time wrote them.
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> EncodePcx(int width, int height, const std::vector<uint8_t>& pixels,
                               const std::vector<uint8_t>& palette768);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes);

// The three kinds of picture: one like a drawing or a photo, one where almost every pixel is
// a run of one (two bytes each), and one of a single colour.
std::vector<uint8_t> NaturalPicture();
std::vector<uint8_t> NoisyPicture();
std::vector<uint8_t> FlatPicture();
std::vector<uint8_t> RampPalette();
