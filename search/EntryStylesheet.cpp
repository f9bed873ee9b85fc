/*
 * Assembles the entry stylesheet by appending override blocks to the light sheet in a fixed order:
 * first the colour layer, then a body font size when it differs from the default. The inverted
 * high-contrast layer is made by swapping the two extreme colours in the sheet's text.
 */
#include "search/EntryStylesheet.h"

#include <QRegularExpression>
#include <QString>

QByteArray EntryStylesheet::Compose(const QByteArray& light, const QByteArray& dark, const QByteArray& contrast,
                                    const Look& look) {
    QByteArray sheet = light;
    if (look.highContrast)
        sheet += "\n" + (look.dark ? Inverted(contrast) : contrast);
    else if (look.dark)
        sheet += "\n" + dark;
    if (look.basePixels != BasePixels) {
        // Everything else is sized in em, so it follows; a narrow view keeps its one pixel less.
        const int narrow = look.basePixels * (BasePixels - 1) / BasePixels;
        sheet += QStringLiteral("\nbody {\n    font-size: %1px;\n}\n\n@media (max-width: 34em) {\n    body {\n"
                                "        font-size: %2px;\n    }\n}\n")
                     .arg(look.basePixels)
                     .arg(narrow)
                     .toUtf8();
    }
    return sheet;
}

QByteArray EntryStylesheet::Inverted(const QByteArray& contrast) {
    // One pass, so that a colour exchanged is not exchanged back.
    static const QRegularExpression extremes(QStringLiteral("#000000|#ffffff"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(contrast);
    QString inverted;
    inverted.reserve(text.size());
    qsizetype from = 0;
    // Text between matches is copied unchanged, and each match is replaced by the other extreme,
    // written lowercase whatever its case was.
    for (auto it = extremes.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        inverted += QStringView(text).mid(from, match.capturedStart() - from);
        inverted += match.captured().compare(QStringLiteral("#000000"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("#ffffff")
                        : QStringLiteral("#000000");
        from = match.capturedEnd();
    }
    inverted += QStringView(text).mid(from);
    return inverted.toUtf8();
}
