// X errors the window's display connections can meet without the program being at fault.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/host/Host.h"

namespace {

XErrorHandler Earlier;

// SDL ends a wait for events by sending an event to the window over a second connection to
// the display. When the window closes just then, the server may take the window away before
// it gets to that event, and the X library would end the program for the error it answers.
int ClosedWindowTolerated(Display* display, XErrorEvent* e)
{
    if (e->error_code == BadWindow && e->request_code == X_SendEvent) return 0;
    return Earlier != nullptr ? Earlier(display, e) : 0;
}

}  // namespace

void XErrorsTolerateClosedWindow()
{
    if (Earlier == nullptr) Earlier = XSetErrorHandler(ClosedWindowTolerated);
}
