// Keeps a folder's cleanups off the files its writers are still making: a writer holds a shared
// flock on the folder itself while its temporaries and staged files are there, and a cleanup
// takes the lock exclusively, at once or not at all. The kernel frees a killed writer's lock,
// so what it left goes at the next cleanup.
#pragma once

#include <string>

class FolderLock
{
public:
    enum class Use
    {
        Writing,   // shared; waits for a cleanup, which takes milliseconds
        Cleaning,  // exclusive; never waits for a writer
    };

    // folder may end in "/". The lock is the open folder's: a cleanup that calls another must
    // hand it its own lock (a second one would find the folder held), and nothing may be
    // written into the folder while this process holds it for cleaning.
    FolderLock(const std::string& folder, Use use);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // A cleanup found a writer at work: it leaves the folder as it is this time. False also
    // where the lock could not be had for another reason (locks not supported there): such a
    // folder is settled as it would be without locks, and its writers write without them.
    bool isWriterAtWork() const { return writerAtWork; }

private:
    int fd = -1;
    bool writerAtWork = false;
};
