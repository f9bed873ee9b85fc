// The dictionary icon cache against a real server on loopback: what each kind of answer leaves
// in the cache, and which calls make a request.
#include "platform/HttpClient.h"
#include "platform/TickCounter.h"
#include "service/CIconCache.h"
#include "service/RequestBackOff.h"
#include "tests/gui/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace ShellTestSupport;

namespace {

CIconCache CacheOn(const QString& baseUrl) {
    return CIconCache(std::make_shared<HttpClient>(), [baseUrl](int id) {
        return baseUrl + QStringLiteral("/1.0/dictionary/icon?licenceKey=k&dictionaryId=%1").arg(id);
    });
}

bool SamePixels(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// A 2 x 1 GIF: a red and a green pixel (Qt reads GIF but does not write it).
std::string TinyGif() {
    static const unsigned char bytes[] = {'G',  'I', 'F',  '8',  '9',  'a', 2, 0, 1, 0,
                                          0x80, 0,   0,                                 // screen 2 x 1, 2-colour table
                                          0xFF, 0,   0,    0,    0xFF, 0,               // red, green
                                          ',',  0,   0,    0,    0,    2,   0, 1, 0, 0, // image 2 x 1
                                          2,    2,   0x44, 0x0A, 0,    ';'};            // codes clear, 0, 1, end
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A valid PNG of width x height pixels, small on the wire (one bit a pixel, all the same).
std::string PlainPng(int width, int height) {
    QImage picture(width, height, QImage::Format_Mono);
    picture.fill(0);
    return Encoded(picture, "PNG");
}

struct Outcome {
    const char* name;
    TestServer::Reply reply;
    bool expectFallback;
};

} // namespace

TEST(IconCacheTest, EachAnswerLeavesItsPicture) {
    const std::vector<Outcome> outcomes = {
        {"png", {200, Encoded(Sample(), "PNG"), "image/png"}, false},
        {"bmp", {200, Encoded(Sample(), "BMP"), "image/bmp"}, false},
        {"jpeg", {200, Encoded(Sample(), "JPG"), "image/jpeg"}, false},
        {"gif", {200, TinyGif(), "image/gif"}, false},
        {"no Content-Length, valid image", {200, Encoded(Sample(), "PNG"), "image/png", true}, true},
        {"not an image", {200, "<html>no picture here</html>", "text/html"}, true},
        {"empty body", {200, "", "image/png"}, true},
        {"error status with an image body", {404, Encoded(Sample(), "PNG"), "image/png"}, true},
        {"error page", {500, "<error/>", "application/xml"}, true},
        // Decoded, it would take 400 MB: the header's size is read, the pixels never are.
        {"10,000 x 10,000 pixels", {200, PlainPng(10000, 10000), "image/png"}, true},
        {"a body larger than the client takes", {200, std::string(17u << 20, 'x'), "image/png"}, true},
    };
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        TestServer server;
        server.Route("/1.0/dictionary/icon", outcome.reply);
        CIconCache cache = CacheOn(server.BaseUrl());

        const QImage* picture = cache.ApiDictionaryIcon(70);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(cache.Count(), 1);
        EXPECT_EQ(cache.PositionOf(70), 0);
        if (outcome.expectFallback) {
            EXPECT_TRUE(SamePixels(*picture, CIconCache::FallbackPicture()));
        } else {
            EXPECT_FALSE(SamePixels(*picture, CIconCache::FallbackPicture()));
            EXPECT_FALSE(picture->isNull());
        }
        // Kept for the run: the second call asks nobody and gives the same picture.
        EXPECT_EQ(cache.ApiDictionaryIcon(70), picture);
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

TEST(IconCacheTest, DecodedPictureIsTheSentOne) {
    TestServer server;
    server.Route("/1.0/dictionary/icon", TestServer::Reply{200, Encoded(Sample(), "PNG"), "image/png"});
    CIconCache cache = CacheOn(server.BaseUrl());
    const QImage* picture = cache.ApiDictionaryIcon(58);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(SamePixels(*picture, Sample()));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/1.0/dictionary/icon?licenceKey=k&dictionaryId=58"});
}

TEST(IconCacheTest, FallbackIsTheProgramsSixteenPixelPicture) {
    const QImage fallback = CIconCache::FallbackPicture();
    EXPECT_EQ(fallback.size(), QSize(16, 16));
}

TEST(IconCacheTest, UnreachableServerAddsNothingAndTheNextCallAsksAgain) {
    TestServer server; // made first, so that it outlives the cache's open connection
    server.Route("/1.0/dictionary/icon", TestServer::Reply{200, Encoded(Sample(), "PNG"), "image/png"});
    const ClosedPort closed;
    QString baseUrl = closed.BaseUrl();
    CIconCache cache(std::make_shared<HttpClient>(), [&baseUrl](int id) {
        return baseUrl + QStringLiteral("/1.0/dictionary/icon?licenceKey=k&dictionaryId=%1").arg(id);
    });
    EXPECT_EQ(cache.ApiDictionaryIcon(70), nullptr);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.PositionOf(70), -1);

    // The service is back: the same dictionary is fetched this time.
    baseUrl = server.BaseUrl();
    const QImage* picture = cache.ApiDictionaryIcon(70);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(SamePixels(*picture, Sample()));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(IconCacheTest, RepeatedIdsKeepOnePairEachInFirstRequestOrder) {
    TestServer server;
    server.Route("/1.0/dictionary/icon", TestServer::Reply{200, Encoded(Sample(), "PNG"), "image/png"});
    CIconCache cache = CacheOn(server.BaseUrl());
    cache.ApiDictionaryIcon(5);
    cache.ApiDictionaryIcon(9);
    cache.ApiDictionaryIcon(5);
    ASSERT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.DictionaryAt(0), 5);
    EXPECT_EQ(cache.DictionaryAt(1), 9);
    EXPECT_EQ(cache.PositionOf(9), 1);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(IconCacheTest, OnlyTheAnnouncedLengthIsRead) {
    const std::string png = Encoded(Sample(), "PNG");
    // A body cut short by its Content-Length does not decode.
    EXPECT_TRUE(CIconCache::Decode(png, static_cast<long long>(png.size()) / 2).isNull());
    EXPECT_TRUE(CIconCache::Decode(png, 0).isNull());
    EXPECT_TRUE(CIconCache::Decode(png, -1).isNull());
    EXPECT_FALSE(CIconCache::Decode(png, static_cast<long long>(png.size())).isNull());
    // A header that announces more than arrived reads what is there.
    EXPECT_FALSE(CIconCache::Decode(png, static_cast<long long>(png.size()) + 100).isNull());
}

TEST(IconCacheTest, PicturesLargerThanAnIconAreNotDecoded) {
    const int side = CIconCache::MaxIconSide;
    for (const auto& [width, height, decoded] : std::vector<std::tuple<int, int, bool>>{
             {side, side, true}, {side + 1, 1, false}, {1, side + 1, false}, {16, 16, true}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::string png = PlainPng(width, height);
        const QImage picture = CIconCache::Decode(png, static_cast<long long>(png.size()));
        EXPECT_EQ(!picture.isNull(), decoded);
        if (decoded) {
            EXPECT_EQ(picture.size(), QSize(width, height));
        }
    }
}

// The result list keeps the pointers it was given: a picture must stay where it is and as it
// was, however many icons the cache takes in after it.
TEST(IconCacheTest, PicturesStayInPlaceAsTheCacheGrows) {
    TestServer server;
    server.Route("/1.0/dictionary/icon", [](const TestServer::Request& r) {
        QImage picture = Sample();
        picture.setPixel(0, 0, qRgb(std::atoi(r.Param("dictionaryId").c_str()) % 256, 0, 0));
        return TestServer::Reply{200, Encoded(picture, "PNG"), "image/png"};
    });
    CIconCache cache = CacheOn(server.BaseUrl());
    const QImage* first = cache.ApiDictionaryIcon(7);
    ASSERT_NE(first, nullptr);
    const QImage copy = first->copy();
    const qint64 key = first->cacheKey();
    for (int id = 100; id < 200; ++id)
        ASSERT_NE(cache.ApiDictionaryIcon(id), nullptr);
    EXPECT_EQ(cache.Count(), 101);
    EXPECT_EQ(cache.ApiDictionaryIcon(7), first);
    EXPECT_EQ(first->cacheKey(), key);
    EXPECT_TRUE(SamePixels(*first, copy));
    EXPECT_EQ(qRed(first->pixel(0, 0)), 7);
}

namespace {

// An icon service that takes every request but answers too late for the client.
struct SilentIcons {
    TestServer server;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>(HttpClient::Options{1000, 200});
    std::shared_ptr<RequestBackOff> backOff = std::make_shared<RequestBackOff>(TickCounter::Steady());
    CIconCache cache{http, [this](int id) {
                         return server.BaseUrl() +
                                QStringLiteral("/1.0/dictionary/icon?licenceKey=k&dictionaryId=%1").arg(id);
                     }};
    SilentIcons() {
        server.Route("/1.0/dictionary/icon",
                     TestServer::Reply{200, Encoded(Sample(), "PNG"), "image/png", false, 1500});
        cache.SetBackOff(backOff);
    }
};

} // namespace

// Start-up asks for the icon of every dictionary and the entry view for the icon of each entry
// shown: with a service that does not answer, only the first of them waits for it.
TEST(IconCacheTest, AnIconWithoutAnswerHoldsBackTheRestOfTheAction) {
    SilentIcons icons;
    for (int id = 1; id <= 20; ++id)
        EXPECT_EQ(icons.cache.ApiDictionaryIcon(id), nullptr);
    EXPECT_EQ(icons.cache.ApiDictionaryIcon(1), nullptr);
    EXPECT_EQ(icons.server.Requests().size(), 1u);
    EXPECT_EQ(icons.cache.Count(), 0);
    EXPECT_EQ(icons.backOff->ActionFailure().m_kind, LoadFailure::Kind::TimedOut);

    // The next action asks again; once the service answers, the icon is kept.
    icons.backOff->BeginAction();
    EXPECT_EQ(icons.cache.ApiDictionaryIcon(1), nullptr);
    EXPECT_EQ(icons.server.Requests().size(), 2u);
    icons.http->SetTimeouts(10000, 60000);
    icons.backOff->BeginAction();
    const QImage* picture = icons.cache.ApiDictionaryIcon(1);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(SamePixels(*picture, Sample()));
    EXPECT_FALSE(icons.backOff->ActionFailure().Failed());
}

TEST(IconCacheTest, AFailureOfTheServiceClientHoldsBackIconsAndAnErrorStatusDoesNot) {
    SilentIcons icons;
    icons.backOff->Record({LoadFailure::Kind::Unreachable, 0, {}});
    EXPECT_EQ(icons.cache.ApiDictionaryIcon(1), nullptr);
    EXPECT_TRUE(icons.server.Requests().empty());

    // One dictionary without an icon gets the fallback, and the others are still asked for.
    icons.backOff->BeginAction();
    icons.server.Route("/1.0/dictionary/icon", TestServer::Reply{404, "<error/>"});
    ASSERT_NE(icons.cache.ApiDictionaryIcon(1), nullptr);
    ASSERT_NE(icons.cache.ApiDictionaryIcon(2), nullptr);
    EXPECT_EQ(icons.server.Requests().size(), 2u);
    EXPECT_FALSE(icons.backOff->ActionFailure().Failed());
}
