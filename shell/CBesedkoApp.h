#pragma once

#include "shell/CMainFrame.h"
#include "shell/QtOwnTexts.h"

#include <QApplication>

#include <memory>

// The application object: identity, locale and profile root of the program, and the one main
// window of the run.
class CBesedkoApp : public QApplication {
    Q_OBJECT
public:
    CBesedkoApp(int& argc, char** argv);
    ~CBesedkoApp() override;

    // Makes and creates the main window and shows it. False when the program is to end now;
    // ExitCode() then tells with which code.
    bool InitInstance(CMainFrame::Environment environment = {});
    int ExitInstance(int code);

    int ExitCode() const { return m_nExitCode; }
    CMainFrame* MainFrame() const { return m_pFrame.get(); }

private:
    QtOwnTexts m_qtTexts;
    std::unique_ptr<CMainFrame> m_pFrame;
    int m_nExitCode = 0;
};
