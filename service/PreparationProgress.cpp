/*
 * Turns what a preparing portal reports into a percentage and a line of Slovene for the window.
 * Read fills a record from the answer's elements, Percent splits the range between the
 * dictionaries and the later stages, and Text picks the wording by stage, falling back to a
 * general line.
 */
#include "service/PreparationProgress.h"

#include "platform/XmlDocument.h"

#include <algorithm>

namespace {

// The stages after the dictionaries, in the order the portal goes through them, and what the
// window says of each.
struct LaterStage {
    // The stage name exactly as the portal sends it in its stage element.
    const char* name;
    const char* text;
};
// Several stage names share one text, so the reader sees one step where the portal reports two; a
// stage missing here gets the general line at the end of Text.
const LaterStage kLaterStages[] = {
    {"indexing the text of entries", "Pripravljam iskanje po besedilu gesel"},
    {"merging the text index", "Pripravljam iskanje po besedilu gesel"},
    {"ordering", "Urejam gesla"},
    {"writing the order", "Urejam gesla"},
    {"indexing", "Pripravljam kazalo gesel"},
};

} // namespace

// The dictionaries take 0 to 66 and a later stage adds up to 33; an empty stage counts as
// dictionaries.
int PreparationProgress::Percent() const {
    // The dictionaries take about two thirds of an import, the stages after them the rest.
    if (m_strStage == QLatin1String("dictionaries") || m_strStage.isEmpty()) {
        if (m_nTotal <= 0)
            return 0;
        // For example, 11 of 22 dictionaries read gives 11 * 66 / 22 = 33.
        return std::clamp(m_nDone * 66 / m_nTotal, 0, 66);
    }
    // For example, 500 of 1000 units of a later stage gives 16, so the result is 82. A stage with
    // no known total stays at 66.
    const qint64 part = m_nStageTotal > 0 ? std::clamp<qint64>(m_nStageDone * 33 / m_nStageTotal, 0, 33) : 0;
    return 66 + int(part);
}

QString PreparationProgress::Text() const {
    if (m_state == State::Failed)
        return QStringLiteral("Portal slovarjev ni mogel pripraviti");
    if (m_strStage == QLatin1String("dictionaries") || m_strStage.isEmpty()) {
        // The dictionary being read is counted: the first is "1 od 22".
        const int number = std::min(m_nDone + 1, std::max(m_nTotal, 1));
        QString text = QStringLiteral("Pripravljam slovarje: %1 od %2").arg(number).arg(m_nTotal);
        if (!m_strDictionary.isEmpty())
            text += QStringLiteral(" (%1)").arg(m_strDictionary);
        return text + QStringLiteral(" …");
    }
    for (const LaterStage& stage : kLaterStages) {
        if (m_strStage == QLatin1String(stage.name))
            return QString::fromUtf8(stage.text) + QStringLiteral(" …");
    }
    return QStringLiteral("Pripravljam slovarje …");
}

// An unknown or missing state returns at once with every field at its default, so Preparing() is
// false for it.
PreparationProgress PreparationProgress::Read(const XmlDocument& doc) {
    PreparationProgress progress;
    const QString state = XmlDocument::Text(XmlDocument::First(doc.Document(), "state"));
    if (state == QLatin1String("preparing"))
        progress.m_state = State::Preparing;
    else if (state == QLatin1String("ready"))
        progress.m_state = State::Ready;
    else if (state == QLatin1String("failed"))
        progress.m_state = State::Failed;
    else
        return progress;
    progress.m_strStage = XmlDocument::Text(XmlDocument::First(doc.Document(), "stage"));
    progress.m_nDone = XmlDocument::Number(XmlDocument::First(doc.Document(), "done"));
    progress.m_nTotal = XmlDocument::Number(XmlDocument::First(doc.Document(), "total"));
    progress.m_strDictionary = XmlDocument::Text(XmlDocument::First(doc.Document(), "dictionary"));
    progress.m_nStageDone = XmlDocument::Number(XmlDocument::First(doc.Document(), "stage_done"));
    progress.m_nStageTotal = XmlDocument::Number(XmlDocument::First(doc.Document(), "stage_total"));
    progress.m_strReason = XmlDocument::Text(XmlDocument::First(doc.Document(), "reason"));
    return progress;
}
