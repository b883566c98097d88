// Noting the signals that ask the game to end.
#include "TerminationSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t firstSignal = 0;

struct Named
{
    int signal;
    const char* name;
    // Whether the signal coming again ends the game at once. A second Ctrl+C or kill is the
    // player (or the system) insisting while the game is still ending; a hangup is not: a
    // terminal closed under a script that started the game sends the game two at once.
    bool endsWhenRepeated;
    // Whether an ignore the game was started with stays. A hangup ignored on purpose (nohup)
    // must not end the game. Ctrl+C is ignored in every background job a script starts, and
    // such a game must still end on it; SIGTERM is never ignored but by mistake.
    bool keepsAnIgnore;
};
constexpr Named kSignals[] = {
    {SIGTERM, "SIGTERM", true, false}, {SIGINT, "SIGINT", true, false}, {SIGHUP, "SIGHUP", false, true}};

bool isIgnored(int signal)
{
    struct sigaction current = {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void note(int signal)
{
    if (firstSignal == 0)
        firstSignal = signal;
}
}

namespace TerminationSignals
{
void install()
{
    for (const Named& each : kSignals)
    {
        if (each.keepsAnIgnore && isIgnored(each.signal))
            continue;
        struct sigaction action = {};
        action.sa_handler = note;
        sigemptyset(&action.sa_mask);
        // Reads and writes under way go on: the save that the end runs must not fail of the
        // signal. A handler that serves once leaves the signal's default action for the next.
        action.sa_flags = SA_RESTART | (each.endsWhenRepeated ? SA_RESETHAND : 0);
        sigaction(each.signal, &action, nullptr);
    }
}

int received()
{
    return firstSignal;
}

const char* name(int signal)
{
    for (const Named& each : kSignals)
        if (each.signal == signal)
            return each.name;
    return "a signal";
}
}
