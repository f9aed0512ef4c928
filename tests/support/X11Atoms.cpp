#include "support/TestEnvironment.h"

#include "support/BareDisplay.h"

#include <X11/Xlib.h>

namespace rx310test
{
namespace
{
// A test program is no JUCE application, so JUCE installs no X error handler;
// Xlib's default one would end the process when a window of another program on
// the shared display vanishes mid-query.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void prepareDisplayWithoutWindowManager()
{
    XSetErrorHandler (ignoreXError);
    makeWindowManagerAtoms();
}
} // namespace rx310test
