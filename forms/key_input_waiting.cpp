// The one use of Qt's private window-system queue, built only with the
// key-release merge.

#include "forms/key_input_waiting.h"

#include <qpa/qwindowsysteminterface_p.h>

namespace forms {

bool mergesKeyReleases()
{
    return true;
}

bool keyInputWaiting()
{
    return QWindowSystemInterfacePrivate::peekWindowSystemEvent(QWindowSystemInterfacePrivate::Key)
        != nullptr;
}

} // namespace forms
