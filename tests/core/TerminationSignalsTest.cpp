// The signals that ask the game to end are noted, the first one kept, and the process goes on.
#include "TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// In a child process, which has noted nothing yet: installs, raises the signals in turn and
// exits with the one noted (or 100 + the first it failed to survive).
int noteInChild(std::initializer_list<int> signals)
{
    const pid_t child = fork();
    if (child == 0)
    {
        TerminationSignals::install();
        if (TerminationSignals::received() != 0)
            _exit(99);
        for (int signal : signals)
            raise(signal);
        _exit(TerminationSignals::received());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}
}

TEST(TerminationSignalsTest, EachEndingSignalIsNotedAndTheFirstIsKept)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> raised;
        int noted;
    };
    const Case cases[] = {
        {"logout", {SIGTERM}, SIGTERM},
        {"Ctrl+C", {SIGINT}, SIGINT},
        {"the terminal closed", {SIGHUP}, SIGHUP},
        {"the terminal closed, then logout", {SIGHUP, SIGTERM}, SIGHUP},
        {"Ctrl+C twice", {SIGINT, SIGINT}, SIGINT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.noted, noteInChild(c.raised)) << c.name;
}

