// What other processes send on the local socket: any bytes, in any pieces, give the same
// requests and never a word that is empty, too long, not simplified or holding control
// characters; every request taken goes through the line that hands it on unchanged; and no word
// handed on can make a line of its own. Input: the first byte picks where the rest is cut in two.
#include "FuzzSupport.h"
#include "platform/LookupRequest.h"
#include "platform/LookupRequestReader.h"

namespace {

bool SameRequests(const std::vector<LookupRequest>& a, const std::vector<LookupRequest>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].where != b[i].where || a[i].word != b[i].word)
            return false;
    return true;
}

void CheckRequest(const LookupRequest& request) {
    const QString& word = request.word;
    FUZZ_CHECK(!word.isEmpty());
    FUZZ_CHECK(word.size() <= LookupRequest::MaxWordLength);
    FUZZ_CHECK(word == word.simplified());
    FUZZ_CHECK(!word.back().isHighSurrogate());
    for (const QChar c : word)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7F && !(c.unicode() >= 0x80 && c.unicode() < 0xA0));
    const QByteArray line = LookupRequest::Encode(request.where, word);
    FUZZ_CHECK(line.endsWith('\n') && line.count('\n') == 1);
    const std::optional<LookupRequest> again = LookupRequest::Parse(line.chopped(1));
    FUZZ_CHECK(again && again->where == request.where && again->word == word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(data[0]) * bytes.size() / 256;

    LookupRequestReader whole;
    const std::vector<LookupRequest> taken = whole.Feed(bytes);
    LookupRequestReader pieces;
    std::vector<LookupRequest> inPieces = pieces.Feed(bytes.first(cut));
    for (LookupRequest& request : pieces.Feed(bytes.sliced(cut)))
        inPieces.push_back(std::move(request));
    FUZZ_CHECK(SameRequests(taken, inPieces));
    FUZZ_CHECK(whole.Broken() == pieces.Broken());
    for (const LookupRequest& request : taken)
        CheckRequest(request);

    // Any text handed on by besedko-cli is one line, whatever it holds.
    const QString text = QString::fromUtf8(bytes);
    const QByteArray line = LookupRequest::Encode(LookupRequest::Where::Popup, text);
    FUZZ_CHECK(line.endsWith('\n') && line.count('\n') == 1);
    LookupRequestReader reader;
    const std::vector<LookupRequest> handed = reader.Feed(line);
    FUZZ_CHECK(handed.size() <= 1);
    for (const LookupRequest& request : handed)
        CheckRequest(request);
    return 0;
}
