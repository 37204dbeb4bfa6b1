// When a changed frame goes to the window.
#include "platform/host/FramePacing.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Tests the frame pacing as plain arithmetic on nanosecond times, with no window or real clock.
// PaceFrame gets the current time, the last present, the period and whether anything changed, and
// answers with present now, wait until a given time, or nothing to do. A table covers single
// decisions; a simulated second of pointer movement then feeds each answer into the next call.
constexpr int64_t Ms = 1000000;
constexpr int64_t Period = 16666666;  // 60 Hz

TEST(FramePacing, RefreshPeriodComesFromTheModeOrSixtyHertz)
{
    struct Case {
        int Hz;
        int64_t Period;
    };
    // The division drops the fraction: 1000000000 / 144 gives 6944444. Zero and negative rates
    // fall back to 60 Hz.
    const Case cases[] = {{60, 16666666}, {144, 6944444}, {1, 1000000000}, {0, 16666666}, {-5, 16666666}};
    for (const Case& c : cases) EXPECT_EQ(RefreshPeriodNs(c.Hz), c.Period) << c.Hz;
}

TEST(FramePacing, AChangedFrameGoesAtOnceOnlyAfterAWholePeriod)
{
    struct Case {
        const char* What;
        int64_t Now, Last;
        bool Changed;
        bool PresentNow, Pending;
        int64_t At;
    };
    // The limit is inclusive: a full period after the last present goes out at once, one
    // nanosecond less waits. A clock behind the last present shows the frame at once instead of
    // holding it back.
    const Case cases[] = {
        {"nothing changed", 100 * Ms, 99 * Ms, false, false, false, 0},
        {"nothing changed after a long pause", 900 * Ms, 0, false, false, false, 0},
        {"first frame of the window", 5 * Ms, NeverPresented, true, true, false, 0},
        {"after a pause", 1000 * Ms, 100 * Ms, true, true, false, 0},
        {"exactly one period later", 100 * Ms + Period, 100 * Ms, true, true, false, 0},
        {"one nanosecond short", 100 * Ms + Period - 1, 100 * Ms, true, false, true, 100 * Ms + Period},
        {"just after a present", 100 * Ms, 100 * Ms, true, false, true, 100 * Ms + Period},
        {"clock went back", 50 * Ms, 100 * Ms, true, true, false, 0},
    };
    for (const Case& c : cases) {
        const PaceDecision d = PaceFrame(c.Now, c.Last, Period, c.Changed);
        EXPECT_EQ(d.PresentNow, c.PresentNow) << c.What;
        EXPECT_EQ(d.Pending, c.Pending) << c.What;
        // The time has a meaning only while a frame is pending.
        if (c.Pending) {
            EXPECT_EQ(d.PresentAt, c.At) << c.What;
        }
    }
}

// A pointer moving at 1000 Hz for a second, then still, then one more move, driven as the
// window drives the decision: a pending frame is shown when its sleep ends.
TEST(FramePacing, AFastPointerCostsNoMoreThanTheDisplayShowsAndNoFrameIsLost)
{
    int64_t last = NeverPresented, due = 0;
    bool pending = false;
    int presents = 0, shownFrame = -1, frame = 0;
    int64_t changedAt = 0, worstDelay = 0;
    auto present = [&](int64_t now) {
        last = now;
        ++presents;
        shownFrame = frame;
        worstDelay = std::max(worstDelay, now - changedAt);
        pending = false;
    };
    auto change = [&](int64_t now) {
        // Later changes join the waiting frame, so the delay is measured from the oldest change
        // not yet shown.
        if (!pending) changedAt = now;
        ++frame;
        const PaceDecision d = PaceFrame(now, last, Period, true);
        if (d.PresentNow) present(now);
        pending = d.Pending;
        // While a frame waits, the last present stays the same, so further changes do not push the
        // due time back.
        due = d.PresentAt;
    };
    auto waitUntil = [&](int64_t next) {
        // The sleep ends at the due time when a frame waits, else the next event wakes.
        while (pending && due <= next) {
            // Asking again at the due time must give a present, or the waiting frame would be
            // stuck. present clears pending, which ends the loop.
            const PaceDecision d = PaceFrame(due, last, Period, true);
            ASSERT_TRUE(d.PresentNow);
            present(due);
        }
    };
    // The move at 1 ms is shown at once; the one at 2 ms waits until 17.666666 ms, and the moves
    // up to 17 ms join it.
    for (int64_t t = Ms; t <= 1000 * Ms; t += Ms) {
        waitUntil(t);
        change(t);
    }
    // No event follows the last move, so only the sleep's end can show it.
    waitUntil(5000 * Ms);
    EXPECT_FALSE(pending);
    EXPECT_EQ(shownFrame, frame) << "the last move is shown";
    // One present at 1 ms and one per period after it, the last just past 1001 ms, make 61 for
    // 1000 moves.
    EXPECT_LE(presents, 61);
    EXPECT_GE(presents, 59);
    EXPECT_LE(worstDelay, Period);

    const int before = presents;
    change(5000 * Ms);
    EXPECT_EQ(presents, before + 1) << "the first move after a pause is shown at once";
    EXPECT_FALSE(pending);
}

}  // namespace
