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
};
constexpr Named kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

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
    struct sigaction action = {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on: the save that the end runs must not fail of the signal.
    action.sa_flags = SA_RESTART;
    for (const Named& each : kSignals)
        sigaction(each.signal, &action, nullptr);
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
