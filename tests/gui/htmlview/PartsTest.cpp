// The view's parts on their own: font family lists and the fonts kept, "data:" addresses,
// stylesheet text.
#include "htmlview/HtmlDocumentContainer.h"
#include "htmlview/HtmlFontCache.h"
#include "htmlview/HtmlImageStore.h"
#include "htmlview/HtmlStyleText.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// This is the family Qt substitutes for a style hint on this machine, so cases that fall back to a
// generic family expect whatever serif, sans-serif or monospace resolves to here.
QString GenericFamily(QFont::StyleHint hint) {
    QFont font;
    font.setStyleHint(hint);
    return font.defaultFamily();
}

struct FamilyCase {
    const char* css;
    QString expected; // the family actually drawn
};

class FontFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(FontFamilies, FirstInstalledFamilyIsTheOneDrawn) {
    HtmlFontCache cache;
    HtmlFont* font = cache.Font(QString::fromUtf8(GetParam().css), 16, 400, false, 0);
    // QFontInfo reports the family the font actually resolved to, not the one requested, so a
    // missing first choice is seen falling through to the next installed one.
    EXPECT_EQ(QFontInfo(font->Font()).family(), GetParam().expected) << GetParam().css;
    // Asking again with the same arguments returns the same pointer: the cache hands out one
    // object per key.
    EXPECT_EQ(font, cache.Font(QString::fromUtf8(GetParam().css), 16, 400, false, 0)); // made once
}

// The machine has fonts-dejavu-core and fonts-liberation.
INSTANTIATE_TEST_SUITE_P(
    Lists, FontFamilies,
    ::testing::Values(FamilyCase{"\"No Such Family\", \"Liberation Mono\", serif", "Liberation Mono"},
                      FamilyCase{"'DejaVu Sans Mono', 'Liberation Serif'", "DejaVu Sans Mono"},
                      FamilyCase{"Liberation Serif, DejaVu Sans", "Liberation Serif"},
                      FamilyCase{"NoSuch, AlsoMissing, monospace", GenericFamily(QFont::Monospace)},
                      FamilyCase{"NoSuch, sans-serif, \"Liberation Mono\"", GenericFamily(QFont::SansSerif)},
                      FamilyCase{"NoSuch", GenericFamily(QFont::Serif)}));

TEST(FontFamilyList, SplitsQuotedNamesWithCommas) {
    // Quotes keep the comma inside "A, B", surrounding spaces are trimmed, the gap inside the
    // unquoted D  E closes to one space, and the empty item after the trailing comma is dropped.
    EXPECT_EQ(HtmlFontCache::SplitFamilies(QStringLiteral(" \"A, B\" ,'C' ,  D  E ,")),
              QStringList({QStringLiteral("A, B"), QStringLiteral("C"), QStringLiteral("D E")}));
}

TEST(FontCache, SizesWeightsStylesAndDecorationsAreFontsOfTheirOwn) {
    HtmlFontCache cache;
    HtmlFont* plain = cache.Font(QStringLiteral("serif"), 16, 400, false, 0);
    EXPECT_NE(plain, cache.Font(QStringLiteral("serif"), 17, 400, false, 0));
    EXPECT_NE(plain, cache.Font(QStringLiteral("serif"), 16, 700, false, 0));
    EXPECT_NE(plain, cache.Font(QStringLiteral("serif"), 16, 400, true, 0));
    HtmlFont* underlined = cache.Font(QStringLiteral("serif"), 16, 400, false, 1);
    EXPECT_NE(plain, underlined);
    EXPECT_FALSE(underlined->Font().underline()); // the container draws decorations itself
    // The height is exactly ascent plus descent, with no line gap added.
    EXPECT_EQ(plain->Height(), plain->Ascent() + plain->Descent());
    EXPECT_EQ(plain->TextWidth("beseda"), plain->TextWidth("beseda"));
    EXPECT_GT(plain->TextWidth("besede"), plain->TextWidth("bes"));
    // An empty string measures zero.
    EXPECT_EQ(plain->TextWidth(""), 0);
}

// An entry may ask for a font of every size; once it is gone, its fonts go too, but for a few
// kept for the next entry.
TEST(FontCache, TheFontsOfADocumentThatIsGoneAreFreed) {
    // The container owns one font cache shared by every document it creates, so counts taken after
    // a document is gone show what that document gave back.
    HtmlDocumentContainer container;
    QString sizes;
    // This builds 2000 spans, one for each pixel size from 6 to 2005, so each one needs a font of
    // its own.
    for (int px = 6; px < 2006; ++px)
        sizes += QStringLiteral("<span style=\"font-size: %1px\">a</span>").arg(px);
    {
        const auto document =
            container.CreateDocument(QStringLiteral("<html><body><p>") + sizes + QStringLiteral("</p></body></html>"));
        ASSERT_TRUE(document);
        document->render(800);
        EXPECT_GE(container.Fonts().Count(), 2000) << "the fonts of a document are held while it lives";
    }
    const auto plain = container.CreateDocument(QStringLiteral("<html><body><p>miza <b>stol</b></p></body></html>"));
    plain->render(800);
    // At most 50 fonts remain: those of the small new document plus the few unused ones the cache
    // keeps.
    EXPECT_LE(container.Fonts().Count(), 50);
}

TEST(FontCache, AFontInUseStaysWhileOthersComeAndGo) {
    HtmlFontCache cache;
    HtmlFont* used = cache.Font(QStringLiteral("serif"), 16, 400, false, 1);
    HtmlFont* dotted = cache.Styled(used, litehtml::border_style_dotted, HtmlFont::AutoOffset);
    ASSERT_NE(dotted, used);
    for (int px = 100; px < 1100; ++px)
        cache.Release(cache.Font(QStringLiteral("serif"), px, 400, false, 0));
    // Released fonts are trimmed, leaving MaxUnused + 1 in all, while the font that was never
    // released survives, as the next line shows.
    EXPECT_EQ(cache.Count(), HtmlFontCache::MaxUnused + 1);
    EXPECT_EQ(cache.Font(QStringLiteral("serif"), 16, 400, false, 1), used);
    EXPECT_EQ(cache.Styled(used, litehtml::border_style_dotted, HtmlFont::AutoOffset), dotted);
    // The styled font measures text exactly like the font it was made from.
    EXPECT_EQ(dotted->TextWidth("miza"), used->TextWidth("miza"));
    // Two users now: the font stays until both give it up.
    cache.Release(used);
    // After one release, used still has the user gained from the second Font call, so a hundred
    // more released fonts do not push it out.
    for (int px = 100; px < 200; ++px)
        cache.Release(cache.Font(QStringLiteral("serif"), px, 400, false, 0));
    EXPECT_EQ(cache.Font(QStringLiteral("serif"), 16, 400, false, 1), used);
}

struct DataCase {
    const char* address;
    bool ok;
    QByteArray bytes;
};

class DataUrls : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataUrls, Decode) {
    // ok starts out opposite to the expected value, so the check proves that DecodeDataUrl wrote
    // it.
    bool ok = !GetParam().ok;
    EXPECT_EQ(HtmlImageStore::DecodeDataUrl(QString::fromUtf8(GetParam().address), &ok), GetParam().bytes);
    EXPECT_EQ(ok, GetParam().ok) << GetParam().address;
}

// These cases cover: the scheme and the base64 marker matched regardless of case; a percent escape
// undone inside base64; raw and escaped UTF-8 passed through; an empty payload that is valid; a
// missing comma that fails; and data: counting only at the start of the address.
INSTANTIATE_TEST_SUITE_P(Addresses, DataUrls,
                         ::testing::Values(DataCase{"data:image/png;base64,aGVsbG8=", true, "hello"},
                                           DataCase{"DATA:;BASE64,aGVs%0AbG8=", true, "hello"},
                                           DataCase{"data:text/plain,a%20b%C5%BE", true, "a b\xC5\xBE"},
                                           DataCase{"data:text/plain;charset=utf-8,ž", true, "\xC5\xBE"},
                                           DataCase{"data:,", true, ""}, DataCase{"data:text/plain", false, ""},
                                           DataCase{"http://x/data:,a", false, ""}));

TEST(ImageStore, AskedForOnceEvenWhenItCannotBeHad) {
    HtmlImageStore store;
    int asked = 0;
    // The fetch returns bytes that are not a picture, so the failure itself is stored and the
    // second Image call fetches nothing.
    const HtmlImageStore::Fetch fetch = [&asked](const QString&) {
        ++asked;
        return QByteArray("not a picture");
    };
    EXPECT_TRUE(store.Image(QStringLiteral("http://x/a.png"), fetch).isNull());
    EXPECT_TRUE(store.Image(QStringLiteral("http://x/a.png"), fetch).isNull());
    EXPECT_EQ(asked, 1);
    // Find returns an entry for the failed address, so a failure is remembered like a success; an
    // address never asked for has no entry.
    ASSERT_NE(store.Find(QStringLiteral("http://x/a.png")), nullptr);
    EXPECT_EQ(store.Find(QStringLiteral("http://x/b.png")), nullptr);
}

struct StyleCase {
    const char* css;
    const char* adapted;
};

class StyleText : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleText, AdaptedForLitehtml) {
    EXPECT_EQ(HtmlStyleText::Adapt(QString::fromUtf8(GetParam().css)), QString::fromUtf8(GetParam().adapted));
}

// In these cases, weights 100, 400, 600 and 700 gain a leading zero, while 900, 7000, keywords and
// 700 on another property stay as they are. Bare url() arguments get double quotes, but quoted or
// empty ones are left alone. open-quote and close-quote take the first and second strings of
// :root's quotes, and without that rule open-quote takes the string the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Texts, StyleText,
    ::testing::Values(StyleCase{"b { font-weight: 700; }", "b { font-weight: 0700; }"},
                      StyleCase{"b{FONT-WEIGHT:100!important}", "b{FONT-WEIGHT:0100!important}"},
                      StyleCase{"b { font-weight: 900; } i { font-weight: 7000 }",
                                "b { font-weight: 900; } i { font-weight: 7000 }"},
                      StyleCase{"b { font-weight: bold; margin: 700px }", "b { font-weight: bold; margin: 700px }"},
                      StyleCase{"p{font-weight:400}q{font-weight:  600}", "p{font-weight:0400}q{font-weight:  0600}"},
                      StyleCase{"a{background:url(data:a;b) no-repeat}", "a{background:url(\"data:a;b\") no-repeat}"},
                      StyleCase{"a{b:URL( x.png )}", "a{b:URL( \"x.png\" )}"},
                      StyleCase{"a{b:url('x;y') url(\"z\") url()}", "a{b:url('x;y') url(\"z\") url()}"},
                      StyleCase{":root{quotes: \"\\201E\" \"\\201C\" '<' '>'} q::before{content: open-quote} "
                                "q::after{CONTENT:close-quote}",
                                ":root{quotes: \"\\201E\" \"\\201C\" '<' '>'} q::before{content: \"\\201E\"} "
                                "q::after{CONTENT:\"\\201C\"}"},
                      StyleCase{"q:before{content:open-quote}", "q:before{content:\"\\201C\"}"}));

} // namespace
