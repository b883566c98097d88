// Status checks and whole-file reads of regular files only.
#include "RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Maps a status to the reason the game refuses it. The folder test comes first so that a directory
// gets its own message instead of the general one. An empty string means a regular file, and every
// caller here treats empty as success.
std::string kindProblem(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return "a folder, not a file";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    return "";
}
}

std::string regularFileProblem(const std::string& path)
{
    struct stat info{};
    // stat follows links, so a link to a regular file passes. A failed stat returns the system's
    // text for errno, such as the one for a missing file.
    if (::stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    return kindProblem(info);
}

bool isRegularFile(const std::string& path)
{
    return regularFileProblem(path).empty();
}

bool isAbsentOrRegularFile(const std::string& path, std::string* problem)
{
    struct stat info{};
    std::string reason;
    // A missing path (ENOENT) leaves the reason empty, so it passes. Any other stat failure, such
    // as a denied search permission, is reported.
    if (::stat(path.c_str(), &info) == 0)
        reason = kindProblem(info);
    else if (errno != ENOENT)
        reason = std::strerror(errno);
    if (problem)
        *problem = reason;
    return reason.empty();
}

bool isReplaceableByRename(const std::string& path, std::string* problem)
{
    struct stat info{};
    std::string reason;
    // lstat examines the link itself, not its target. A link to a folder or a device passes, and
    // only a folder standing at the path is refused.
    if (::lstat(path.c_str(), &info) == 0)
    {
        if (S_ISDIR(info.st_mode))
            reason = "a folder, not a file";
    }
    else if (errno != ENOENT)
        reason = std::strerror(errno);
    if (problem)
        *problem = reason;
    return reason.empty();
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& content, std::string& problem)
{
    // The path is checked before anything opens it, so a folder or device is refused without
    // touching it.
    problem = regularFileProblem(path);
    if (!problem.empty())
        return false;
    // Non-blocking too, so that a FIFO swapped in after the check cannot stall the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        problem = std::strerror(errno);
        return false;
    }
    struct stat info{};
    // The descriptor's own status is checked again because the path may have been replaced between
    // the stat and the open. This is the check that refuses a FIFO or device swapped in.
    if (::fstat(fd, &info) != 0)
        problem = std::strerror(errno);
    else
        problem = kindProblem(info);
    // The size limit is checked before any allocation. For example, maxBytes 1000 with st_size
    // 1001 gives "larger than 1000 bytes", and no memory is reserved.
    if (problem.empty() && static_cast<std::size_t>(info.st_size) > maxBytes)
        problem = "larger than " + std::to_string(maxBytes) + " bytes";
    if (problem.empty())
    {
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < content.size())
        {
            const ssize_t got = ::read(fd, content.data() + done, content.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        content.resize(done);
    }
    ::close(fd);
    return problem.empty();
}
