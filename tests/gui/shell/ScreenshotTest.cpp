// The main window after a start on a test portal, photographed on a real X server, and the
// notice dialogs. The files go to BESEDKO_SCREENSHOT_DIR (default: a folder in the temporary
// directory) for people to look at; the tests check that a person would see what matters.
#include "search/CBesedkoView.h"
#include "search/CInfiniteListView.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/StaticSteviloRezultatov.h"
#include "shell/MyCMFCCaptionBar.h"
#include "tests/gui/shell/ShellTestSupport.h"
#include "tests/support/QtWait.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

QString ScreenshotFolder() {
    QString folder = qEnvironmentVariable("BESEDKO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("besedko-screenshots"));
    QDir().mkpath(folder);
    return folder;
}

// The share of the pixels that are not `background`.
double Ink(const QImage& image, const QColor& background) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qsizetype ink = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ink += (rgb.pixel(x, y) & 0xffffff) != (background.rgb() & 0xffffff);
    const qsizetype pixels = qsizetype(rgb.width()) * rgb.height();
    return pixels > 0 ? double(ink) / double(pixels) : 0;
}

// How many pixels are within `tolerance` (summed over the channels) of `colour`.
int Near(const QImage& image, const QColor& colour, int tolerance = 60) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                         std::abs(pixel.blue() - colour.blue()) <=
                     tolerance;
        }
    }
    return count;
}

} // namespace

// A 16 x 16 icon per dictionary, as a portal would send: a rounded square in the dictionary's
// colour with its initial.
TestServer::Reply DictionaryIcon(const TestServer::Request& request) {
    const int id = std::atoi(request.Param("dictionaryId").c_str());
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((id * 67) % 360, 150, 190));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(u'A' + id % 26)));
    painter.end();
    return TestServer::Reply{200, Encoded(icon, "PNG"), "image/png"};
}

TEST(ScreenshotTest, MainWindowAfterStart) {
    ShellStart start(123456);
    start.server.Route("/1.0/dictionary/icon", DictionaryIcon);
    ASSERT_TRUE(start.Start(true));
    CMainFrame& frame = *start.frame;
    frame.resize(1000, 640);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    WAIT_TRUE(!frame.FindEntryView()->TextMap().Text().isEmpty());
    EXPECT_FALSE(frame.CaptionBar()->Text().isEmpty());

    QPixmap shot;
    if (QScreen* screen = frame.screen())
        shot = screen->grabWindow(0, frame.frameGeometry().x(), frame.frameGeometry().y(),
                                  frame.frameGeometry().width(), frame.frameGeometry().height());
    if (shot.isNull())
        shot = frame.grab();
    ASSERT_FALSE(shot.isNull());

    // What a person sees: the count in its label, the entry's text, the dictionary's name in
    // orange, an icon in the list.
    const QImage image = shot.toImage();
    const QPoint origin = frame.geometry().topLeft() - frame.frameGeometry().topLeft();
    const auto part = [&](QWidget* widget) {
        return image.copy(QRect(widget->mapTo(&frame, QPoint(0, 0)) + origin, widget->size()));
    };
    EXPECT_GT(Ink(part(frame.SearchPane()->m_pCountLabel), QColor(230, 230, 230)), 0.02) << "no count";
    EXPECT_GT(Ink(part(frame.FindEntryView()->viewport()), Qt::white), 0.005) << "no entry text";
    EXPECT_GT(Near(part(frame.CaptionBar()), QColor(249, 104, 30)), 20) << "no dictionary name";
    EXPECT_GT(Ink(part(frame.SearchPane()->m_pList->viewport()), Qt::white), 0.02) << "no rows";

    const QString path = QDir(ScreenshotFolder()).filePath(QStringLiteral("main-window.png"));
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", qPrintable(path));
}

TEST(ScreenshotTest, NoticeDialogs) {
    // Each dialog as the start shows it: photographed, then answered.
    PortalFixtures::Messages messages;
    messages.hasUpgrade = true;
    messages.upgradeTitle = "Besedko 1.1";
    messages.upgradeBody = "Besedko 1.1 prinaša hitrejše iskanje.\\nPosodobitev je brezplačna.";
    messages.upgradeUrl = "https://besedko.example/prenos";
    messages.upgradeRequired = "false";
    messages.hasNews = true;
    messages.newsTitle = "Novosti";
    messages.newsBody = "V portal smo dodali tri nove slovarje.\nIskanje po izrazih je hitrejše.";
    messages.newsLog = "- nov slovar računalniških izrazov\\n- popravki pri iskanju z zvezdico";
    ShellStart start;
    start.SetMessages(messages);
    std::vector<QString> paths;
    auto photograph = [&paths](MessageDialog& dialog) {
        (void)QTest::qWaitForWindowExposed(&dialog);
        const QString path =
            QDir(ScreenshotFolder()).filePath(QStringLiteral("dialog-%1.png").arg(dialog.TemplateId()));
        if (dialog.grab().save(path))
            paths.push_back(path);
    };
    DialogAnswerer dialogs({[&](MessageDialog& dialog) {
                                photograph(dialog);
                                DialogAnswerer::ClickSecond()(dialog);
                            },
                            [&](MessageDialog& dialog) {
                                photograph(dialog);
                                DialogAnswerer::ClickDefault()(dialog);
                            }});
    ASSERT_TRUE(start.Start());
    ASSERT_EQ(paths.size(), 2u);
    for (const QString& path : paths) {
        std::printf("screenshot: %s\n", qPrintable(path));
        // Each dialog shows its text: dark letters on the light dialog.
        const QImage picture(path);
        EXPECT_GT(Near(picture, Qt::black, 120), 200) << qPrintable(path);
    }
}
