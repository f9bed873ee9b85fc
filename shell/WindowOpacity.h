#pragma once

// Whether a window's opacity shows on this desktop. On X11 it takes a compositing manager, which
// owns the selection _NET_WM_CM_S<screen> while it runs; without one (a bare window manager, a
// virtual X server) a window is either shown or not, and fading it only costs time. Elsewhere
// opacity is taken to work.
class WindowOpacity {
public:
    static bool Shows();
};
