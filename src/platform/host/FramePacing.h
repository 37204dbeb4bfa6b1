#pragma once
// When a changed frame goes to the window: at once if the last one is at least a refresh
// period old, else when that period has passed, with whatever is newest by then. A display
// shows no more frames than its refresh rate, so drawing more only costs. No SDL here.
#include <climits>
#include <cstdint>

constexpr int DefaultRefreshHz = 60;  // for displays that do not say
constexpr int64_t NeverPresented = INT64_MIN;

// One refresh period in nanoseconds, for the rate a display mode gives (0 or less: unknown).
int64_t RefreshPeriodNs(int refreshHz);

struct PaceDecision {
    bool PresentNow;
    bool Pending;       // a frame waits for its time
    int64_t PresentAt;  // when it is due, if pending
};

// Times in nanoseconds of one steady clock.
PaceDecision PaceFrame(int64_t now, int64_t lastPresent, int64_t period, bool changed);
