// DOS and run-time services: program start and end, standard output, heap and run-time errors.
#include "platform/Dos.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "platform/Devices.h"
#include "platform/DosInternal.h"
#include "platform/PcModel.h"
#include "platform/RunTime.h"

extern "C" {
// The linker marks where the module state section begins and ends.
extern char __start_pcxlens_state[] __attribute__((weak));
extern char __stop_pcxlens_state[] __attribute__((weak));
}

namespace {
ShortString Argument;
std::string ArgumentBytes;
std::map<uint8_t*, uint16_t> HeapBlocks;
int64_t HeapInUse;
}  // namespace

void ClearModuleState()
{
    if (__start_pcxlens_state != nullptr && __stop_pcxlens_state != nullptr)
        std::memset(__start_pcxlens_state, 0, static_cast<std::size_t>(__stop_pcxlens_state - __start_pcxlens_state));
}

void ResetDosState()
{
    Argument = ShortString{};
    ArgumentBytes.clear();
    for (auto& b : HeapBlocks) delete[] b.first;
    HeapBlocks.clear();
    HeapInUse = 0;
}

ShortString FirstArgument() { return Argument; }

void SetFirstArgument(const ShortString& cp850, const std::string& hostBytes)
{
    Argument = cp850;
    ArgumentBytes = hostBytes;
}

const std::string& FirstArgumentHostBytes() { return ArgumentBytes; }

void RunProgram()
{
    ClearModuleState();
    ProgramMain();
    ProgramEnd(0);
}

void ProgramEnd(uint8_t exitCode)
{
    CloseAllFiles();
    DevEndProgram(exitCode);
}

void BreakRequested() { ProgramEnd(255); }

namespace {
void WriteOut(const uint8_t* bytes, std::size_t n, const void* place)
{
    if (!DevWriteStdout(bytes, n)) RunTimeErrorAt(160, place);
}
}  // namespace

[[gnu::noinline]] void StdoutWrite(const ShortString& text)
{
    WriteOut(text.Ch, text.Len, __builtin_return_address(0));
}

[[gnu::noinline]] void StdoutWriteInt(int32_t value)
{
    ShortString s = IntStr(value);
    WriteOut(s.Ch, s.Len, __builtin_return_address(0));
}

[[gnu::noinline]] void StdoutWriteLn()
{
    static const uint8_t crlf[2] = {'\r', '\n'};
    WriteOut(crlf, 2, __builtin_return_address(0));
}

// Heap.

int32_t HeapFreeBytes()
{
    int64_t f = DevFreeMemory() - HeapInUse;
    if (f < 0) return 0;
    if (f > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(f);
}

[[gnu::noinline]] uint8_t* HeapAllocate(uint16_t size)
{
    if (size == 0) return nullptr;
    const void* place = __builtin_return_address(0);
    if (size > HeapFreeBytes()) RunTimeErrorAt(203, place);
    // The host's own count may be more than it can give: a block it cannot have is the
    // same error.
    uint8_t* block = new (std::nothrow) uint8_t[size];
    if (block == nullptr) RunTimeErrorAt(203, place);
    try {
        HeapBlocks[block] = size;
    } catch (const std::bad_alloc&) {
        delete[] block;
        RunTimeErrorAt(203, place);
    }
    HeapInUse += size;
    return block;
}

[[gnu::noinline]] void HeapRelease(uint8_t* block, uint16_t size)
{
    if (size == 0) return;
    auto it = HeapBlocks.find(block);
    if (it == HeapBlocks.end() || it->second != size) RunTimeErrorAt(204, __builtin_return_address(0));
    HeapInUse -= size;
    HeapBlocks.erase(it);
    delete[] block;
}

// Run-time errors.

void RunTimeErrorAt(uint8_t n, const void* place)
{
    // The place is the call in the program that failed, as its offset in the program's
    // image: high and low 16 bits stand where the PC shows segment and offset.
    uintptr_t offset = reinterpret_cast<uintptr_t>(place);
    Dl_info info;
    if (dladdr(place, &info) != 0 && info.dli_fbase != nullptr) offset -= reinterpret_cast<uintptr_t>(info.dli_fbase);
    char text[48];
    std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\r\n", static_cast<unsigned>(n),
                  static_cast<unsigned>((offset >> 16) & 0xFFFF), static_cast<unsigned>(offset & 0xFFFF));
    DevWriteStdout(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
    ProgramEnd(n);
}

[[gnu::noinline]] void RunTimeError(uint8_t n) { RunTimeErrorAt(n, __builtin_return_address(0)); }
