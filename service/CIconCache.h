#pragma once

#include <QImage>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class HttpClient;
class RequestBackOff;

// The dictionary icons of the run: one pair (dictionary id, picture) per dictionary, appended
// in the order of the first request and never removed. A pair's position is the index of its
// picture in the result list's image list.
class CIconCache {
public:
    // `iconUrl` gives the icon request of a dictionary id; `http` does the downloads.
    CIconCache(std::shared_ptr<HttpClient> http, std::function<QString(int)> iconUrl);
    ~CIconCache();
    CIconCache(const CIconCache&) = delete;
    CIconCache& operator=(const CIconCache&) = delete;

    // The picture of the dictionary, downloaded and decoded on the first call. Any answer that
    // arrived but gave no picture leaves the fallback picture for the rest of the run; when no
    // answer arrived at all, nothing is kept and a later call asks again. nullptr then.
    // The picture stays where it is for the rest of the run, however many icons follow.
    const QImage* ApiDictionaryIcon(int dictionaryId);

    // The service client's back-off: while it holds (a request of the current action found no
    // service), icons not yet held are not asked for, and an icon that gets no answer starts it.
    void SetBackOff(std::shared_ptr<RequestBackOff> backOff) { m_backOff = std::move(backOff); }

    int PositionOf(int dictionaryId) const; // the first pair of that id, -1 when none
    int Count() const { return static_cast<int>(m_pairs.size()); }
    const QImage& PictureAt(int position) const { return m_pairs.at(position).picture; }
    int DictionaryAt(int position) const { return m_pairs.at(position).dictionaryId; }

    // The program's own 16 x 16 picture for a dictionary without a usable icon.
    static QImage FallbackPicture();
    // The bytes of an icon answer: what the Content-Length header announced, at most. A null
    // picture when they are no image or one wider or higher than MaxIconSide.
    static QImage Decode(const std::string& body, long long contentLength);
    static constexpr int MaxIconSide = 1024;

private:
    struct Pair {
        int dictionaryId = 0;
        QImage picture;
    };

    std::shared_ptr<HttpClient> m_http;
    std::function<QString(int)> m_iconUrl;
    std::shared_ptr<RequestBackOff> m_backOff;
    std::deque<Pair> m_pairs; // appended to only, so a returned picture stays where it is
};
