// A write in a child process that stops where it calls hold() until the test lets it go on or
// kills it: another game's write in progress, for what a cleanup here does to it.
#pragma once

#include <functional>
#include <sys/types.h>

class HeldWriter
{
public:
    // write runs in the child; its hold() waits there for the test. The child exits with 0 when
    // write returns true, else 1.
    using Write = std::function<bool(const std::function<void()>& hold)>;

    explicit HeldWriter(const Write& write);
    // A child still running is killed.
    ~HeldWriter();
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    // Waits until the child holds; false when it ended without holding.
    bool waitUntilHeld();
    // Lets a held child go on and waits for its end: its wait status (0 for exit status 0).
    int release();
    // Kills the child where it is, as a player's kill or a crash would.
    void kill();

private:
    int waitForEnd();

    pid_t child = -1;
    int testEnd = -1;  // one end of a socket pair: the child says "held", the test says "go on"
};
