#include "shell/CBesedkoApp.h"

#include "platform/BuiltInSettings.h"

#include <QCommandLineParser>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QStyleFactory>

CBesedkoApp::CBesedkoApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("Zorvat"));
    setApplicationName(QStringLiteral("Besedko"));
    setApplicationVersion(BuiltInSettings::FileVersion());
    setDesktopFileName(QStringLiteral("Besedko.AppID.1.0"));
    setWindowIcon(QIcon(QStringLiteral(":/besedko.svg")));
    // Tahoma is a Windows font; where it is missing, a font of about its width stands in, so
    // that the count text and the caption fit as they were laid out.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

CBesedkoApp::~CBesedkoApp() = default;

bool CBesedkoApp::InitInstance(CMainFrame::Environment environment) {
    // Numbers are written the Slovene way (decimal comma) everywhere in the program, and Qt's
    // own dialogs speak Slovene.
    const QLocale slovene(QLocale::Slovenian, QLocale::Slovenia);
    QLocale::setDefault(slovene);
    if (m_qtTexts.Load(slovene))
        installTranslator(&m_qtTexts);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        setStyle(style);

    // The standard command line only: Qt's own options, help and version.
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(arguments());

    m_pFrame = std::make_unique<CMainFrame>(std::move(environment));
    if (!m_pFrame->OnCreate()) {
        m_nExitCode = m_pFrame->ExitCode();
        m_pFrame.reset();
        return false;
    }
    m_pFrame->showNormal();
    m_pFrame->repaint();
    return true;
}

int CBesedkoApp::ExitInstance(int code) {
    m_pFrame.reset();
    return code;
}
