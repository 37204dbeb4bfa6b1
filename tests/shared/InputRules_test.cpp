// The input rules every device set follows: the lens under the pointer, quick clicks, the
// idle passes before a sleep, the keyboard ring's check, and keys handed over at their pace.
#include "platform/shared/InputRules.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "console/Keyboard.h"
#include "platform/Bios.h"
#include "platform/PcModel.h"
#include "platform/testing/TestPlatform.h"

namespace {

TEST(InputRules, TheLensMiddleGoesOnThePicturePixelUnderThePointer)
{
    struct Case {
        const char* What;
        int W, H, X, Y;
        DriverPoint Lens;
    };
    const Case cases[] = {
        {"top left corner", 960, 720, 0, 0, {-40, -40}},
        {"bottom right corner", 960, 720, 959, 719, {279, 159}},
        {"the middle", 960, 720, 480, 360, {120, 60}},
        {"the last window column of pixel 0", 960, 720, 2, 3, {-40, -40}},
        {"the first of pixel 1", 960, 720, 3, 4, {-39, -39}},
        {"in the left bar: the nearest column", 1280, 720, 10, 300, {-40, 43}},
        {"beyond the window", 1280, 720, 5000, -5, {279, -40}},
        {"an odd window", 641, 481, 100, 0, {9, -40}},
        // A canvas 641 page pixels wide at a half pixel from the page's left edge, the pointer
        // on page pixel 420: 100.5 into the canvas, picture column 50. In 1/256 of a pixel:
        {"a canvas at a fraction of a pixel, fine units", 641 * 256, 481 * 256 - 64, 201 * 128, 0, {10, -40}},
        // Floored to whole page pixels the same point is 100 into the canvas: column 49.
        {"the same point floored to page pixels", 641, 481, 100, 0, {9, -40}},
    };
    for (const Case& c : cases) {
        const DriverPoint got = LensAtPointer(LetterboxFor(c.W, c.H), c.X, c.Y);
        EXPECT_EQ(got.X, c.Lens.X) << c.What;
        EXPECT_EQ(got.Y, c.Lens.Y) << c.What;
    }
}

TEST(InputRules, ThePointerPlacedForALensPositionGivesItBack)
{
    for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 800}, std::pair{321, 241}, std::pair{641, 481}}) {
        const Letterbox b = LetterboxFor(w, h);
        for (int y = -LensHalf; y < PictureLines - LensHalf; ++y)
            for (int x = -LensHalf; x < PictureColumns - LensHalf; ++x) {
                int wx, wy;
                PointerForLens(b, x, y, wx, wy);
                const DriverPoint back = LensAtPointer(b, wx, wy);
                ASSERT_EQ(back.X, x) << w << "x" << h << " " << x << "," << y;
                ASSERT_EQ(back.Y, y) << w << "x" << h << " " << x << "," << y;
            }
    }
}

// Steps: p1 presses button bit 1, r1 releases it, q is a state request. The reads are what
// the requests read; the news what ButtonsNews says after each step.
TEST(InputRules, AQuickClickReadsAsDownOnceThenAsUp)
{
    struct Case {
        const char* What;
        const char* Steps;
        const char* Reads;
        const char* News;
    };
    const Case cases[] = {
        {"press and release together", "p1 r1 q q", "1 0", "1 1 1 0"},
        {"a button held over requests", "p1 q q r1 q", "1 1 0", "1 0 0 1 0"},
        {"two quick clicks between requests read as one", "p1 r1 p1 r1 q q", "1 0", "1 1 1 1 1 0"},
        {"two buttons, one quick", "p1 p2 r1 q r2 q q", "3 0 0", "1 1 1 1 1 0 0"},
        {"a second button during a hold", "p1 q p2 q r1 r2 q", "1 3 0", "1 0 1 0 1 1 0"},
        {"a release without a press", "r4 q", "0", "0 0"},
    };
    for (const Case& c : cases) {
        ButtonLatch latch;
        std::istringstream steps(c.Steps);
        std::string step, reads, news;
        while (steps >> step) {
            if (step == "q") {
                reads += (reads.empty() ? "" : " ") + std::to_string(ButtonsRequested(latch));
                EXPECT_EQ(ButtonsShown(latch), latch.Down) << c.What << ": after a request the buttons as they are";
            } else {
                const auto bits = static_cast<uint16_t>(std::stoi(step.substr(1)));
                if (step[0] == 'p')
                    ButtonPress(latch, bits);
                else
                    ButtonRelease(latch, bits);
            }
            news += (news.empty() ? "" : " ") + std::string(ButtonsNews(latch) ? "1" : "0");
        }
        EXPECT_EQ(reads, c.Reads) << c.What;
        EXPECT_EQ(news, c.News) << c.What;
    }
}

// Passes: n brought news, . brought nothing, w brought nothing but something waits to be
// read. The sleeps: 1 where the set sleeps after the pass.
TEST(InputRules, TheSetSleepsAfterAWholeQuietPass)
{
    struct Case {
        const char* What;
        const char* Passes;
        const char* Sleeps;
    };
    const Case cases[] = {
        {"two quiet passes", ". .", "0 1"},
        {"news starts the count again", ". n . .", "0 0 0 1"},
        {"so does the sleep", ". . . . .", "0 1 0 1 0"},
        {"no sleep while something waits, at once when it is read", ". w w .", "0 0 0 1"},
        {"news while something waits", ". w n . .", "0 0 0 0 1"},
        {"news all the time", "n n n", "0 0 0"},
    };
    for (const Case& c : cases) {
        IdlePasses idle;
        std::istringstream passes(c.Passes);
        std::string pass, sleeps;
        while (passes >> pass) {
            const bool sleep = SleepAfterPass(idle, pass == "n", pass == "w");
            sleeps += (sleeps.empty() ? "" : " ") + std::string(sleep ? "1" : "0");
        }
        EXPECT_EQ(sleeps, c.Sleeps) << c.What;
    }
}

TEST(InputRules, TheRingHasAKeyFromItsPushToItsRead)
{
    TestReset();
    EXPECT_FALSE(RingHasKey());
    ASSERT_TRUE(KeyboardPush('a', 0x1E));
    EXPECT_TRUE(RingHasKey());
    EXPECT_EQ(KeyboardReadKey(), 0x1E61);
    EXPECT_FALSE(RingHasKey());
    // Around the ring's end: fifteen keys fill it, and every one is seen until the last read.
    for (int round = 0; round < 3; ++round) {
        int pushed = 0;
        while (KeyboardPush('x', 0x2D)) ++pushed;
        EXPECT_EQ(pushed, 15);
        for (int i = 0; i < pushed; ++i) {
            EXPECT_TRUE(RingHasKey()) << round << " " << i;
            KeyboardReadKey();
        }
        EXPECT_FALSE(RingHasKey()) << round;
    }
    // The system empties the ring by setting its tail to its head.
    KeyboardPush('y', 0x15);
    uint8_t* bda = BiosDataArea();
    bda[BdaKeyboardTail] = bda[BdaKeyboardHead];
    bda[BdaKeyboardTail + 1] = bda[BdaKeyboardHead + 1];
    EXPECT_FALSE(RingHasKey());
}

constexpr int64_t Ms = 1'000'000;

// The keys in the ring now, read out.
std::string RingKeys()
{
    std::string keys;
    while (RingHasKey()) keys += static_cast<char>(KeyboardReadKey() & 0xFF);
    return keys;
}

TEST(InputRules, KeysReadTogetherReachTheRingWithTheGapsTheyCameWith)
{
    TestReset();
    KeyPacer p;
    const int64_t read = 1000 * Ms;  // a frame's worth read at once, some time after they came
    ASSERT_TRUE(PaceKey(p, '+', 0x4E, 5000, read));
    ASSERT_TRUE(PaceKey(p, 27, 0x01, 5002, read));  // Escape 2 ms after a repeat of "+"
    ASSERT_TRUE(PaceKey(p, 'a', 0x1E, 5010, read));
    EXPECT_EQ(HandOverKeys(p, read), 1);
    // The zoom takes "+" and empties the ring: the Escape, typed after, is not lost.
    EXPECT_EQ(KeyboardReadKey() & 0xFF, '+');
    FlushKeyboard();
    EXPECT_EQ(NextKeyDue(p), read + 2 * Ms);
    EXPECT_EQ(HandOverKeys(p, read + 1 * Ms), 0);
    EXPECT_EQ(HandOverKeys(p, read + 2 * Ms), 1);
    EXPECT_EQ(RingKeys(), "\x1b");
    // Handed over late, a key goes at once and the run keeps its times.
    EXPECT_EQ(HandOverKeys(p, read + 30 * Ms), 1);
    EXPECT_EQ(RingKeys(), "a");
    EXPECT_EQ(NextKeyDue(p), 0);
}

TEST(InputRules, KeysThatCameTogetherAreFlushedTogetherAsOnThePC)
{
    TestReset();
    KeyPacer p;
    // Auto-repeat that piled up while the program was busy: all had come when "+" took
    // effect, so the flush drops them, in order after it.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(PaceKey(p, '+', 0x4E, 7000, 50 * Ms));
    EXPECT_EQ(HandOverKeys(p, 50 * Ms), 4);
    EXPECT_EQ(KeyboardReadKey() & 0xFF, '+');
    FlushKeyboard();
    EXPECT_FALSE(RingHasKey());
}

TEST(InputRules, APacedKeyWaitsNoLongerThanTheHoldLimitAndKeepsItsOrder)
{
    TestReset();
    KeyPacer p;
    ASSERT_TRUE(PaceKey(p, 'a', 0x1E, 100, 0));
    // A time far ahead (a clock that jumped) is held only up to the limit after its read.
    ASSERT_TRUE(PaceKey(p, 'b', 0x30, 100 + 60'000, 10 * Ms));
    ASSERT_TRUE(PaceKeyNow(p, 27, 0x01, 10 * Ms));  // the window closed: after the others
    EXPECT_EQ(HandOverKeys(p, 0), 1);
    EXPECT_EQ(NextKeyDue(p), 10 * Ms + KeyHoldMaxNs);
    EXPECT_EQ(HandOverKeys(p, 10 * Ms + KeyHoldMaxNs), 2);
    EXPECT_EQ(RingKeys(), "ab\x1b");
    // A time behind the run's start (a wrapped or other clock) goes at once.
    ASSERT_TRUE(PaceKey(p, 'c', 0x2E, 10, 400 * Ms));
    ASSERT_TRUE(PaceKey(p, 'd', 0x20, 5, 400 * Ms));
    EXPECT_EQ(HandOverKeys(p, 400 * Ms), 2);
    EXPECT_EQ(RingKeys(), "cd");
}

TEST(InputRules, PacedKeysWaitForRoomInTheRing)
{
    TestReset();
    KeyPacer p;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(PaceKey(p, static_cast<uint8_t>('a' + i), 0x1E, 0, 0));
    EXPECT_EQ(HandOverKeys(p, 0), 15);  // a full ring, as a typist's keys wait for it
    EXPECT_EQ(RingKeys(), "abcdefghijklmno");
    EXPECT_EQ(HandOverKeys(p, 0), 5);
    EXPECT_EQ(RingKeys(), "pqrst");
    for (int i = 0; i < PacedKeysMax; ++i) ASSERT_TRUE(PaceKey(p, 'x', 0x2D, 0, 0));
    EXPECT_FALSE(PaceKey(p, 'y', 0x15, 0, 0));
}

}  // namespace
