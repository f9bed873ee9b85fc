#include "htmlview/HtmlStyleText.h"

#include <QRegularExpression>

QString HtmlStyleText::Adapt(const QString& css) {
    static const QRegularExpression weight(QStringLiteral("(font-weight\\s*:\\s*)([1-7]00)(?![0-9])"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(css.size() + 16);
    qsizetype done = 0;
    for (auto it = weight.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(css).mid(done, match.capturedStart(2) - done);
        out += QLatin1Char('0');
        out += match.capturedView(2);
        done = match.capturedEnd(2);
    }
    out += QStringView(css).mid(done);
    return out;
}
