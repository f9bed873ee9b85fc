#pragma once

#include <QUrl>

#include <functional>

class QObject;

// Opens a web page in the desktop's browser and tells when that did not happen: no opener, or
// an opener that found no browser (xdg-open ends with an error then). The program goes on at
// once; `failed` runs later, on the same thread.
class WebPageOpener {
public:
    static void Open(const QUrl& url, QObject* context, std::function<void()> failed);
};
