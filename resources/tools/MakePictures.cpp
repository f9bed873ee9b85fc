// Renders the program's bitmap resources from their SVG sources (resources/art/).
// The bitmaps are 24-bit: the splash window cuts its shape out of the colour RGB(254,254,254),
// so every pixel outside the shape must be exactly that colour and no pixel inside may be.
// Usage: besedko-make-pictures <art folder> <bitmaps folder>
//        besedko-make-pictures --icons <svg> <folder> <size>...
// The second form draws the application icon for the icon theme: <folder>/<N>x<N>/apps/<name>.png
// for every size N, with its transparency kept.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

const QRgb kTransparentKey = qRgb(254, 254, 254);

QImage RenderSvg(const QString& path, int width, int height) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

// Composites a premultiplied pixel over an opaque colour.
QRgb Over(QRgb premultiplied, QRgb under) {
    const int a = qAlpha(premultiplied);
    auto channel = [a](int top, int bottom) { return top + (bottom * (255 - a) + 127) / 255; };
    return qRgb(channel(qRed(premultiplied), qRed(under)), channel(qGreen(premultiplied), qGreen(under)),
                channel(qBlue(premultiplied), qBlue(under)));
}

// A picture whose background the splash window cuts away. Pixels less than half covered become
// the key colour; the rest of the outline is blended against the shape's own edge colour, so the
// cut leaves a clean staircase in that colour instead of a pale fringe.
QImage FlattenShape(const QImage& rendered, QRgb edge) {
    QImage out(rendered.size(), QImage::Format_RGB888);
    for (int y = 0; y < rendered.height(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) {
            const QRgb pixel = rendered.pixel(x, y);
            QRgb colour = kTransparentKey;
            if (qAlpha(pixel) >= 128) {
                colour = Over(pixel, edge);
                if (colour == kTransparentKey) {
                    colour = qRgb(255, 255, 255);
                }
            }
            out.setPixel(x, y, colour);
        }
    }
    return out;
}

QImage FlattenOnto(const QImage& rendered, QRgb background) {
    QImage out(rendered.size(), QImage::Format_RGB888);
    for (int y = 0; y < rendered.height(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) {
            out.setPixel(x, y, Over(rendered.pixel(x, y), background));
        }
    }
    return out;
}

struct Picture {
    const char* source;
    const char* target;
    int width;
    int height;
    bool shaped; // cut out of the key colour (splash) or laid on a plain background
    QRgb colour; // edge colour of the shape, or the background
};

const Picture kPictures[] = {
    {"315.svg", "315.png", 320, 140, true, qRgb(0x17, 0x3f, 0x7a)},
    {"317.svg", "317.png", 16, 16, false, qRgb(255, 255, 255)},
    {"317@2x.svg", "317@2x.png", 32, 32, false, qRgb(255, 255, 255)},
};

int MakeIcons(const QString& svg, const QDir& folder, const QStringList& sizes) {
    const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
    for (const QString& text : sizes) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(text));
            return 2;
        }
        const QImage rendered = RenderSvg(svg, size, size);
        if (rendered.isNull()) {
            std::fprintf(stderr, "cannot render %s\n", qPrintable(svg));
            return 1;
        }
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        const QString target = folder.filePath(apps + QLatin1Char('/') + name);
        if (!folder.mkpath(apps) || !rendered.convertToFormat(QImage::Format_ARGB32).save(target, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--icons")) {
        return MakeIcons(args[2], QDir(args[3]), args.mid(4));
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: besedko-make-pictures <art folder> <bitmaps folder>\n"
                             "       besedko-make-pictures --icons <svg> <folder> <size>...\n");
        return 2;
    }
    const QDir art(QString::fromLocal8Bit(argv[1]));
    const QDir bitmaps(QString::fromLocal8Bit(argv[2]));
    for (const Picture& picture : kPictures) {
        const QImage rendered =
            RenderSvg(art.filePath(QString::fromLatin1(picture.source)), picture.width, picture.height);
        if (rendered.isNull()) {
            std::fprintf(stderr, "cannot render %s\n", picture.source);
            return 1;
        }
        const QImage flat =
            picture.shaped ? FlattenShape(rendered, picture.colour) : FlattenOnto(rendered, picture.colour);
        const QString target = bitmaps.filePath(QString::fromLatin1(picture.target));
        if (!flat.save(target, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            return 1;
        }
        std::printf("%s\n", qPrintable(target));
    }
    return 0;
}
