// The hint's command for a refused picture.
#include "platform/host/ConvertHint.h"

#include <unistd.h>

#include <sys/stat.h>

#include "platform/host/ShellWord.h"

namespace {

const char Converter[] = "pcxlens-convert";

bool Runnable(const std::string& file)
{
    struct stat st;
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

// The folder part of a path: "" for a name without one, "/" for one at the root.
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Joined(const std::string& folder, const char* name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool OnPath(const char* path)
{
    if (path == nullptr) return false;
    const std::string list = path;
    for (std::size_t at = 0;;) {
        const std::size_t colon = list.find(':', at);
        const std::string folder = list.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        // An empty entry is the current folder, as the shell reads it.
        if (Runnable(Joined(folder.empty() ? "." : folder, Converter))) return true;
        if (colon == std::string::npos) return false;
        at = colon + 1;
    }
}

// A path below cwd from there, with a "/" in it, so that the shell runs that very file.
std::string FromCwd(const std::string& file, const std::string& cwd)
{
    if (cwd.empty() || cwd == "/" || file.compare(0, cwd.size(), cwd) != 0 || file[cwd.size()] != '/') return file;
    const std::string below = file.substr(cwd.size() + 1);
    return below.find('/') == std::string::npos ? "./" + below : below;
}

// A relative name that begins with "-" would read as an option.
std::string AsArgument(const std::string& name) { return ShellWord(name[0] == '-' ? "./" + name : name); }

}  // namespace

std::string ConvertedName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const std::size_t end = dot != std::string::npos && dot > leaf ? dot : path.size();
    return path.substr(0, end) + "-320.pcx";
}

std::string ConverterWord(const std::string& viewer, const std::string& cwd, const char* path)
{
    if (OnPath(path)) return Converter;
    const std::string own = Folder(viewer);
    if (!own.empty() && own[0] == '/') {
        const std::string beside = Joined(own, Converter);
        if (Runnable(beside)) return ShellWord(FromCwd(beside, cwd));
        // build/TYPE/pcxlens: the tree is two folders up.
        const std::string tree = Folder(Folder(own));
        const std::string tools = Joined(tree, "tools/") + Converter;
        if (!tree.empty() && Runnable(tools)) return ShellWord(FromCwd(tools, cwd));
    }
    return Converter;
}

std::string ConvertCommand(const std::string& converter, const std::string& name)
{
    return converter + " " + AsArgument(name) + " " + AsArgument(ConvertedName(name));
}
