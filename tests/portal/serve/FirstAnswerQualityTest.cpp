// Which entry the window shows first for a common Slovene word form, on the default catalogue
// (the CatalogueStore fixture) with the client's first-start filter: the decision of the service
// client (CFirstAnswer) against the real portal, over the table first-answer-cases.tsv, written
// by hand apart from the code and split once at random into a development part, the only one any
// rule was tuned on, and a held-out part. A case counts when the row shown first is the headword
// meant in the Slovene dictionary. "Before" is the window as it was: the row the form is
// positioned on. A case whose typed form is itself a headword of the selection, or whose headword
// meant is not one, is not asked: the first shows its own entry, the second has none to show.
#include "tests/portal/support/PortalTestEnv.h"

#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "service/CFirstAnswer.h"
#include "service/CPortalApi.h"
#include "service/LookupText.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int Slovene = 70;
// Per cent of the held-out forms: a few points below what was measured there.
constexpr double FirstAnswerFloor = 85;

struct Case {
    QString typed;
    QString meant;
    QString kind;
    QString part;
};

std::vector<Case> ReadCases() {
    std::vector<Case> cases;
    QFile file(QStringLiteral(BESEDKO_FIRST_ANSWER_CASES));
    if (!file.open(QIODevice::ReadOnly))
        return cases;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 4)
            cases.push_back({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]),
                             QString::fromUtf8(fields[3])});
    }
    return cases;
}

struct Tally {
    int asked = 0;
    int before = 0;
    int after = 0;
    int typedIsHeadword = 0;
    int meantMissing = 0;
    QStringList misses;
};

QString Percent(int part, int whole) {
    return whole == 0 ? QStringLiteral("-") : QString::number(100.0 * part / whole, 'f', 1) + QStringLiteral(" %");
}

class FirstAnswerQualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_env.Start(BESEDKO_CATALOGUE_STORE);
        m_api =
            std::make_unique<CPortalApi>(CPortalApi::Config{QString::fromStdString(m_env.BaseUrl()), QString()},
                                         m_settings, std::make_shared<HttpClient>(HttpClient::Options{5000, 30000}));
        std::vector<CSlovar> catalogue;
        ASSERT_GT(m_api->ApiDictionaryList(catalogue), 0);
        // The filter a first start makes current: the Slovene–English dictionary and GCIDE.
        m_api->AddToSelection(Slovene);
        m_api->AddToSelection(58);
    }

    // The row shown first and whether it is `meant` in the Slovene dictionary.
    bool ShowsMeant(const CFirstAnswer& answer, const QString& meant) {
        if (answer.m_nCount <= 0)
            return false;
        const int row = answer.m_nRow < 0 ? 0 : answer.m_nRow;
        return LookupText::SameWord(m_api->GetHitHeadword(row, answer.Shown()), meant) &&
               m_api->GetHitDictionaryId(row, answer.Shown()) == Slovene;
    }
    // Whether the Slovene dictionary has `headword`.
    bool HasHeadword(const QString& headword) {
        const int count = m_api->NewSearch(headword);
        for (int row = 0; row < std::min(count, CPortalApi::PageSize); ++row)
            if (m_api->GetHitDictionaryId(row, headword) == Slovene &&
                LookupText::SameWord(m_api->GetHitHeadword(row, headword), headword))
                return true;
        return false;
    }

    PortalTestEnv m_env;
    QTemporaryDir m_dir;
    SettingsStore m_settings{m_dir.filePath(QStringLiteral("Besedko.conf"))};
    std::unique_ptr<CPortalApi> m_api;
};

TEST_F(FirstAnswerQualityTest, CommonSloveneFormsShowTheHeadwordMeant) {
    const std::vector<Case> cases = ReadCases();
    ASSERT_GT(cases.size(), 300u) << "the table was not read";
    std::map<QString, Tally> tallies; // "kind part", "forms part"
    for (const Case& c : cases) {
        const bool form = c.kind != QLatin1String("accents");
        const QStringList keys{c.kind + QLatin1Char(' ') + c.part,
                               (form ? QStringLiteral("forms ") : QStringLiteral("all-accents ")) + c.part};
        const auto count = [&](auto member) {
            for (const QString& key : keys)
                ++(tallies[key].*member);
        };
        if (!HasHeadword(c.meant)) {
            count(&Tally::meantMissing);
            continue;
        }
        CFirstAnswer::Options before;
        before.suggest = false;
        const CFirstAnswer today = CFirstAnswer::Settle(*m_api, c.typed, m_api->NewSearch(c.typed), before);
        ASSERT_FALSE(m_api->ActionFailure().Failed()) << c.typed.toStdString();
        if (today.m_bFound) {
            count(&Tally::typedIsHeadword);
            continue;
        }
        count(&Tally::asked);
        if (ShowsMeant(today, c.meant))
            count(&Tally::before);
        const CFirstAnswer now = CFirstAnswer::Settle(*m_api, c.typed, m_api->NewSearch(c.typed), {});
        ASSERT_FALSE(m_api->ActionFailure().Failed()) << c.typed.toStdString();
        if (ShowsMeant(now, c.meant)) {
            count(&Tally::after);
        } else {
            const QString shown = now.m_nCount > 0 ? m_api->GetHitHeadword(now.m_nRow < 0 ? 0 : now.m_nRow, now.Shown())
                                                   : QStringLiteral("(nothing)");
            for (const QString& key : keys)
                tallies[key].misses << c.typed + QStringLiteral("→") + shown;
        }
    }
    std::printf("%-24s %6s %8s %8s %8s %8s\n", "kind and part", "asked", "before", "after", "typed-hw", "no-hw");
    for (const auto& [key, t] : tallies) {
        std::printf("%-24s %6d %8s %8s %8d %8d\n", key.toUtf8().constData(), t.asked,
                    Percent(t.before, t.asked).toUtf8().constData(), Percent(t.after, t.asked).toUtf8().constData(),
                    t.typedIsHeadword, t.meantMissing);
        if (!t.misses.isEmpty())
            std::printf("    misses: %s\n", t.misses.join(QStringLiteral(", ")).toUtf8().constData());
    }
    // The goal is 90 %; the floor sits a few points below the held-out figure measured, so that
    // a real drop fails and the noise of a case or two does not.
    const Tally& heldOut = tallies[QStringLiteral("forms held-out")];
    ASSERT_GT(heldOut.asked, 80);
    EXPECT_GE(100.0 * heldOut.after / heldOut.asked, FirstAnswerFloor);
}

} // namespace
