// Free memory from /proc, the resource limits and the control group files.
#include "platform/host/HostMemory.h"

#include <unistd.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

// The number at the start of text after blanks, or -1.
int64_t LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    int64_t n = 0;
    // Stopping while n still has room for a further digit keeps the multiplication from
    // overflowing, which would be undefined for a signed type.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (n > (INT64_MAX - 9) / 10) return INT64_MAX;  // "unlimited" as a v1 file writes it
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// The value of a "Name: 123 kB" line, in bytes.
int64_t KbField(std::string_view text, std::string_view name)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // The colon must follow the name directly, so a longer field name that merely begins the
        // same way does not match; the size test keeps that index inside the line.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            int64_t kb = LeadingNumber(line.substr(name.size() + 1));
            // Checked before multiplying, so the result cannot overflow: 2048 kB gives 2097152,
            // while a missing or oversized number gives -1.
            return kb < 0 || kb > INT64_MAX / 1024 ? -1 : kb * 1024;
        }
        at = end + 1;
    }
    return -1;
}

// A file that cannot be opened gives the same empty text as an empty one. Reading goes on to the
// end or until 65536 bytes are held, without asking for a size first.
std::string ReadSmallFile(const std::string& path)
{
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "re")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < 65536) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

int64_t ReadNumber(const std::string& path)
{
    std::string text = ReadSmallFile(path);
    return text.empty() ? -1 : CgroupNumberFrom(text);
}

// A folder and each of its parents up to the top, under a mount point.
void AddWithParents(std::vector<std::string>& out, const std::string& mount, std::string_view path)
{
    // Climbing with ".." would lead out of the mount point, so such a path adds no folders.
    if (path.find("..") != std::string_view::npos) return;
    std::string p(path);
    while (!p.empty() && p.back() == '/') p.pop_back();
    // "/a/b" adds the mount with "/a/b", then with "/a", then the mount alone. The root "/" was
    // trimmed to nothing above and adds just the mount.
    for (;;) {
        out.push_back(mount + p);
        if (p.empty()) return;
        std::size_t slash = p.rfind('/');
        p.resize(slash == std::string::npos ? 0 : slash);
    }
}

// A negative value means no figure on either side, so the first real candidate replaces it; 0 is a
// real one and wins over anything larger.
void Least(int64_t& figure, int64_t candidate)
{
    if (candidate >= 0 && (figure < 0 || candidate < figure)) figure = candidate;
}

int64_t Limit(int resource)
{
    struct rlimit r {};
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return -1;
    return r.rlim_cur > static_cast<rlim_t>(INT64_MAX) ? -1 : static_cast<int64_t>(r.rlim_cur);
}

int64_t Measure()
{
    MemoryLimits m;
    m.Available = MemAvailableFrom(ReadSmallFile("/proc/meminfo"));
    // Free physical pages stand in when meminfo gives no figure. If sysconf fails too, Available
    // stays -1 and the limits alone decide.
    if (m.Available < 0) {
        long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0) m.Available = static_cast<int64_t>(pages) * size;
    }
    m.AddressLimit = Limit(RLIMIT_AS);
    m.DataLimit = Limit(RLIMIT_DATA);
    // The usage figures matter only against a limit, so the status file is not read without one.
    if (m.AddressLimit >= 0 || m.DataLimit >= 0) {
        std::string status = ReadSmallFile("/proc/self/status");
        m.AddressUsed = StatusFieldFrom(status, "VmSize");
        m.DataUsed = StatusFieldFrom(status, "VmData");
        // Without the figures in use the limit itself is all that can be said.
        if (m.AddressUsed < 0) m.AddressUsed = 0;
        if (m.DataUsed < 0) m.DataUsed = 0;
    }
    std::string cgroup = ReadSmallFile("/proc/self/cgroup");
    // A parent's limit binds its children too, so the tightest room at any level is kept, not just
    // that of the process's own folder.
    for (const std::string& folder : CgroupMemoryFolders(cgroup)) {
        // cgroup v2 names its files memory.max and memory.current, v1 the other two.
        int64_t limit = ReadNumber(folder + "/memory.max"), used = -1;
        if (limit >= 0)
            used = ReadNumber(folder + "/memory.current");
        else if ((limit = ReadNumber(folder + "/memory.limit_in_bytes")) >= 0)
            used = ReadNumber(folder + "/memory.usage_in_bytes");
        if (limit < 0 || limit == INT64_MAX) continue;
        // With a limit of 100 MiB, 70 in use leaves 30 and 120 in use leaves 0; unknown usage
        // counts as none, leaving the whole limit.
        Least(m.CgroupRoom, used < 0 ? limit : (limit > used ? limit - used : 0));
    }
    return FreeMemoryFrom(m);
}

}  // namespace

int64_t MemAvailableFrom(std::string_view meminfo) { return KbField(meminfo, "MemAvailable"); }

int64_t StatusFieldFrom(std::string_view status, std::string_view name) { return KbField(status, name); }

int64_t CgroupNumberFrom(std::string_view text)
{
    int64_t n = LeadingNumber(text);
    if (n < 0) return -1;
    std::size_t i = text.find_first_not_of(" \t0123456789");
    // The number must be alone on its line: "4096" with or without a newline passes, "4096 kB"
    // gives -1.
    if (i != std::string_view::npos && text[i] != '\n') return -1;
    return n;
}

std::vector<std::string> CgroupMemoryFolders(std::string_view procSelfCgroup)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < procSelfCgroup.size()) {
        std::size_t end = procSelfCgroup.find('\n', at);
        if (end == std::string_view::npos) end = procSelfCgroup.size();
        std::string_view line = procSelfCgroup.substr(at, end - at);
        // Moved on before the line is examined, so each continue below goes to the next line
        // instead of repeating this one.
        at = end + 1;
        // hierarchy-id:controllers:path; v2 has the id 0 and no controllers.
        std::size_t c1 = line.find(':');
        std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
        if (c2 == std::string_view::npos) continue;
        std::string_view id = line.substr(0, c1), controllers = line.substr(c1 + 1, c2 - c1 - 1);
        std::string_view path = line.substr(c2 + 1);
        if (path.empty() || path[0] != '/') continue;
        // "0::/a" lands here with an empty controller list and looks under the unified mount; a v1
        // line must name memory among its controllers.
        if (id == "0" && controllers.empty()) {
            AddWithParents(out, "/sys/fs/cgroup", path);
            continue;
        }
        // "cpu,memory" is compared as "cpu" from 0, then "memory" from 4. Whole names are
        // compared, and after the last one from passes the size, which ends the loop.
        for (std::size_t from = 0; from <= controllers.size();) {
            std::size_t comma = controllers.find(',', from);
            if (comma == std::string_view::npos) comma = controllers.size();
            if (controllers.substr(from, comma - from) == "memory") {
                AddWithParents(out, "/sys/fs/cgroup/memory", path);
                break;
            }
            from = comma + 1;
        }
    }
    return out;
}

// With 500 MiB available and an address limit of 300 MiB of which 100 are used, the least room is
// 200 MiB, and 192 remain after the reserve. The result is never negative.
int64_t FreeMemoryFrom(const MemoryLimits& m)
{
    int64_t figure = m.Available;
    auto room = [](int64_t limit, int64_t used) { return limit > used ? limit - used : 0; };
    if (m.AddressLimit >= 0) Least(figure, room(m.AddressLimit, m.AddressUsed));
    if (m.DataLimit >= 0) Least(figure, room(m.DataLimit, m.DataUsed));
    Least(figure, m.CgroupRoom);
    if (figure < 0) return 0;
    return figure > HostReserve ? figure - HostReserve : 0;
}

int64_t HostFreeMemory()
{
    // Since a measured figure is 0 or more, -1 can mark "not measured yet", and even a result of 0
    // is kept.
    static int64_t figure = -1;
    if (figure < 0) figure = Measure();
    return figure;
}
