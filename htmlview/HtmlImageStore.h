#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

// The pictures of the shown document, each decoded once. The store fetches nothing itself: the
// bytes come from the function its owner hands in.
class HtmlImageStore {
public:
    using Fetch = std::function<QByteArray(const QString& address)>;

    // The picture at `address` (already resolved), fetched and decoded the first time it is
    // asked for. A picture that cannot be had is a null image, and is not asked for again.
    const QImage& Image(const QString& address, const Fetch& fetch);
    // The picture if it was asked for before, else nullptr.
    const QImage* Find(const QString& address) const;
    void Clear() { m_images.clear(); }

    // The bytes of a "data:" address (base64 or percent-encoded); `ok` is false when the
    // address is no data address or has no comma.
    static QByteArray DecodeDataUrl(const QString& address, bool* ok = nullptr);

private:
    QHash<QString, QImage> m_images;
};
