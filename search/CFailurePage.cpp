/*
 * Builds the HTML fragment of a failure page from a LoadFailure. It gives the failure's own text
 * in bold, then a sentence on what went wrong at the service address, then one on what to try. The
 * failure's kind picks both sentences.
 */
#include "search/CFailurePage.h"

QString CFailurePage::Fragment(const LoadFailure& failure, const QString& serviceAddress) {
    // The address is escaped before it is put in bold, so markup in a configured address shows as
    // plain text.
    const QString address = QStringLiteral("<b>%1</b>").arg(serviceAddress.toHtmlEscaped());
    QString what;
    QString next;
    switch (failure.m_kind) {
    case LoadFailure::Kind::TimedOut:
        what = QStringLiteral("Portal na naslovu %1 ni odgovoril v dovoljenem času.").arg(address);
        next = QStringLiteral("Morda je preobremenjen ali pa je povezava počasna. Čez nekaj trenutkov poskusite "
                              "znova: pritisnite Enter v iskalnem polju.");
        break;
    case LoadFailure::Kind::HttpStatus:
        what = QStringLiteral("Portal na naslovu %1 je odgovoril z napako HTTP %2.")
                   .arg(address)
                   .arg(failure.m_nHttpStatus);
        next = QStringLiteral("Napaka je na strani portala. Poskusite znova pozneje; če se ponavlja, obvestite "
                              "skrbnika portala.");
        break;
    case LoadFailure::Kind::NotXml:
        what = QStringLiteral("Na naslovu %1 je odgovoril strežnik, ki ne govori kot portal.").arg(address);
        next = QStringLiteral("Preverite, ali naslov portala v nastavitvah (BESEDKO_SERVICE_URL) kaže na portal.");
        break;
    // Every kind without its own case lands here and gets the message about not being able to
    // reach the portal.
    default:
        what = QStringLiteral("Besedko se ni mogel povezati s portalom na naslovu %1.").arg(address);
        next = QStringLiteral("Preverite, ali portal teče in ali je računalnik povezan v omrežje. Ko bo portal "
                              "spet dosegljiv, pritisnite Enter v iskalnem polju in iskanje se bo ponovilo.");
        break;
    }
    // Only the failure text is escaped here, because what and next already hold the escaped
    // address markup. Passing all three in one multi-argument call keeps a % inside one of them
    // from being read as a placeholder.
    return QStringLiteral("<p class=\"napaka\"><b>%1</b></p><p>%2</p><p>%3</p>")
        .arg(failure.Text().toHtmlEscaped(), what, next);
}
