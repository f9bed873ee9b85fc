// The result cache's bound is on the memory its results take: what each vector has room for,
// not only what it holds, since a result built with room for every candidate may keep a tiny
// part of them.
#include "portal/index/ResultCache.h"
#include "portal/index/QueryEngine.h"
#include "portal/index/SearchIndex.h"
#include "tests/portal/support/PortalTestEnv.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const std::vector<uint32_t>> Ranks(size_t size, size_t room) {
    auto ranks = std::make_shared<std::vector<uint32_t>>();
    ranks->reserve(room);
    ranks->resize(size, 7);
    return ranks;
}

TEST(ResultCacheTest, TheBoundCountsTheRoomOfEachResult) {
    constexpr size_t kBound = 1 << 20;
    ResultCache cache(100, kBound);
    // Ten results of ten ranks, each with room for 100,000: 400 KB each.
    for (int i = 0; i < 10; ++i) {
        cache.Put("q" + std::to_string(i), Ranks(10, 100'000));
    }
    EXPECT_LE(cache.Bytes(), kBound);
    size_t held = 0;
    size_t room = 0;
    for (int i = 0; i < 10; ++i) {
        if (const auto ranks = cache.Get("q" + std::to_string(i))) {
            ++held;
            room += ranks->capacity() * sizeof(uint32_t);
        }
    }
    EXPECT_EQ(held, 2u);
    EXPECT_LE(room, kBound);
    EXPECT_TRUE(cache.Get("q9")); // the most recent ones stay
    // A result larger than the whole bound is not kept, and pushes nothing out.
    cache.Put("huge", Ranks(1, kBound));
    EXPECT_FALSE(cache.Get("huge"));
    EXPECT_TRUE(cache.Get("q9"));
    // Small results: the bound in results holds too.
    ResultCache many(3, kBound);
    for (int i = 0; i < 5; ++i) {
        many.Put("q" + std::to_string(i), Ranks(1, 1));
    }
    EXPECT_FALSE(many.Get("q1"));
    EXPECT_TRUE(many.Get("q2"));
    EXPECT_TRUE(many.Get("q4"));
}

// A word in one dictionary of several: the word starts of every dictionary are candidates, and
// the cached result keeps room for its own hits only.
TEST(ResultCacheTest, ASearchKeepsNoRoomBeyondItsHits) {
    PortalTestEnv env;
    std::vector<PortalTestEnv::Headword> headwords;
    for (int i = 0; i < 3000; ++i) {
        headwords.push_back({i % 30 == 0 ? 3 : 7, "miza " + std::to_string(i)});
    }
    const SearchIndex index(env.MakeStore(headwords));
    QueryEngine engine(index);
    const auto hits = engine.Find("miza", engine.Select({3}));
    ASSERT_EQ(hits->Size(), 100u);
    EXPECT_EQ(engine.Cache().Bytes(), ResultCache::Cost("miza\x1f"
                                                        "0,",
                                                        std::vector<uint32_t>(100)));
    EXPECT_LT(engine.Cache().Bytes(), 100 * sizeof(uint32_t) + 1024);
}

} // namespace
