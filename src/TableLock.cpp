// The lock file beside a track's table.
#include "TableLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr std::chrono::milliseconds kRetry{10};
}

TableLock::TableLock(const std::string& tablePath, int waitMs)
{
    const std::string path = tablePath + kSuffix;
    // Never through a link, never waiting on a FIFO: only a file of its own is locked.
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (opened < 0)
    {
        error = "cannot lock " + path + ": " + (errno == ELOOP ? "a link, not a file" : std::strerror(errno));
        return;
    }
    struct stat info{};
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(opened);
        error = "cannot lock " + path + ": not a regular file";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (::flock(opened, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno != EWOULDBLOCK && errno != EINTR)
        {
            error = "cannot lock " + path + ": " + std::strerror(errno);
            ::close(opened);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            error = path + " is held by another game on this folder";
            ::close(opened);
            return;
        }
        std::this_thread::sleep_for(kRetry);
    }
    fd = opened;
}

TableLock::~TableLock()
{
    // Closing the file releases the lock; the file stays for the next game.
    if (fd >= 0)
        ::close(fd);
}
