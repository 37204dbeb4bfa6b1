// DOS file calls on POSIX files: names from code page 850, errors onto DOS codes.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/Dos.h"
#include "platform/DosInternal.h"
#include "platform/PcModel.h"

namespace {

constexpr int MaxFiles = 16;  // DOS's handle table, less the five standard handles
int Handles[MaxFiles];        // host descriptor + 1; 0 is a free slot
uint8_t Pending;
uint8_t OpenMode;
// The host name each record was given: the record itself keeps 79 characters of it.
std::map<const FileVar*, std::string> AssignedNames;
std::string OpenedName;  // the host name of the file opened last

// Case folding of the letters DOS upper-cases: ASCII and the Latin-1 letters.
char32_t Fold(char32_t c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}

// A host name as characters to compare; a malformed byte stands for itself outside Unicode,
// so it matches only the same byte.
std::u32string Decode(const std::string& s)
{
    std::u32string out;
    const auto* b = reinterpret_cast<const uint8_t*>(s.data());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char d = DecodeUtf8(b + i, s.size() - i);
        if (d.What == Utf8Char::Valid) {
            out += Fold(d.Code);
        } else {
            for (std::size_t k = 0; k < d.Used; ++k) out += static_cast<char32_t>(0x110000 + b[i + k]);
        }
        i += d.Used;
    }
    return out;
}

// The host name of a DOS name: "\\" separates like "/". A name that begins with the
// program's argument takes the argument's own bytes and the rest of the whole name, however
// long; only a name that fills its string may have lost its end, unless it is the argument
// alone, and gets no host name, so that no other file opens in its place. Any other name is
// the record's 79 characters, as DOS keeps them.
bool HostName(const ShortString& name, std::string& out)
{
    ShortString arg = FirstArgument();
    const std::string& argBytes = FirstArgumentHostBytes();
    if (arg.Len > 0 && !argBytes.empty() && name.Len >= arg.Len && std::memcmp(name.Ch, arg.Ch, arg.Len) == 0) {
        if (name.Len == 255 && arg.Len < 255) return false;
        out = argBytes + Cp850ToUtf8(name.Ch + arg.Len, static_cast<std::size_t>(name.Len - arg.Len));
    } else {
        out = Cp850ToUtf8(name.Ch, name.Len < 79 ? name.Len : 79);
    }
    for (char& c : out)
        if (c == '\\') c = '/';
    return true;
}

// Opens a name as given, or else the one entry of its directory that matches it without
// regard to case, as DOS matches names.
int OpenHost(const std::string& path, std::string& opened, int& err)
{
    opened = path;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) {
        err = errno;
        return fd;
    }
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        err = errno == ENOENT || errno == ENOTDIR ? ENOTDIR : errno;
        return -1;
    }
    std::u32string want = Decode(leaf);
    std::vector<std::string> found;
    while (dirent* e = readdir(d))
        if (Decode(e->d_name) == want) found.push_back(e->d_name);
    closedir(d);
    if (found.size() != 1) {
        err = ENOENT;
        return -1;
    }
    opened = slash == std::string::npos ? found[0] : path.substr(0, slash + 1) + found[0];
    fd = open(opened.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    err = errno;
    return fd;
}

int Descriptor(FileVar& f, const void* place)
{
    if (f.Handle < 1 || f.Handle > MaxFiles || Handles[f.Handle - 1] == 0) RunTimeErrorAt(103, place);
    return Handles[f.Handle - 1] - 1;
}

}  // namespace

uint8_t DosErrorFromErrno(int err)
{
    switch (err) {
        case 0:
            return 0;
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
        case EWOULDBLOCK:
            return 5;
        case EBADF:
            return 6;
        case ENOMEM:
            return 8;
        case ENXIO:
        case ENODEV:
            return 152;
        case EIO:
            return 161;
        default:
            return 162;
    }
}

void ResetFiles()
{
    CloseAllFiles();
    Pending = 0;
    OpenMode = 0;
    AssignedNames.clear();
    OpenedName.clear();
}

const std::string& LastOpenedHostName() { return OpenedName; }

void CloseAllFiles()
{
    for (int& h : Handles) {
        if (h != 0) close(h - 1);
        h = 0;
    }
}

void FileAssign(FileVar& f, const ShortString& name)
{
    f.Handle = 0;
    f.NameLen = name.Len < 79 ? name.Len : 79;
    std::memcpy(f.Name, name.Ch, f.NameLen);
    std::string host;
    if (!HostName(name, host)) host.clear();
    AssignedNames[&f] = std::move(host);
}

void FileSetOpenMode(uint8_t mode) { OpenMode = mode; }

void FileOpenExisting(FileVar& f)
{
    if (OpenMode != 0) {
        Pending = 5;  // this host opens files for reading only
        return;
    }
    int slot = 0;
    while (slot < MaxFiles && Handles[slot] != 0) ++slot;
    if (slot == MaxFiles) {
        Pending = 4;
        return;
    }
    // Only what FileAssign gave this record: its 79 characters alone could name another file.
    auto assigned = AssignedNames.find(&f);
    const bool named = f.NameLen > 0 && assigned != AssignedNames.end() && !assigned->second.empty();
    std::string opened;
    int err = 0;
    int fd = named ? OpenHost(assigned->second, opened, err) : (err = f.NameLen > 0 ? ENAMETOOLONG : ENOENT, -1);
    if (fd < 0) {
        Pending = DosErrorFromErrno(err);
        return;
    }
    // Only plain files: a directory, a device or a FIFO would never give a picture, and
    // reading some of them could wait for ever.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Pending = 5;
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    OpenedName = opened;
    Handles[slot] = fd + 1;
    f.Handle = slot + 1;
}

uint8_t FileFetchError()
{
    uint8_t code = Pending;
    Pending = 0;
    return code;
}

[[gnu::noinline]] void FileRead(FileVar& f, uint8_t* buffer, uint16_t count)
{
    const void* place = __builtin_return_address(0);
    int fd = Descriptor(f, place);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = read(fd, buffer + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) RunTimeErrorAt(DosErrorFromErrno(errno) == 162 ? 161 : DosErrorFromErrno(errno), place);
        if (got == 0) RunTimeErrorAt(100, place);
        done += static_cast<std::size_t>(got);
    }
}

[[gnu::noinline]] int32_t FileLength(FileVar& f)
{
    const void* place = __builtin_return_address(0);
    struct stat st {};
    if (fstat(Descriptor(f, place), &st) != 0) RunTimeErrorAt(DosErrorFromErrno(errno), place);
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

[[gnu::noinline]] int32_t FilePosition(FileVar& f)
{
    const void* place = __builtin_return_address(0);
    off_t p = lseek(Descriptor(f, place), 0, SEEK_CUR);
    if (p < 0) RunTimeErrorAt(DosErrorFromErrno(errno), place);
    return p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
}

[[gnu::noinline]] void FileClose(FileVar& f)
{
    const void* place = __builtin_return_address(0);
    int fd = Descriptor(f, place);
    Handles[f.Handle - 1] = 0;
    f.Handle = 0;
    close(fd);
}
