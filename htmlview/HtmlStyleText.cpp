#include "htmlview/HtmlStyleText.h"

#include <QRegularExpression>

#include <functional>

namespace {

// `css` with every match of `pattern` replaced by what `replace` makes of it.
QString ReplaceAll(const QString& css, const QRegularExpression& pattern,
                   const std::function<QString(const QRegularExpressionMatch&)>& replace) {
    QString out;
    out.reserve(css.size() + 16);
    qsizetype done = 0;
    for (auto it = pattern.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(css).mid(done, match.capturedStart() - done);
        out += replace(match);
        done = match.capturedEnd();
    }
    out += QStringView(css).mid(done);
    return out;
}

} // namespace

QString HtmlStyleText::Adapt(const QString& css) {
    static const QRegularExpression weight(QStringLiteral("(font-weight\\s*:\\s*)([1-7]00)(?![0-9])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression url(QStringLiteral("(url\\(\\s*)([^'\")\\s][^)]*?)(\\s*\\))"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString weighted = ReplaceAll(
        css, weight, [](const QRegularExpressionMatch& m) { return m.captured(1) + QLatin1Char('0') + m.captured(2); });
    return ReplaceAll(weighted, url, [](const QRegularExpressionMatch& m) {
        return m.captured(1) + QLatin1Char('"') + m.captured(2) + QLatin1Char('"') + m.captured(3);
    });
}
