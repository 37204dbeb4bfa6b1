#pragma once
// Files for the image tests: PCX headers and pictures built from byte tables, written into a
// fresh directory that the test works in; and the fatal report read back from the screen.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "console/TextConsole.h"
#include "errors/FatalError.h"
#include "platform/ShortString.h"
#include "platform/testing/TestPlatform.h"

using Bytes = std::vector<uint8_t>;

inline std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Ch), s.Len); }
inline ShortString Name(const std::string& s) { return BytesStr(s.c_str()); }

// The header fields the reader looks at; the rest stays zero.
struct PcxFields {
    uint8_t Manufacturer = 10;
    uint8_t Version = 5;
    uint8_t Encoding = 1;
    uint8_t BitsPerPixel = 8;
    uint16_t Xmax = 319;
    uint16_t Ymax = 199;
    uint8_t NPlanes = 1;
};

inline Bytes HeaderBytes(const PcxFields& f)
{
    Bytes h(128, 0);
    h[0] = f.Manufacturer;
    h[1] = f.Version;
    h[2] = f.Encoding;
    h[3] = f.BitsPerPixel;
    h[8] = static_cast<uint8_t>(f.Xmax);
    h[9] = static_cast<uint8_t>(f.Xmax >> 8);
    h[10] = static_cast<uint8_t>(f.Ymax);
    h[11] = static_cast<uint8_t>(f.Ymax >> 8);
    h[65] = f.NPlanes;
    return h;
}

// 256 distinct entries, so a palette read from the wrong place shows.
inline Bytes RampPalette()
{
    Bytes p(768);
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i * 5 + i / 3);
    return p;
}

// Header, picture data as given, the marker byte and the palette.
inline Bytes PcxFile(const PcxFields& f, const Bytes& data, const Bytes& palette = RampPalette(), uint8_t marker = 12)
{
    Bytes file = HeaderBytes(f);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(marker);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

// Run-length data for rows of `width` pixels, each padded to an even length with 0.
inline Bytes Encode(int width, int height, const Bytes& pixels)
{
    const int line = width + (width & 1);
    Bytes out;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        auto at = [&](int i) { return i < width ? pixels[static_cast<std::size_t>(y) * width + i] : uint8_t{0}; };
        while (x < line) {
            const uint8_t v = at(x);
            int n = 1;
            while (x + n < line && n < 63 && at(x + n) == v) ++n;
            if (n > 1 || v >= 192) out.push_back(static_cast<uint8_t>(192 + n));
            out.push_back(v);
            x += n;
        }
    }
    return out;
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh PC with the start-up steps the report needs, working in a new empty directory, so
// names are given as a user types them.
class InTempDir : public ::testing::Test {
protected:
    std::filesystem::path Dir;
    std::filesystem::path Previous;

    void SetUp() override
    {
        TestReset();
        TextConsoleInit();
        FatalErrorInit();
        std::string pattern = (std::filesystem::temp_directory_path() / "pcxlens-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
        Previous = std::filesystem::current_path();
        std::filesystem::current_path(Dir);
    }

    void TearDown() override
    {
        std::filesystem::current_path(Previous);
        std::error_code ec;
        std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(Dir, ec);
    }

    // The rows of a report from the top of the screen, up to its empty row.
    static std::vector<std::string> ReportRows()
    {
        std::vector<std::string> rows;
        for (int r = 0; r < 25 && !TestScreenRow(r).empty(); ++r) rows.push_back(TestScreenRow(r));
        return rows;
    }

    static std::vector<std::string> Report(const ShortString& action, const ShortString& message)
    {
        return {Text(Cp850("Erreur lors de ") + action + Cp850(" :")), Text(Cp850("└> ") + message + Cp850("."))};
    }

    static std::vector<std::string> Report(const ShortString& action, const ShortString& message,
                                           const ShortString& detail)
    {
        std::vector<std::string> rows = Report(action, message);
        rows.push_back(Text(Cp850("(") + detail + Cp850(")")));
        return rows;
    }
};
