// The file layer on real directories: DOS codes of host errors and names found regardless of
// case, as the PC's file system finds them.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "image/FileUtil.h"
#include "platform/Dos.h"
#include "platform/PcModel.h"
#include "platform/testing/TestPlatform.h"

namespace {

TEST(DosErrors, HostErrorsMapOntoDosCodes)
{
    const std::pair<int, int> cases[] = {
        {0, 0},      {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},   {EMFILE, 4},
        {ENFILE, 4}, {EACCES, 5},  {EPERM, 5},   {EISDIR, 5},       {EROFS, 5},   {EBADF, 6},
        {ENOMEM, 8}, {ENXIO, 152}, {EIO, 161},   {EINVAL, 162},     {EFBIG, 162},
    };
    for (auto [err, code] : cases) EXPECT_EQ(DosErrorFromErrno(err), code) << err;
}

class DosFiles : public ::testing::Test {
protected:
    std::string Dir;

    void SetUp() override
    {
        TestReset();
        char pattern[] = "/tmp/pcxlens-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + Dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    void Make(const std::string& name, const std::string& content)
    {
        std::ofstream(Dir + "/" + name, std::ios::binary) << content;
    }
    // Opens a code page 850 name and gives the pending code, and the first bytes on success.
    int Open(const std::string& cp850, std::string* content = nullptr)
    {
        FileVar f{};
        ShortString name{};
        std::string full = Dir + "/" + cp850;  // the directory's bytes are ASCII
        name.Len = static_cast<uint8_t>(full.size());
        for (std::size_t i = 0; i < full.size(); ++i) name.Ch[i] = static_cast<uint8_t>(full[i]);
        FileAssign(f, name);
        FileSetOpenMode(0);
        FileOpenExisting(f);
        int code = FileFetchError();
        if (code == 0) {
            if (content != nullptr) {
                int32_t n = FileLength(f);
                content->resize(static_cast<std::size_t>(n));
                FileRead(f, reinterpret_cast<uint8_t*>(content->data()), static_cast<uint16_t>(n));
            }
            FileClose(f);
        }
        return code;
    }
};

TEST_F(DosFiles, ANameIsTriedAsGivenThenWithoutRegardToCase)
{
    Make("PHOTO.PCX", "upper");
    Make("photo2.pcx", "lower");
    std::string content;
    EXPECT_EQ(Open("PHOTO.PCX", &content), 0);
    EXPECT_EQ(content, "upper");
    EXPECT_EQ(Open("photo.pcx", &content), 0);
    EXPECT_EQ(content, "upper");
    EXPECT_EQ(Open("Photo2.PCX", &content), 0);
    EXPECT_EQ(content, "lower");
    EXPECT_EQ(Open("photo3.pcx"), 2);
}

TEST_F(DosFiles, SeveralCaseMatchesOpenNoneUnlessOneIsExact)
{
    Make("a.pcx", "small");
    Make("A.PCX", "big");
    std::string content;
    EXPECT_EQ(Open("a.Pcx"), 2);
    EXPECT_EQ(Open("A.PCX", &content), 0);
    EXPECT_EQ(content, "big");
    EXPECT_EQ(Open("a.pcx", &content), 0);
    EXPECT_EQ(content, "small");
}

TEST_F(DosFiles, AccentedNamesAreFoundThroughUtf8AndTheirCase)
{
    Make("\xc3\xa9t\xc3\xa9.pcx", "summer");  // été.pcx on the host
    std::string content;
    EXPECT_EQ(Open("\x82t\x82.pcx", &content), 0);  // été in code page 850
    EXPECT_EQ(content, "summer");
    EXPECT_EQ(Open("\x90T\x90.PCX", &content), 0);  // ÉTÉ.PCX
    EXPECT_EQ(content, "summer");
}

TEST_F(DosFiles, DirectoriesBackslashesAndMissingPaths)
{
    ASSERT_EQ(mkdir((Dir + "/sub").c_str(), 0755), 0);
    Make("sub/Pic.pcx", "inside");
    std::string content;
    EXPECT_EQ(Open("sub\\pic.pcx", &content), 0);  // "\" separates as on the PC
    EXPECT_EQ(content, "inside");
    EXPECT_EQ(Open("nowhere/pic.pcx"), 3);
    EXPECT_EQ(Open("sub/Pic.pcx/x"), 3);  // a file used as a directory
    EXPECT_EQ(Open("sub"), 5);            // a directory is no file to read
}

}  // namespace

namespace {

// A program argument with characters that code page 850 lacks reaches the system with
// substitutes; the file it names is still the one opened, never one that happens to be
// called by the substitutes.
TEST_F(DosFiles, AnArgumentOutsideTheCharacterSetOpensItsOwnFile)
{
    Make("日本.pcx", "own");
    Make("??.pcx", "other");
    std::string host = Dir + "/日本";
    std::string cp850;
    EXPECT_EQ(Utf8ToCp850(host, cp850, '?'), 2);
    ShortString arg{};
    arg.Len = static_cast<uint8_t>(cp850.size());
    for (std::size_t i = 0; i < cp850.size(); ++i) arg.Ch[i] = static_cast<uint8_t>(cp850[i]);
    SetFirstArgument(arg, host);
    std::string content;
    EXPECT_EQ(Open("??.pcx", &content), 0);
    EXPECT_EQ(content, "own");
    // A name that is not the argument is taken as it stands.
    SetFirstArgument(Cp850("x"), "x");
    EXPECT_EQ(Open("??.pcx", &content), 0);
    EXPECT_EQ(content, "other");
}

}  // namespace

namespace {

// The argument as the host hands it over: the system gets 255 characters of it at most.
void GiveArgument(const std::string& host)
{
    std::string cp850;
    Utf8ToCp850(host, cp850, '?');
    ShortString arg{};
    arg.Len = static_cast<uint8_t>(cp850.size() < 255 ? cp850.size() : 255);
    for (int i = 0; i < arg.Len; ++i) arg.Ch[i] = static_cast<uint8_t>(cp850[static_cast<std::size_t>(i)]);
    SetFirstArgument(arg, host);
}

// Opens the argument as the viewer does (with its default extension) and gives the pending
// code, and the content on success.
int OpenArgument(std::string* content)
{
    FileVar f{};
    ShortString name = FirstArgument();
    int code = OpenWithDefaultExt(f, 0, name, Cp850("pcx"));
    if (code == 0) {
        content->resize(static_cast<std::size_t>(FileLength(f)));
        FileRead(f, reinterpret_cast<uint8_t*>(content->data()), static_cast<uint16_t>(content->size()));
        FileClose(f);
    }
    return code;
}

// Long paths: the file layer opens the argument's whole name, never the 79 characters the
// record keeps nor the 255 the system's string holds.
TEST_F(DosFiles, AnArgumentOfAnyLengthOpensItsOwnFile)
{
    // The directories under Dir that make a path of the given length, ending in "/".
    auto dirsFor = [&](std::size_t length, std::size_t leaf) {
        std::string path = Dir + "/";
        while (path.size() + leaf < length) {
            std::size_t part = std::min<std::size_t>(length - leaf - path.size() - 1, 200);
            path += std::string(part == 0 ? 1 : part, 'd') + "/";
            mkdir(path.c_str(), 0755);
        }
        return path;
    };
    struct Case {
        std::size_t Length;  // of the argument
        const char* Leaf;    // the argument's last part
        const char* File;    // the file beside it, or ""
        int Code;
    };
    const Case cases[] = {
        {80, "a.pcx", "a.pcx", 0},          {200, "b", "b.pcx", 0},  // the default extension still comes
        {200, "Upper.PCX", "upper.pcx", 0},                          // and case does not matter
        {1000, "c.pcx", "c.pcx", 0},        {5000, "d.pcx", "", 3},  // beyond the host's limit: not found
    };
    for (const Case& c : cases) {
        const std::string dirs = dirsFor(c.Length, std::strlen(c.Leaf));
        const std::string arg = dirs + c.Leaf;
        ASSERT_EQ(arg.size(), c.Length);
        if (*c.File != 0) std::ofstream(dirs + c.File, std::ios::binary) << c.File;
        GiveArgument(arg);
        std::string content;
        EXPECT_EQ(OpenArgument(&content), c.Code) << c.Length << " " << c.Leaf;
        if (c.Code == 0) {
            EXPECT_EQ(content, c.File) << c.Length << " " << c.Leaf;
        }
    }
}

TEST_F(DosFiles, ALongNameNeverOpensTheFileItsBeginningNames)
{
    // The record's 79 characters, and the system's full string with an extension cut short.
    const std::string dirs = Dir + "/" + std::string(150, 'e') + "/";
    ASSERT_EQ(mkdir(dirs.c_str(), 0755), 0);
    const std::string shortName = dirs.substr(0, 79);
    std::ofstream(shortName, std::ios::binary) << "other";
    const std::string missing = shortName + std::string(255 - shortName.size(), 'x');
    const std::string cut = dirs + std::string(253 - dirs.size(), 'p');  // + ".p" of ".pcx" fills 255
    std::ofstream(cut + ".p", std::ios::binary) << "other";
    for (const std::string& arg : {missing, cut}) {
        GiveArgument(arg);
        std::string content;
        EXPECT_NE(OpenArgument(&content), 0) << arg.size();
        EXPECT_TRUE(content.empty()) << content;
    }
}

}  // namespace
