// The signals that ask the game to end are noted, the first one kept, and the process goes on;
// Ctrl+C or SIGTERM a second time ends it.
#include "TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// In a child process, which has noted nothing yet and was started with the signals `ignored`
// ignored: installs, raises the signals in turn and exits with the one noted (or 100 + the
// first it failed to survive).
int noteInChild(std::initializer_list<int> signals, std::initializer_list<int> ignored = {})
{
    const pid_t child = fork();
    if (child == 0)
    {
        for (int signal : ignored)
            std::signal(signal, SIG_IGN);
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

TEST(TerminationSignalsTest, TheFirstEndingSignalIsNotedAndCtrlCOrKillAgainEndsTheProcess)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> raised;
        int outcome;  // the signal noted, or 100 + the signal the process ended of
    };
    const Case cases[] = {
        {"logout", {SIGTERM}, SIGTERM},
        {"Ctrl+C", {SIGINT}, SIGINT},
        {"the terminal closed", {SIGHUP}, SIGHUP},
        {"the terminal closed, then logout", {SIGHUP, SIGTERM}, SIGHUP},
        {"Ctrl+C, then the terminal closed", {SIGINT, SIGHUP}, SIGINT},
        // Insisting while the game is still ending ends it at once.
        {"Ctrl+C twice", {SIGINT, SIGINT}, 100 + SIGINT},
        {"killed twice", {SIGTERM, SIGTERM}, 100 + SIGTERM},
        {"Ctrl+C, then killed twice", {SIGINT, SIGTERM, SIGTERM}, 100 + SIGTERM},
        // A terminal closed under the script that started the game sends two hangups at once.
        {"two hangups", {SIGHUP, SIGHUP}, SIGHUP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.outcome, noteInChild(c.raised)) << c.name;
}

TEST(TerminationSignalsTest, AHangupTheGameWasStartedToIgnoreStaysIgnoredButCtrlCAndKillStillEndIt)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> ignored;  // before the game starts
        std::initializer_list<int> raised;
        int outcome;  // the signal noted (0: none), or 100 + the signal the process ended of
    };
    const Case cases[] = {
        {"nohup, then the terminal closed", {SIGHUP}, {SIGHUP}, 0},
        {"nohup, the terminal closed twice, then Ctrl+C", {SIGHUP}, {SIGHUP, SIGHUP, SIGINT}, SIGINT},
        // A script's background job starts with Ctrl+C ignored; the game still ends on it.
        {"a background job, Ctrl+C", {SIGINT}, {SIGINT}, SIGINT},
        {"a background job, Ctrl+C twice", {SIGINT}, {SIGINT, SIGINT}, 100 + SIGINT},
        {"SIGTERM ignored, killed twice", {SIGTERM}, {SIGTERM, SIGTERM}, 100 + SIGTERM},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.outcome, noteInChild(c.raised, c.ignored)) << c.name;
}
