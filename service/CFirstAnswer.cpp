#include "service/CFirstAnswer.h"

#include "service/CPortalApi.h"
#include "service/LookupText.h"

#include <QLatin1String>

int CFirstAnswer::Choose(const std::vector<CPredlog>& suggestions) {
    if (suggestions.empty())
        return -1;
    const CPredlog& best = suggestions.front();
    if (best.m_strReason == QLatin1String("form") || best.m_strReason == QLatin1String("accents"))
        return 0;
    if (best.m_strReason != QLatin1String("spelling") || best.m_dCost < 0)
        return -1; // a portal that does not say how far its suggestions are cannot say which is clear
    if (suggestions.size() == 1)
        return 0;
    const CPredlog& next = suggestions[1];
    return next.m_dCost >= 0 && next.m_dCost - best.m_dCost >= ClearLead ? 0 : -1;
}

int CFirstAnswer::Locate(CPortalApi& api, const QString& word, int count, bool& found) {
    found = false;
    if (count <= 0)
        return -1;
    const int row = api.LocateHeadword(word, word + QLatin1Char('*'));
    if (api.ActionFailure().Failed())
        return row;
    // The row shown first: a word that begins no headword shows the first row. Its page is the
    // one that showing its entry fetches anyway, so asking for its headword costs no request.
    const int shown = row < 0 ? 0 : row;
    found = LookupText::SameWord(api.GetHitHeadword(shown, word), word);
    return row;
}

CFirstAnswer CFirstAnswer::Settle(CPortalApi& api, const QString& word, int count, Options options) {
    CFirstAnswer answer;
    answer.m_strWord = word;
    answer.m_nCount = count;
    answer.m_nRow = Locate(api, word, count, answer.m_bFound);
    if (answer.m_bFound || !options.suggest || !LookupText::IsWord(word) || api.ActionFailure().Failed())
        return answer;
    answer.m_bAsked = !api.ApiSuggestions(LookupText::Clean(word).simplified(), answer.m_suggestions).Failed();
    const int chosen = options.showHeadword && answer.m_bAsked ? Choose(answer.m_suggestions) : -1;
    if (chosen < 0)
        return answer;

    const CPredlog& meant = answer.m_suggestions[size_t(chosen)];
    const QString& headword = meant.m_strHeadword;
    const int headwordCount = api.NewSearch(headword);
    bool found = false;
    int row = Locate(api, headword, headwordCount, found);
    if (api.ActionFailure().Failed() || !found) {
        // The portal suggested what its search does not find: the word's own result, as before.
        if (!api.ActionFailure().Failed()) {
            answer.m_nCount = api.NewSearch(word);
            answer.m_nRow = Locate(api, word, answer.m_nCount, answer.m_bFound);
        } else {
            answer.m_nCount = headwordCount;
            answer.m_nRow = row;
        }
        return answer;
    }
    // The headword may stand in several dictionaries (the Slovene "pes" and the Latin "Pes" of an
    // English one): the suggestion names the one whose language knows the word.
    row = row < 0 ? 0 : row;
    const int first = api.m_nWindowFirst;
    for (int r = row; r < row + SameHeadwordRows && first >= 0 && r >= first && r <= api.m_nWindowLast; ++r) {
        const CZadetek& hit = api.m_hits[size_t(r - first)];
        if (!LookupText::SameWord(hit.m_strHeadword, headword))
            break;
        if (hit.m_nDictionaryId == meant.m_nDictionaryId) {
            row = r;
            break;
        }
    }
    answer.m_strHeadword = headword;
    answer.m_nCount = headwordCount;
    answer.m_nRow = row;
    answer.m_bFound = true;
    return answer;
}
