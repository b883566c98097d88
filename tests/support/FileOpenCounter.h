// Counts how often files are opened, whoever opens them, through the kernel's file events:
// a test of what a load reads needs no hook in the readers.
#pragma once

#include <map>
#include <string>
#include <vector>

class FileOpenCounter
{
public:
    // Starts counting the opens of these files (links followed); they must exist.
    explicit FileOpenCounter(const std::vector<std::string>& paths);
    ~FileOpenCounter();
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // The opens of path since the counting began.
    int opens(const std::string& path);

private:
    void drain();

    int fd = -1;
    std::map<int, std::string> watched;  // watch -> path
    std::map<std::string, int> counts;
};
