// A game started with its standard input, output or error closed would hand those numbers to
// the first files it opens: the X connection would then receive what is written to standard
// error, and the game would wait for ever on the display it had corrupted.
#pragma once

namespace StandardDescriptors
{
// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. First thing in main.
void openClosedOnes();
}
