#pragma once
// The image tests' fixture: a fresh PC working in a new empty directory, and the fatal
// report read back from the screen.
#include <stdlib.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PcxBytes.h"
#include "console/TextConsole.h"
#include "errors/FatalError.h"
#include "platform/ShortString.h"
#include "platform/testing/TestPlatform.h"

inline std::string Text(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Ch), s.Len); }
inline ShortString Name(const std::string& s) { return BytesStr(s.c_str()); }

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
