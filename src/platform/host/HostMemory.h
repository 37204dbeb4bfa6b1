#pragma once
// Free memory as the process can really have it: the machine's available memory, and the
// limits that bind this process (its address space and data size, its control group).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "MemAvailable:" of /proc/meminfo, in bytes; -1 without one.
int64_t MemAvailableFrom(std::string_view meminfo);
// A "Name:  123 kB" line of /proc/self/status, in bytes; -1 without one.
int64_t StatusFieldFrom(std::string_view status, std::string_view name);
// A control group's limit file (memory.max, memory.limit_in_bytes) or usage file: the
// number of bytes, or -1 for "max" or for text that is no number.
int64_t CgroupNumberFrom(std::string_view text);
// The folders, from the process's own up to the top, whose memory limits bind a process
// with this /proc/self/cgroup, under the cgroup file systems' usual places.
std::vector<std::string> CgroupMemoryFolders(std::string_view procSelfCgroup);

// What binds the process, in bytes; -1 where nothing does.
struct MemoryLimits {
    int64_t Available = -1;     // the machine's available memory
    int64_t AddressLimit = -1;  // RLIMIT_AS, and the address space in use
    int64_t AddressUsed = 0;
    int64_t DataLimit = -1;  // RLIMIT_DATA, and the data in use
    int64_t DataUsed = 0;
    int64_t CgroupRoom = -1;  // the least room left under a control group's limit
};
// The memory the program may still take: the least room under every limit, less what the
// host itself still needs once the program has asked (the window, its event thread).
int64_t FreeMemoryFrom(const MemoryLimits& m);
constexpr int64_t HostReserve = 8 * 1024 * 1024;

// The figure for this process, measured at the first call and then kept: the program's own
// heap blocks are counted by the PC model, and reading the system's files for every question
// would cost more than the question is worth.
int64_t HostFreeMemory();
