// Asks an X11 window to close the way a window manager does for its close button or
// Alt+F4: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. Destroying the window
// (xdotool windowclose) or killing its client is something else.
//   close_request WINDOW-ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct DisplayClose {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
struct XFreeDeleter {
    void operator()(Atom* a) const { XFree(a); }
};

// Whether the window says it takes the request; a window manager sends it only then.
bool takesDeleteRequests(Display* d, Window w, Atom deleteWindow) {
    Atom* raw = nullptr;
    int count = 0;
    if (!XGetWMProtocols(d, w, &raw, &count)) return false;
    std::unique_ptr<Atom, XFreeDeleter> protocols(raw);
    for (int i = 0; i < count; ++i)
        if (raw[i] == deleteWindow) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_request WINDOW-ID\n");
        return 2;
    }
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "close_request: no display\n");
        return 1;
    }
    Display* d = display.get();
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    if (!takesDeleteRequests(d, window, deleteWindow)) {
        std::fprintf(stderr, "close_request: window %s takes no WM_DELETE_WINDOW\n", argv[1]);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
    return 0;
}
