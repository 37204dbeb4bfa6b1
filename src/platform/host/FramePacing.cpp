#include "platform/host/FramePacing.h"

int64_t RefreshPeriodNs(int refreshHz)
{
    if (refreshHz <= 0) refreshHz = DefaultRefreshHz;
    return 1000000000LL / refreshHz;
}

PaceDecision PaceFrame(int64_t now, int64_t lastPresent, int64_t period, bool changed)
{
    if (!changed) return {false, false, 0};
    // A clock that went back (or a first frame) has no period to wait for.
    if (lastPresent == NeverPresented || now < lastPresent || now - lastPresent >= period) return {true, false, 0};
    return {false, true, lastPresent + period};
}
