#include "shell/CDesktopPalette.h"

#include "platform/TempFiles.h"
#include "search/CBesedkoView.h"
#include "search/DesktopColours.h"
#include "search/DesktopFontScale.h"
#include "search/EntryStylesheet.h"
#include "shell/CDesktopPaletteHost.h"

#include <QFile>
#include <QGuiApplication>

namespace {

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

CDesktopPalette::CDesktopPalette(CDesktopPaletteHost& host) : m_host(host) {}

CDesktopPalette::~CDesktopPalette() {
    // The copies of the stylesheet are this window's alone.
    for (const auto& [kind, path] : m_copyPaths)
        if (!path.isEmpty())
            QFile::remove(path);
}

QString CDesktopPalette::EntryCssPath() const {
    return m_strCopyPath.isEmpty() ? m_host.LightCssPath() : m_strCopyPath;
}

QString CDesktopPalette::CopyFor() {
    if (!m_bDark && !m_bHighContrast && m_nBasePixels == EntryStylesheet::BasePixels)
        return QString();
    const auto kind = std::make_tuple(m_bDark, m_bHighContrast, m_nBasePixels);
    const auto known = m_copyPaths.find(kind);
    if (known != m_copyPaths.end())
        return known->second;
    // The light stylesheet with the desktop's colours and size after it: the page keeps its layout.
    const QByteArray light = ReadResource(QStringLiteral(":/css/besedko.css"));
    const QByteArray dark = ReadResource(QStringLiteral(":/css/besedko-dark.css"));
    const QByteArray contrast = ReadResource(QStringLiteral(":/css/besedko-contrast.css"));
    QString path;
    if (!light.isEmpty() && !dark.isEmpty() && !contrast.isEmpty())
        path = TempFiles::CreateUniqueWith(
            QStringLiteral("CSS_"),
            EntryStylesheet::Compose(light, dark, contrast, {m_bDark, m_bHighContrast, m_nBasePixels}));
    if (!path.isEmpty())
        m_copyPaths[kind] = path; // a failed write is tried again at the next change
    return path;
}

void CDesktopPalette::Follow() {
    const QString before = EntryCssPath();
    const QPalette palette = QGuiApplication::palette();
    m_bDark = DesktopColours::IsDark(palette);
    m_bHighContrast = DesktopColours::IsHighContrast(palette);
    m_nBasePixels = DesktopFontScale::Pixels(EntryStylesheet::BasePixels);
    m_strCopyPath = CopyFor();
    const QString after = EntryCssPath();
    // The entry shown takes the new colours at once; a page of the web site keeps its own.
    CBesedkoView* view = m_host.FindEntryView();
    if (after == before || !view || !view->WebPage().isEmpty() || view->Html().isEmpty())
        return;
    QString page = view->Html();
    page.replace(QStringLiteral("href=\"file://") + before + QLatin1Char('"'),
                 QStringLiteral("href=\"file://") + after + QLatin1Char('"'));
    view->SetHtml(page, view->BaseUrl());
}
