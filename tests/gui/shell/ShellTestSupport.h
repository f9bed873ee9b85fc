#pragma once

// Everything the shell's tests share: a started main window, answerers of its dialogs, a port
// where nothing listens, and pictures in file formats.
#include "tests/gui/shell/ClosedPort.h"
#include "tests/gui/shell/DialogAnswerer.h"
#include "tests/gui/shell/ModalAnswerer.h"
#include "tests/gui/shell/ShellStart.h"
#include "tests/gui/shell/TestPictures.h"
