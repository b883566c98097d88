// Reading the test scenes' figures off the process and the engine's log.
#include "SceneFigures.h"

#include <fstream>
#include <iostream>
#include <malloc.h>

long heapInUseKb()
{
    // Adds the bytes held in the allocator's arenas to those held in blocks it mapped separately,
    // then converts the sum to kB.
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
}

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            long kb = 0;
            status >> kb;
            return kb;
        }
        // Skips the rest of a line whose key is not VmRSS:, so the next read takes the following
        // line's key.
        status.ignore(4096, '\n');
    }
    return 0;
}

bool logHasErrors(const std::string& logFile)
{
    std::ifstream log(logFile);
    std::string line;
    bool errors = false;
    // Matching is case-sensitive and goes on past the first hit, so every matching line is
    // printed; a log that cannot be opened counts as having no errors.
    while (std::getline(log, line))
        if (line.find("Error") != std::string::npos || line.find("Exception") != std::string::npos)
        {
            std::cout << "log: " << line << "\n";
            errors = true;
        }
    return errors;
}
