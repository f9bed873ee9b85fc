#include "shell/CBesedkoApp.h"

int main(int argc, char** argv) {
    // The entry view's browser engine shares its GL context with the widgets: say so before
    // the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CBesedkoApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitCode();
    return app.ExitInstance(app.exec());
}
