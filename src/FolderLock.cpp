// The flock on a folder that its writers share and its cleanups take alone.
#include "FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::FolderLock(const std::string& folder, Use use)
{
    fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int operation = use == Use::Writing ? LOCK_SH : LOCK_EX | LOCK_NB;
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return;
    writerAtWork = errno == EWOULDBLOCK;
    ::close(fd);
    fd = -1;
}

FolderLock::~FolderLock()
{
    if (fd >= 0)
        ::close(fd);
}
