// Keeps other games on the same per-user folder off a track's table and ghost while one game
// reads, changes and writes them: an exclusive lock (flock) on "<table>.lock" beside the table.
// Every game that writes the table takes it first, so none writes back a table that lacks a
// run another game saved meanwhile.
#pragma once

#include <string>

class TableLock
{
public:
    static constexpr const char* kSuffix = ".lock";
    // A save holds the lock for milliseconds; a game that holds it longer has hung.
    static constexpr int kWaitMs = 5000;

    // Waits up to waitMs for the lock; isHeld() tells whether it got it.
    explicit TableLock(const std::string& tablePath, int waitMs = kWaitMs);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    bool isHeld() const { return fd >= 0; }
    // Why the lock was not had, naming the lock file; empty when it is held.
    const std::string& getError() const { return error; }

private:
    int fd = -1;
    std::string error;
};
