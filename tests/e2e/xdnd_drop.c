/* Drops a file on an X window as a file manager does, through the XDND protocol (version 5):
 * enter, position, the target's status, drop, the target's request for the selection
 * (text/uri-list), and its finish.
 *
 *     xdnd_drop WINDOW URI     exits 0 once the target took the drop, 1 otherwise
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/select.h>

/* Plays the source side of one XDND drop from a hidden 1x1 window. main claims the selection,
   announces the drag and sends a position, then lets the target's replies drive the loop: an
   accepting status triggers the drop, a selection request gets the URI, and the finish ends the
   program. The connection, both windows and the atoms are shared globals, which main must set
   before the first call of send. */
static Display* dpy;
static Window source, target;
static Atom XdndEnter, XdndPosition, XdndStatus, XdndDrop, XdndFinished, XdndSelection, XdndActionCopy, UriList;

/* Each XDND message carries the source window in l[0], which tells the target whom to answer; the
   four arguments fill l[1] to l[4]. */
static void send(Atom type, long l1, long l2, long l3, long l4)
{
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)source;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    /* With an empty event mask the X server delivers the event to the client that created the
       target window. */
    XSendEvent(dpy, target, False, NoEventMask, &e);
    XFlush(dpy);
}

/* The next event within the time left, or 0. */
static int next(XEvent* e, time_t end)
{
    /* Xlib may already have read events into its own queue, where select would not see them, so
       the queue is checked before sleeping on the socket. */
    while (!XPending(dpy)) {
        time_t now = time(NULL);
        if (now >= end) return 0;
        int fd = ConnectionNumber(dpy);
        fd_set r;
        FD_ZERO(&r);
        FD_SET(fd, &r);
        /* Sleeps of at most a second let the deadline be checked again. The value is set anew in
           each round because select may change it. */
        struct timeval tv = {1, 0};
        select(fd + 1, &r, NULL, NULL, &tv);
    }
    XNextEvent(dpy, e);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3 || !(dpy = XOpenDisplay(NULL))) {
        fprintf(stderr, "usage: xdnd_drop WINDOW URI (with DISPLAY set)\n");
        return 2;
    }
    target = (Window)strtoul(argv[1], NULL, 0);
    const char* uri = argv[2];
    XdndEnter = XInternAtom(dpy, "XdndEnter", False);
    XdndPosition = XInternAtom(dpy, "XdndPosition", False);
    XdndStatus = XInternAtom(dpy, "XdndStatus", False);
    XdndDrop = XInternAtom(dpy, "XdndDrop", False);
    XdndFinished = XInternAtom(dpy, "XdndFinished", False);
    XdndSelection = XInternAtom(dpy, "XdndSelection", False);
    XdndActionCopy = XInternAtom(dpy, "XdndActionCopy", False);
    UriList = XInternAtom(dpy, "text/uri-list", False);
    source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    /* Ownership comes before the first message, because the target's request for the data goes to
       the selection's owner. */
    XSetSelectionOwner(dpy, XdndSelection, source, CurrentTime);

    /* The middle of the target, in root coordinates. */
    XWindowAttributes a;
    Window child;
    int x, y;
    XGetWindowAttributes(dpy, target, &a);
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), a.width / 2, a.height / 2, &x, &y, &child);

    /* The protocol version sits in the top byte; the low bit stays 0, as the one type offered fits
       in the message itself. */
    send(XdndEnter, 5L << 24, (long)UriList, None, None);
    /* The root position is packed into one value: x 300 and y 200 give 300 * 65536 + 200 =
       19661000. */
    send(XdndPosition, 0, ((long)x << 16) | y, CurrentTime, (long)XdndActionCopy);
    /* One deadline for the whole exchange, not for each reply. */
    const time_t end = time(NULL) + 30;
    int dropped = 0;
    XEvent e;
    while (next(&e, end)) {
        /* A target may send several statuses; the flag keeps the drop from being sent twice. */
        if (e.type == ClientMessage && e.xclient.message_type == XdndStatus && !dropped) {
            if (!(e.xclient.data.l[1] & 1)) {
                fprintf(stderr, "xdnd_drop: the window does not accept the drop\n");
                return 1;
            }
            send(XdndDrop, 0, CurrentTime, 0, 0);
            dropped = 1;
        } else if (e.type == SelectionRequest) {
            XSelectionRequestEvent* r = &e.xselectionrequest;
            XEvent reply;
            memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r->requestor;
            reply.xselection.selection = r->selection;
            reply.xselection.target = r->target;
            reply.xselection.time = r->time;
            /* None tells the requestor that the conversion was refused; it stays so for any type
               but text/uri-list. */
            reply.xselection.property = None;
            if (r->target == UriList) {
                char data[4096];
                snprintf(data, sizeof data, "%s\r\n", uri);
                /* The property is written before the notify goes out, since the requestor reads it
                   on that event. The length leaves out the closing null. */
                XChangeProperty(dpy, r->requestor, r->property, UriList, 8, PropModeReplace, (const unsigned char*)data,
                                (int)strlen(data));
                reply.xselection.property = r->property;
            }
            XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
            XFlush(dpy);
        } else if (e.type == ClientMessage && e.xclient.message_type == XdndFinished) {
            return 0;
        }
    }
    fprintf(stderr, "xdnd_drop: %s\n", dropped ? "the window did not finish the drop" : "the window gave no status");
    return 1;
}
