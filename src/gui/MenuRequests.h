// A menu's requests: one-byte flags its GUI handlers and keys set, acted on in its frameStarted.
#pragma once

#include <functional>
#include <initializer_list>

struct MenuRequest
{
    // Read when its turn comes: an earlier request may have entered the menu again, which
    // clears its flags.
    const bool* requested;
    // False ends the main loop.
    std::function<bool()> act;
};

// Acts on every request that is set, in the order given, also after an earlier one changed
// the state; false, ending the main loop, as soon as one returns false.
bool actOnRequests(std::initializer_list<MenuRequest> requests);
