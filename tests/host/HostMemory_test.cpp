// The free-memory figure: the system files as text, the limits, and the least room of all.
#include "platform/host/HostMemory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the free-memory figure with literal text and numbers in place of the machine's own files.
// The parsers take the contents of meminfo, a process status file and control group files as
// strings and give bytes, with -1 when no usable figure is found. The last test hands such figures
// over in a MemoryLimits, and FreeMemoryFrom takes the smallest room among them, less HostReserve
// and not below 0.
constexpr int64_t KB = 1024, MB = 1024 * 1024;

TEST(HostMemory, FieldsOfMeminfoAndStatus)
{
    const char* meminfo =
        "MemTotal:       16314608 kB\nMemFree:         1204476 kB\nMemAvailable:    9876543 kB\n"
        "Buffers:          245676 kB\n";
    // The files count in units of 1024 bytes, so 9876543 kB is 10113580032 bytes, which needs the
    // 64-bit type of KB.
    EXPECT_EQ(MemAvailableFrom(meminfo), 9876543 * KB);
    EXPECT_EQ(MemAvailableFrom("MemTotal: 1 kB\nMemFree: 2 kB\n"), -1);  // older kernels
    EXPECT_EQ(MemAvailableFrom(""), -1);
    EXPECT_EQ(MemAvailableFrom("MemAvailable:"), -1);
    // The name must match right up to the colon; a longer name with the same beginning is another
    // field.
    EXPECT_EQ(MemAvailableFrom("MemAvailableX: 5 kB\n"), -1);

    const char* status = "Name:\tpcxlens\nVmPeak:\t   40000 kB\nVmSize:\t   31744 kB\nVmData:\t    2048 kB\n";
    EXPECT_EQ(StatusFieldFrom(status, "VmSize"), 31744 * KB);
    EXPECT_EQ(StatusFieldFrom(status, "VmData"), 2048 * KB);
    EXPECT_EQ(StatusFieldFrom(status, "VmRSS"), -1);
}

TEST(HostMemory, ControlGroupNumbers)
{
    struct Case {
        const char* Text;
        int64_t Bytes;
    };
    // "max" means no limit and gives -1, whereas 0 is a real limit and stays 0. Trailing letters
    // spoil the whole number, so "12abc" is not read as 12, and a number too large for 64 bits
    // stops at INT64_MAX instead of wrapping.
    const Case cases[] = {
        {"max\n", -1}, {"536870912\n", 536870912},
        {"0\n", 0},    {"12", 12},
        {"", -1},      {"12abc\n", -1},
        {"-5\n", -1},  {"99999999999999999999999\n", INT64_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(CgroupNumberFrom(c.Text), c.Bytes) << c.Text;
}

TEST(HostMemory, ControlGroupFolders)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* Cgroup;
        V Folders;
    };
    // Folders run from the process's own group up to the root, since a limit on a parent group
    // binds its children too. In the numbered lines the controller must match a whole entry of the
    // comma list: "cpu,memory" counts, "memoryx" does not.
    const Case cases[] = {
        {"0::/user.slice/user-1000.slice/session-2.scope\n",
         V{"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope", "/sys/fs/cgroup/user.slice/user-1000.slice",
           "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"}},
        {"0::/\n", V{"/sys/fs/cgroup"}},  // a container's own namespace
        {"12:pids:/docker/abc\n11:cpu,memory:/docker/abc\n1:name=systemd:/docker/abc\n",
         V{"/sys/fs/cgroup/memory/docker/abc", "/sys/fs/cgroup/memory/docker", "/sys/fs/cgroup/memory"}},
        {"4:memory:/\n", V{"/sys/fs/cgroup/memory"}},
        {"3:memoryx:/a\n2:cpu:/b\n", V{}},
        {"0::/../../etc\n", V{}},  // never outside the cgroup file system
        {"garbage\n0:\n::\n", V{}},
        {"", V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(CgroupMemoryFolders(c.Cgroup), c.Folders) << c.Cgroup;
}

TEST(HostMemory, TheLeastRoomLessTheHostsOwnNeeds)
{
    struct Case {
        const char* What;
        MemoryLimits Limits;
        int64_t Figure;
    };
    // For the limits, the available figure and the group's room, -1 means not known or not
    // limited.
    auto limits = [](int64_t available, int64_t as, int64_t asUsed, int64_t data, int64_t dataUsed, int64_t cg) {
        MemoryLimits m;
        m.Available = available;
        m.AddressLimit = as;
        m.AddressUsed = asUsed;
        m.DataLimit = data;
        m.DataUsed = dataUsed;
        m.CgroupRoom = cg;
        return m;
    };
    // In the "data size" row the address space leaves 200 - 30 = 170 MB and the data limit 50 - 10
    // = 40 MB, so 40 MB is the least. With nothing known the figure is 0, not unlimited.
    const Case cases[] = {
        {"no limit", limits(8000 * MB, -1, 0, -1, 0, -1), 8000 * MB - HostReserve},
        {"address space", limits(8000 * MB, 60 * MB, 30 * MB, -1, 0, -1), 30 * MB - HostReserve},
        {"address space nearly used", limits(8000 * MB, 35 * MB, 30 * MB, -1, 0, -1), 0},
        {"address space over", limits(8000 * MB, 20 * MB, 30 * MB, -1, 0, -1), 0},
        {"data size", limits(8000 * MB, 200 * MB, 30 * MB, 50 * MB, 10 * MB, -1), 40 * MB - HostReserve},
        {"control group", limits(8000 * MB, -1, 0, -1, 0, 100 * MB), 100 * MB - HostReserve},
        {"machine tighter than the limits", limits(20 * MB, 200 * MB, 30 * MB, -1, 0, 100 * MB), 20 * MB - HostReserve},
        {"nothing known", limits(-1, -1, 0, -1, 0, -1), 0},
        {"a limit alone", limits(-1, 100 * MB, 0, -1, 0, -1), 100 * MB - HostReserve},
    };
    for (const Case& c : cases) EXPECT_EQ(FreeMemoryFrom(c.Limits), c.Figure) << c.What;
}

}  // namespace
