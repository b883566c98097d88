// Acting on a menu's requests.
#include "gui/MenuRequests.h"

bool actOnRequests(std::initializer_list<MenuRequest> requests)
{
    for (const MenuRequest& request : requests)
        if (*request.requested && !request.act())
            return false;
    return true;
}
