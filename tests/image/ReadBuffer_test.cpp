// The buffered reader: piece sizes, where it leaves the file, its limit and its end.
#include "image/ReadBuffer.h"

#include "PcxFiles.h"

namespace {

uint8_t FileByte(int32_t offset) { return static_cast<uint8_t>(offset * 7 + offset / 256); }

class ReadBufferTest : public InTempDir {
protected:
    // A file of `length` known bytes, opened as SourceFile and read up to `position`.
    void Open(int32_t length, int32_t position)
    {
        Bytes b(static_cast<std::size_t>(length));
        for (int32_t i = 0; i < length; ++i) b[i] = FileByte(i);
        WriteBytes("DATA.BIN", b);
        FileAssign(SourceFile, Cp850("DATA.BIN"));
        FileOpenExisting(SourceFile);
        ASSERT_EQ(FileFetchError(), 0);
        Bytes skip(static_cast<std::size_t>(position) + 1);
        if (position > 0) FileRead(SourceFile, skip.data(), static_cast<uint16_t>(position));
    }
};

TEST_F(ReadBufferTest, SmallBufferReadsEagerlyInPiecesUpToTheLimit)
{
    // 256 bytes of memory and 600 bytes between the position and the limit: pieces of 256,
    // 256 and 88, each read as soon as the last byte of the one before is handed out.
    Open(1000, 100);
    TestSetFreeMemory(256);
    OpenReadBuffer(700);
    EXPECT_EQ(HeapFreeBytes(), 0);
    EXPECT_EQ(FilePosition(SourceFile), 356);
    struct Mark {
        int After;  // bytes handed out
        int32_t Position;
    };
    const Mark marks[] = {{1, 356}, {255, 356}, {256, 612}, {511, 612}, {512, 700}, {599, 700}, {600, 700}};
    int taken = 0;
    for (const Mark& m : marks) {
        for (; taken < m.After; ++taken) ASSERT_EQ(NextByte(), FileByte(100 + taken)) << "byte " << taken;
        EXPECT_EQ(FilePosition(SourceFile), m.Position) << "after " << m.After << " bytes";
    }
    EXPECT_TRUE(ReadAtEnd);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(NextByte(), 0);
    EXPECT_EQ(FilePosition(SourceFile), 700);
    CloseReadBuffer();
    EXPECT_EQ(HeapFreeBytes(), 256);
    EXPECT_EQ(NextByte(), 0) << "a stray call after the release touches no freed block";
    EXPECT_NE(SourceFile.Handle, 0) << "closing the reader leaves the file open";
}

TEST_F(ReadBufferTest, BufferSizeAndFirstPiece)
{
    struct Case {
        int64_t Free;
        int32_t Length, Position, Limit;
        int32_t Buffer, PositionAfterOpen;
    };
    const Case cases[] = {
        {100000, 150000, 0, -1, 65535, 65535},      // at most one read's worth
        {500000, 40000, 0, -1, 40000, 40000},       // the whole file
        {500000, 40000, 128, 39232, 40000, 39232},  // the whole length counts, not what is left
        {300, 1000, 0, -1, 300, 300},
    };
    for (const Case& c : cases) {
        TestReset();
        Open(c.Length, c.Position);
        TestSetFreeMemory(c.Free);
        OpenReadBuffer(c.Limit);
        EXPECT_EQ(c.Free - HeapFreeBytes(), c.Buffer) << "file of " << c.Length << " with " << c.Free << " free";
        EXPECT_EQ(FilePosition(SourceFile), c.PositionAfterOpen) << "file of " << c.Length;
        EXPECT_EQ(NextByte(), FileByte(c.Position));
        CloseReadBuffer();
    }
}

TEST_F(ReadBufferTest, NegativeLimitReadsToTheEndOfTheFile)
{
    Open(1000, 10);
    OpenReadBuffer(-1);
    for (int i = 10; i < 1000; ++i) ASSERT_EQ(NextByte(), FileByte(i)) << "byte " << i;
    EXPECT_TRUE(ReadAtEnd);
    EXPECT_EQ(NextByte(), 0);
    EXPECT_EQ(FilePosition(SourceFile), 1000);
    CloseReadBuffer();
}

TEST_F(ReadBufferTest, LimitAtOrBeforeThePositionGivesOnlyZeros)
{
    for (int32_t limit : {150, 200}) {
        TestReset();
        Open(300, 200);
        OpenReadBuffer(limit);
        EXPECT_TRUE(ReadAtEnd) << "limit " << limit;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(NextByte(), 0) << "limit " << limit;
        EXPECT_EQ(FilePosition(SourceFile), 200) << "limit " << limit;
        CloseReadBuffer();
    }
}

TEST_F(ReadBufferTest, EmptyFileGivesZerosWithoutReadingItsEmptyBlock)
{
    Open(0, 0);
    OpenReadBuffer(-1);
    EXPECT_TRUE(ReadAtEnd);
    EXPECT_EQ(NextByte(), 0);
    EXPECT_EQ(NextByte(), 0);
    CloseReadBuffer();
}

TEST_F(ReadBufferTest, LimitBeyondTheEndIsReadError100)
{
    // The first piece is the whole 500-byte file; the eager fill after its last byte asks for
    // 300 bytes that are not there.
    Open(500, 0);
    int taken = 0;
    EXPECT_EQ(TestRunUntilEnd([&] {
                  OpenReadBuffer(800);
                  for (; taken < 1000; ++taken) NextByte();
              }),
              100);
    EXPECT_EQ(taken, 499);
    EXPECT_TRUE(TestStdout().starts_with("Runtime error 100 at ")) << TestStdout();
}

TEST_F(ReadBufferTest, TooLittleMemoryIsReportedWithWhatIsMissing)
{
    struct Case {
        int64_t Free;
        const char* Detail;
    };
    const Case cases[] = {{200, "manque:56 octets"}, {255, "manque:1 octets"}, {0, "manque:256 octets"}};
    for (const Case& c : cases) {
        TestReset();
        TextConsoleInit();
        FatalErrorInit();
        Open(1000, 0);
        TestSetFreeMemory(c.Free);
        EXPECT_EQ(TestRunUntilEnd([] { OpenReadBuffer(-1); }), 1) << c.Free << " free";
        EXPECT_EQ(ReportRows(), Report(Cp850("l'allouage du tampon de lecture dans le fichier"),
                                       Cp850("Mémoire libre insuffisante"), Name(c.Detail)))
            << c.Free << " free";
    }
}

}  // namespace
