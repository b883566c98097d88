// Loaded into the game with LD_PRELOAD: holds the rename of a file whose name matches one of the
// shell patterns in QUILLMOR_HOLD_RENAME (separated by ":"; the name alone, without its folder)
// until the test lets it go, so that another game starts while this one's write is open. The
// n-th rename held says so by a file "held-<n>" in the folder QUILLMOR_HOLD_DIR, holding the
// renamed file's path, and goes on once the test has made "release-<n>" there, or the folder is
// gone (the test ended), or after five minutes: a test killed midway leaves no game held.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fnmatch.h>
#include <string>
#include <unistd.h>

namespace
{
using Rename = int (*)(const char*, const char*);

constexpr useconds_t kPollUs = 10000;
constexpr int kMostPolls = 300 * 100;  // five minutes

Rename realRename()
{
    static const Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return real;
}

bool matches(const char* path)
{
    const char* patterns = std::getenv("QUILLMOR_HOLD_RENAME");
    if (!patterns || !std::getenv("QUILLMOR_HOLD_DIR"))
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    std::string list = patterns;
    std::size_t start = 0;
    while (start <= list.size())
    {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start && fnmatch(list.substr(start, end - start).c_str(), name, 0) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void hold(const char* path)
{
    static std::atomic<int> held{0};
    const std::string folder = std::string(std::getenv("QUILLMOR_HOLD_DIR")) + "/";
    const std::string number = std::to_string(++held);
    // Written aside and renamed, so the test never reads half a path.
    const std::string announced = folder + "held-" + number;
    const std::string part = announced + ".part";
    if (FILE* file = std::fopen(part.c_str(), "w"))
    {
        std::fprintf(file, "%s\n", path);
        std::fclose(file);
        realRename()(part.c_str(), announced.c_str());
    }
    const std::string release = folder + "release-" + number;
    for (int polls = 0; polls < kMostPolls && access(release.c_str(), F_OK) != 0 && access(folder.c_str(), F_OK) == 0;
         ++polls)
        usleep(kPollUs);
}
}

extern "C" int rename(const char* from, const char* to)
{
    if (matches(from))
        hold(from);
    return realRename()(from, to);
}
