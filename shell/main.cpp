#include "shell/CBesedkoApp.h"

#include <QByteArray>

namespace {

// The clipboard watcher and "Vedno na vrhu" need X11: a Wayland session gives a program neither
// the clipboard of other programs in the background nor a say in the stacking order. Where
// XWayland is there, the program runs on it, unless the user chose a platform.
void PreferX11OnWayland() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const bool wayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
                         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (wayland && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char** argv) {
    PreferX11OnWayland();
    CBesedkoApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitCode();
    return app.ExitInstance(app.exec());
}
