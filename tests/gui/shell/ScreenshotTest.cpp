// The main window after a start on a test portal, photographed on a real X server so that the
// entry view's page is in the picture. The file goes to BESEDKO_SCREENSHOT_DIR (default: a
// folder in the temporary directory) for people to look at.
#include "shell/MyCMFCCaptionBar.h"
#include "tests/gui/shell/ShellTestSupport.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSet>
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
    // The first row's entry is on its way into the view: give the page time to be drawn.
    QTest::qWait(2500);
    EXPECT_FALSE(frame.m_wndCaptionBar->Text().isEmpty());

    QPixmap shot;
    if (QScreen* screen = frame.screen())
        shot = screen->grabWindow(0, frame.frameGeometry().x(), frame.frameGeometry().y(),
                                  frame.frameGeometry().width(), frame.frameGeometry().height());
    if (shot.isNull())
        shot = frame.grab();
    ASSERT_FALSE(shot.isNull());

    // Something was drawn: a window of one colour would mean nothing but the background.
    const QImage image = shot.toImage().scaled(100, 64);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20);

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
        QTest::qWait(200);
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
    EXPECT_EQ(paths.size(), 2u);
    for (const QString& path : paths)
        std::printf("screenshot: %s\n", qPrintable(path));
}
