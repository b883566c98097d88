// The note of how the game's ending went, kept for its exit status.
#include "GameEnding.h"

namespace
{
// Plain flags: the X error handler reads them from inside a call on the game's own thread.
bool begun = false;
bool statesLeft = false;
bool saveFailed = false;
}

namespace GameEnding
{
void begin()
{
    begun = true;
}

void noteStatesLeft()
{
    if (begun)
        statesLeft = true;
}

void noteFailedSave()
{
    if (begun)
        saveFailed = true;
}

bool areStatesLeft()
{
    return statesLeft;
}

bool hasFailedSave()
{
    return saveFailed;
}

int status()
{
    return saveFailed ? 1 : 0;
}

void forget()
{
    begun = statesLeft = saveFailed = false;
}
}
