// Quillmor's entry point: start the game, report what stopped it, shut down.
#include "GameManager.h"
#include "RunGame.h"
#include "StandardDescriptors.h"

int main()
{
    StandardDescriptors::openClosedOnes();
    return runGame(*GameManager::getInstance());
}
