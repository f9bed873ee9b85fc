/*
 * Rewrites stylesheet text in three passes, each built on ReplaceAll and each working on the
 * output of the one before. Numeric font weights gain a leading zero. Unquoted url() arguments are
 * put in double quotes. Finally, open-quote and close-quote become strings.
 */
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
        // The text between the end of the last match and the start of this one is copied
        // unchanged; matches come in order and never overlap, so `done` only grows.
        out += QStringView(css).mid(done, match.capturedStart() - done);
        out += replace(match);
        done = match.capturedEnd();
    }
    out += QStringView(css).mid(done);
    return out;
}

} // namespace

QString HtmlStyleText::Adapt(const QString& css) {
    // The lookahead keeps longer numbers such as 7000 from matching, and "font-weight: 700"
    // becomes "font-weight: 0700".
    static const QRegularExpression weight(QStringLiteral("(font-weight\\s*:\\s*)([1-7]00)(?![0-9])"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The argument must not begin with a quote, a closing parenthesis or whitespace, so quoted
    // urls stay as they are; the lazy body leaves trailing spaces outside the new quotes, as in
    // url( a.png ) becoming url( "a.png" ).
    static const QRegularExpression url(QStringLiteral("(url\\(\\s*)([^'\")\\s][^)]*?)(\\s*\\))"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString weighted = ReplaceAll(
        css, weight, [](const QRegularExpressionMatch& m) { return m.captured(1) + QLatin1Char('0') + m.captured(2); });
    const QString quoted = ReplaceAll(weighted, url, [](const QRegularExpressionMatch& m) {
        return m.captured(1) + QLatin1Char('"') + m.captured(2) + QLatin1Char('"') + m.captured(3);
    });
    return ReplaceQuoteKeywords(quoted);
}

QString HtmlStyleText::ReplaceQuoteKeywords(const QString& css) {
    static const QString string = QStringLiteral("(\"(?:[^\"\\\\]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)*')");
    static const QRegularExpression quotes(QStringLiteral("quotes\\s*:\\s*") + string + QStringLiteral("\\s*") + string,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyword(QStringLiteral("(content\\s*:\\s*)(open-quote|close-quote)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the sheet's first quotes declaration is used, and its first two strings are taken
    // verbatim with their quote marks.
    const QRegularExpressionMatch pair = quotes.match(css);
    const QString open = pair.hasMatch() ? pair.captured(1) : QStringLiteral("\"\\201C\"");
    const QString close = pair.hasMatch() ? pair.captured(2) : QStringLiteral("\"\\201D\"");
    return ReplaceAll(css, keyword, [&](const QRegularExpressionMatch& m) {
        return m.captured(1) +
               (m.captured(2).compare(QLatin1String("open-quote"), Qt::CaseInsensitive) == 0 ? open : close);
    });
}
