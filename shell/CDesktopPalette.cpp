#include "shell/CDesktopPalette.h"

#include "platform/TempFiles.h"
#include "search/CBesedkoView.h"
#include "search/DesktopColours.h"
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
    // The dark copy of the stylesheet is this window's alone.
    if (!m_strDarkCssPath.isEmpty())
        QFile::remove(m_strDarkCssPath);
}

QString CDesktopPalette::EntryCssPath() const {
    return m_bDark && !m_strDarkCssPath.isEmpty() ? m_strDarkCssPath : m_host.LightCssPath();
}

void CDesktopPalette::Follow() {
    const QString before = EntryCssPath();
    m_bDark = DesktopColours::IsDark(QGuiApplication::palette());
    if (m_bDark && m_strDarkCssPath.isEmpty()) {
        // The light stylesheet with the dark colours after it: the page keeps its layout.
        const QByteArray light = ReadResource(QStringLiteral(":/css/besedko.css"));
        const QByteArray dark = ReadResource(QStringLiteral(":/css/besedko-dark.css"));
        if (!light.isEmpty() && !dark.isEmpty())
            m_strDarkCssPath = TempFiles::CreateUniqueWith(QStringLiteral("CSS_"), light + "\n" + dark);
    }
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
