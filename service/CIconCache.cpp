#include "service/CIconCache.h"

#include "platform/HttpClient.h"
#include "service/RequestBackOff.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

CIconCache::CIconCache(std::shared_ptr<HttpClient> http, std::function<QString(int)> iconUrl)
    : m_http(std::move(http)), m_iconUrl(std::move(iconUrl)) {}

CIconCache::~CIconCache() = default;

int CIconCache::PositionOf(int dictionaryId) const {
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs[i].dictionaryId == dictionaryId)
            return static_cast<int>(i);
    }
    return -1;
}

const QImage* CIconCache::ApiDictionaryIcon(int dictionaryId) {
    const int known = PositionOf(dictionaryId);
    if (known >= 0)
        return &m_pairs[known].picture;
    if (!m_http || !m_iconUrl || (m_backOff && !m_backOff->MaySend()))
        return nullptr;

    const HttpClient::Response response = m_http->Get(m_iconUrl(dictionaryId));
    // No answer at all: keep nothing, so that a later call may try again, but not within the
    // same action. An answer with an error status is no sign of a missing service (one
    // dictionary may lack its icon), so only this case holds the other requests back.
    if (!response.transferred && !response.tooLarge) {
        if (m_backOff)
            m_backOff->Record(LoadFailure::FromResponse(response));
        return nullptr;
    }

    // An error status brings an error page, not the icon: the fallback, as for any bad answer
    // (an answer too large to take is one too).
    QImage picture = response.Ok() ? Decode(response.body, response.contentLength) : QImage();
    if (picture.isNull())
        picture = FallbackPicture();
    m_pairs.push_back(Pair{dictionaryId, std::move(picture)});
    return &m_pairs.back().picture;
}

QImage CIconCache::Decode(const std::string& body, long long contentLength) {
    // Only what the Content-Length header announced is read; without the header nothing is.
    const long long announced = contentLength > 0 ? contentLength : 0;
    const auto length = static_cast<qsizetype>(std::min<long long>(announced, static_cast<long long>(body.size())));
    if (length == 0)
        return {};
    QByteArray bytes = QByteArray::fromRawData(body.data(), length);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The header tells the size: a picture too large for an icon is never decoded, as its
    // pixels could take gigabytes.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxIconSide || size.height() > MaxIconSide)
        return {};
    return reader.read();
}

QImage CIconCache::FallbackPicture() {
    QImage picture(QStringLiteral(":/bitmaps/317.png"));
    if (!picture.isNull())
        return picture;

    // Drawn when the program's resources are not linked in (the service tests): a blue square
    // with soft corners, so that a row never goes without a picture.
    picture = QImage(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.fillPath(square, QColor(40, 90, 180));
    painter.fillRect(QRectF(4, 6, 6, 6), QColor(250, 205, 40));
    return picture;
}
