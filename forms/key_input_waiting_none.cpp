// A build without the key-release merge: nothing is known of the window
// system's queue, so no key input waits and every release goes at once.

#include "forms/key_input_waiting.h"

namespace forms {

bool mergesKeyReleases()
{
    return false;
}

bool keyInputWaiting()
{
    return false;
}

} // namespace forms
