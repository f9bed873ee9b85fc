// The value encoding of request URLs: any bytes come out as URL-safe ASCII that decodes back
// to them (a backslash comes back as "/"), and no value can add a parameter of its own.
#include "FuzzSupport.h"
#include "service/CPortalApi.h"

namespace {

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

bool Kept(char16_t u) {
    return u == '/' || u == ':' || u == '.' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
           (u >= 'a' && u <= 'z');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString encoded = CPortalApi::PercentEncode(bytes);
    QByteArray decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char16_t u = encoded[i].unicode();
        if (u == '%') {
            FUZZ_CHECK(i + 2 < encoded.size());
            const int high = HexValue(encoded[i + 1]);
            const int low = HexValue(encoded[i + 2]);
            FUZZ_CHECK(high >= 0 && low >= 0);
            const char byte = char(high * 16 + low);
            FUZZ_CHECK(!Kept(static_cast<unsigned char>(byte)) && byte != '\\');
            decoded += byte;
            i += 2;
        } else {
            FUZZ_CHECK(Kept(u));
            decoded += char(u);
        }
    }
    QByteArray expected = bytes;
    expected.replace('\\', '/');
    FUZZ_CHECK(decoded == expected);

    // The same for text: what a user types goes through UTF-8 first.
    const QString text = QString::fromUtf8(bytes);
    FUZZ_CHECK(CPortalApi::Encode(text) == CPortalApi::PercentEncode(text.toUtf8()));
    return 0;
}
