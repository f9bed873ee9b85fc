/*
 * Builds the HTML fragment for the page shown while the portal prepares its dictionaries: a
 * failure notice with its reason and a hint, or a progress bar with the same percentage written
 * out.
 */
#include "search/CPreparingPage.h"

// Both the state text and the failure reason are HTML-escaped before insertion.
QString CPreparingPage::Fragment(const PreparationProgress& progress) {
    if (progress.m_state == PreparationProgress::State::Failed) {
        return QStringLiteral("<p class=\"napaka\"><b>%1</b></p><p>%2</p><p>%3</p>")
            .arg(progress.Text().toHtmlEscaped(), progress.m_strReason.toHtmlEscaped(),
                 QStringLiteral("Preverite sporočila portala (portal.log) in ga zaženite znova."));
    }
    // The first arg fills %1; the second fills both %2 places, so 42 gives "width: 42%" and
    // "Pripravljeno: 42 %".
    const int percent = progress.Percent();
    // The bar is drawn; its words say the same to a screen reader.
    return QStringLiteral("<p class=\"priprava\"><b>%1</b></p>"
                          "<div class=\"napredek\"><div class=\"napredek-del\" style=\"width: %2%\"></div></div>"
                          "<p>Pripravljeno: %2 %</p>"
                          "<p>Portal ob prvem zagonu pripravi slovarje. Iskanje se bo nadaljevalo samo, "
                          "ko bodo pripravljeni; pritisniti vam ni treba ničesar.</p>")
        .arg(progress.Text().toHtmlEscaped())
        .arg(percent);
}
