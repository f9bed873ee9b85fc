#include "shell/CBesedkoApp.h"

int main(int argc, char** argv) {
    CBesedkoApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitCode();
    return app.ExitInstance(app.exec());
}
