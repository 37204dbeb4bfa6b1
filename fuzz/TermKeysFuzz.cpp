// Any bytes from the terminal, as any program may write them there: the decoder takes every
// keystroke in bounded steps, and how the bytes arrive does not change the keys.
//
// The bytes are decoded twice: all at once, as from a pipe, and one more byte at a time, as
// a terminal delivers them. A decision taken before a sequence is whole would be taken
// again when more bytes are there, so both ways give the same keys.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/host/TermKeys.h"

namespace {

struct Key {
    TermInput::Kind What;
    uint8_t Used, Character, Scan;
    bool operator==(const Key&) const = default;
};

// A decoded step within the bounds of its bytes: something used unless more is awaited,
// and more is awaited only while it may still come.
Key Checked(const TermInput& in, size_t n, bool timedOut)
{
    if (in.What == TermInput::Incomplete ? in.Used != 0 || timedOut : in.Used == 0 || in.Used > n)
        Finding("a step outside its bytes, or waiting for more when no more can come");
    if (in.What != TermInput::Keystroke) return {in.What, in.Used, 0, 0};
    return {in.What, in.Used, in.Key.Character, in.Key.Scan};
}

std::vector<Key> AllAtOnce(const uint8_t* data, size_t size)
{
    std::vector<Key> keys;
    for (size_t at = 0; at < size;) {
        const Key k = Checked(DecodeTermInput(data + at, size - at, true), size - at, true);
        keys.push_back(k);
        at += k.Used;
    }
    return keys;
}

// Bytes arrive one by one; what waits for more is decoded again when the next one is there,
// and what still waits at the end is taken when the wait is over.
std::vector<Key> ByteByByte(const uint8_t* data, size_t size)
{
    std::vector<Key> keys;
    size_t at = 0;
    for (size_t have = 1; have <= size; ++have) {
        while (at < have) {
            const Key k = Checked(DecodeTermInput(data + at, have - at, false), have - at, false);
            if (k.What == TermInput::Incomplete) break;
            keys.push_back(k);
            at += k.Used;
        }
    }
    for (; at < size;) {
        const Key k = Checked(DecodeTermInput(data + at, size - at, true), size - at, true);
        keys.push_back(k);
        at += k.Used;
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (AllAtOnce(data, size) != ByteByByte(data, size)) Finding("other keys when the bytes arrive one by one");
    return 0;
}
