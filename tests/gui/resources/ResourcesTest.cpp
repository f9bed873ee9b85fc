// The built-in resources load from the resource system as the program asks for them.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

const QRgb kKey = qRgb(254, 254, 254);

bool IsKey(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xffffff) == (kKey & 0xffffff);
}

TEST(ResourcesTest, StylesheetIsUtf8AndStylesTheEntryPage) {
    QFile file(":/css/besedko.css");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_FALSE(bytes.isEmpty());

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    EXPECT_FALSE(decoder.hasError());

    for (const char* selector : {"#page", "#results", ".center", "ul.left", "span[href]", "p.headword"}) {
        EXPECT_TRUE(text.contains(QLatin1String(selector))) << selector;
    }
    // The file is linked from a lone temporary copy: anything it referred to would not be there.
    EXPECT_FALSE(text.contains(QLatin1String("@import")));
    EXPECT_FALSE(text.contains(QLatin1String("url(")));
}

TEST(ResourcesTest, SplashIsShapedOutOfTheKeyColour) {
    const QImage splash(":/bitmaps/315.png");
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(splash.size(), QSize(320, 140));
    EXPECT_FALSE(splash.hasAlphaChannel());
    EXPECT_GE(splash.depth(), 24);

    const int w = splash.width();
    const int h = splash.height();
    EXPECT_TRUE(IsKey(splash, 0, 0));
    EXPECT_TRUE(IsKey(splash, w - 1, 0));
    EXPECT_TRUE(IsKey(splash, 0, h - 1));
    EXPECT_TRUE(IsKey(splash, w - 1, h - 1));
    EXPECT_FALSE(IsKey(splash, w / 2, h / 2));
}

// The window keeps every pixel that is not the key colour. A pixel of the outline that was blended
// towards white would stay as a pale dot on whatever lies behind the splash.
TEST(ResourcesTest, SplashOutlineHasNoPaleFringe) {
    const QImage splash = QImage(":/bitmaps/315.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(splash.isNull());
    int outline = 0;
    for (int y = 0; y < splash.height(); ++y) {
        for (int x = 0; x < splash.width(); ++x) {
            if (IsKey(splash, x, y)) {
                continue;
            }
            const bool touchesKey = x == 0 || y == 0 || x == splash.width() - 1 || y == splash.height() - 1 ||
                                    IsKey(splash, x - 1, y) || IsKey(splash, x + 1, y) || IsKey(splash, x, y - 1) ||
                                    IsKey(splash, x, y + 1);
            if (touchesKey) {
                ++outline;
                EXPECT_LT(qGray(splash.pixel(x, y)), 120) << "pale outline pixel at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(outline, 0);
}

TEST(ResourcesTest, FallbackIconIsSixteenPixelsWithTwiceAsLargeVariant) {
    struct Case {
        const char* path;
        int size;
    };
    for (const Case& c : {Case{":/bitmaps/317.png", 16}, Case{":/bitmaps/317@2x.png", 32}}) {
        const QImage icon(c.path);
        ASSERT_FALSE(icon.isNull()) << c.path;
        EXPECT_EQ(icon.size(), QSize(c.size, c.size)) << c.path;
        EXPECT_FALSE(icon.hasAlphaChannel()) << c.path;
        // The blue square fills the picture: above the book and left of the star it shows plain.
        const QRgb face = icon.pixel(c.size / 4, c.size / 4);
        EXPECT_GT(qBlue(face), qRed(face) + 60) << c.path;
    }
}

class SvgResourceTest : public testing::TestWithParam<const char*> {};

TEST_P(SvgResourceTest, RendersAtOneAndTwoTimesToolbarSize) {
    QSvgRenderer renderer{QString::fromLatin1(GetParam())};
    ASSERT_TRUE(renderer.isValid());
    for (int size : {28, 56}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();

        int painted = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        // A visible picture that still leaves some of the button's face free.
        EXPECT_GT(painted, size * size / 5) << size;
        EXPECT_LT(painted, size * size) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Images, SvgResourceTest,
                         testing::Values(":/toolbar/32820.svg", ":/toolbar/32821.svg", ":/toolbar/32822.svg",
                                         ":/toolbar/57670.svg", ":/besedko.svg"));

} // namespace

int main(int argc, char** argv) {
    // Nothing here needs a display; test discovery at build time runs without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
