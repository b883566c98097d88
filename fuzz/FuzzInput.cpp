// Scratch files for the fuzz targets.
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <stdexcept>
#include <unistd.h>

namespace
{
std::string scratchFolder;

int removeEntry(const char* path, const struct stat*, int, FTW*)
{
    std::remove(path);
    return 0;
}

// The scratch files go with the process: in memory they would stay until the machine restarts.
void removeScratchFolder()
{
    nftw(scratchFolder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}
}

const std::string& fuzzFolder()
{
    static const std::string folder = [] {
        // In memory where there is such a folder: the readers keep damaged files aside and the
        // writers sync what they write, and on a busy disk one such rename stalled past the
        // fuzzer's timeout (a unit that takes 60 ms alone), at 60 inputs a second.
        const bool inMemory = ::access("/dev/shm", W_OK) == 0;
        std::string pattern = std::string(inMemory ? "/dev/shm" : "/tmp") + "/quillmor-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder");
        scratchFolder = pattern + "/";
        std::atexit(removeScratchFolder);
        return scratchFolder;
    }();
    return folder;
}

std::string writeFuzzInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = fuzzFolder() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}
