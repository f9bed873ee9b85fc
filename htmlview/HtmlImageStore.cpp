/*
 * Caches decoded pictures by address. When there is no fetch function, the fetch yields nothing or
 * decoding fails, it stores a null image, so a failing address is fetched only once. Data
 * addresses are decoded by a static helper.
 */
#include "htmlview/HtmlImageStore.h"

const QImage& HtmlImageStore::Image(const QString& address, const Fetch& fetch) {
    auto known = m_images.find(address);
    if (known != m_images.end())
        return *known;
    QImage image;
    const QByteArray bytes = fetch ? fetch(address) : QByteArray();
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return *m_images.insert(address, image);
}

const QImage* HtmlImageStore::Find(const QString& address) const {
    const auto known = m_images.constFind(address);
    return known == m_images.constEnd() ? nullptr : &*known;
}

QByteArray HtmlImageStore::DecodeDataUrl(const QString& address, bool* ok) {
    if (ok)
        *ok = false;
    if (!address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return {};
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    if (ok)
        *ok = true;
    // The header is everything between "data:" and the first comma. Example: data:text/plain,a%20b
    // gives the bytes "a b".
    const QStringView header = QStringView(address).mid(5, comma - 5);
    const QByteArray data = QByteArray::fromPercentEncoding(QStringView(address).mid(comma + 1).toUtf8());
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(data);
    return data;
}
