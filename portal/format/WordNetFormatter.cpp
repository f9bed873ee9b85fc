/*
 * Formats a WordNet dictd article: the first filled line is the heading, then each later line
 * either opens a sense (SenseMarker) or is joined to the last sense, or to a preamble before any
 * sense. Senses gather into groups, a new group at each sense that names its part of speech. Each
 * group becomes an italic part-of-speech paragraph and an ordered list whose items Item builds,
 * turning "[syn: ...]" and "[ant: ...]" into labelled lines.
 */
#include "portal/format/WordNetFormatter.h"

#include "portal/dictd/DictdLines.h"
#include "portal/format/EntryMarkup.h"

#include <algorithm>
#include <vector>

namespace {

// Lines indented more than this never open a sense.
constexpr int kSenseColumn = 5;

// One part of speech and its senses; partOfSpeech is empty only for a group opened by a bare "2:"
// before any other group.
struct Group {
    std::string partOfSpeech;
    std::vector<std::string> senses;
};

// Unknown codes are shown as they are.
std::string PartOfSpeechName(const std::string& code) {
    if (code == "n") {
        return "noun";
    }
    if (code == "v") {
        return "verb";
    }
    if (code == "adj") {
        return "adjective";
    }
    if (code == "adv") {
        return "adverb";
    }
    return code;
}

// "{well(p)}": the mark of a predicative (p), attributive (a) or postnominal (ip) adjective
// is not part of the word.
std::string Target(std::string_view reference) {
    // Strips one trailing mark, but only when text precedes it: "well(p)" gives "well", "(p)"
    // alone stays.
    for (std::string_view mark : {"(p)", "(a)", "(ip)"}) {
        if (reference.size() > mark.size() && reference.ends_with(mark)) {
            return std::string(reference.substr(0, reference.size() - mark.size()));
        }
    }
    return std::string(reference);
}

// Inline rules whose only hook is Target, so references drop an adjective mark.
const EntryMarkup::InlineRules kRules{nullptr, Target, nullptr};

} // namespace

std::string WordNetFormatter::Format(std::string_view text) {
    const std::vector<DictdLines::Line> lines = DictdLines::Split(text);
    EntryMarkup markup;
    size_t i = DictdLines::FirstFilled(lines);
    if (i < lines.size()) {
        markup.Heading(EntryMarkup::Tagged("b", EntryMarkup::Inline(lines[i].text)));
        ++i;
    }
    std::string preamble; // text before the first sense, if a source ever has any
    std::vector<Group> groups;
    for (; i < lines.size(); ++i) {
        std::string partOfSpeech;
        // Senses start four columns in; their lines continue further right.
        const size_t marker = lines[i].indent <= kSenseColumn ? SenseMarker(lines[i].text, partOfSpeech) : 0;
        if (marker > 0) {
            // A bare "2:" joins the current group; only a coded sense or the very first sense
            // opens a new one.
            if (!partOfSpeech.empty() || groups.empty()) {
                groups.push_back({partOfSpeech, {}});
            }
            groups.back().senses.emplace_back(lines[i].text.substr(marker));
        } else if (!groups.empty()) {
            // Safe to take back(): every group gets a sense as it is created.
            DictdLines::Join(groups.back().senses.back(), lines[i].text);
        } else {
            DictdLines::Join(preamble, lines[i].text);
        }
    }
    markup.Paragraph(EntryMarkup::Inline(preamble));
    for (const Group& group : groups) {
        if (!group.partOfSpeech.empty()) {
            markup.Paragraph(EntryMarkup::Tagged("i", EntryMarkup::Escaped(PartOfSpeechName(group.partOfSpeech))));
        }
        // The list is built as raw markup and appended whole after the part-of-speech paragraph.
        std::string list = "<ol>";
        for (const std::string& sense : group.senses) {
            list += "<li>" + Item(sense) + "</li>";
        }
        markup.Append(list + "</ol>");
    }
    return markup.Finish();
}

// Cuts each "[syn: ...]" and "[ant: ...]" out of the definition and appends it as
// "<br/><i>Synonyms:</i> ..." after the rest. Erasing the bracket lets the next search restart at
// the same position; an unclosed bracket ends that label's search and stays in the text. All
// synonym lines come before all antonym lines, whatever their order in the source: "hot [ant:
// {cold}] [syn: {warm}]" gives "hot", then Synonyms, then Antonyms.
std::string WordNetFormatter::Item(const std::string& definition) {
    static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {{"[syn:", "Synonyms:"},
                                                                                {"[ant:", "Antonyms:"}};
    std::string text = definition;
    std::string labelled;
    for (const auto& [opening, label] : kLabels) {
        for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
            const size_t close = text.find(']', at);
            if (close == std::string::npos) {
                break;
            }
            labelled += "<br/>" + EntryMarkup::Tagged("i", std::string(label)) + " " +
                        EntryMarkup::Inline(
                            std::string_view(text).substr(at + opening.size(), close - at - opening.size()), kRules);
            text.erase(at, close - at + 1);
        }
    }
    return EntryMarkup::Inline(text, kRules) + labelled;
}

// code is the leading run of the letters a, d, j, n, v and must be empty or one of the four codes
// ("and 2:" gives 0). After the spaces come at most three digits and then ':' is required. With no
// code, a digit is needed; with a code, a space is needed. "adj 2: hot" returns 7, "n :" is
// accepted, "n1:" and ":" are not, and nothing after the colon returns the line's length.
size_t WordNetFormatter::SenseMarker(std::string_view text, std::string& partOfSpeech) {
    size_t i = text.find_first_not_of("adjnv");
    std::string_view code = text.substr(0, std::min(i, text.size()));
    if (!code.empty() && code != "n" && code != "v" && code != "adj" && code != "adv") {
        return 0;
    }
    i = std::min(text.find_first_not_of(' ', code.size()), text.size());
    const size_t digits = i;
    while (i < text.size() && i - digits < 3 && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    if (i >= text.size() || text[i] != ':' || (code.empty() && i == digits) ||
        (!code.empty() && digits == code.size())) {
        return 0; // a sense opens with "n 1:", "n :" or "2:"
    }
    partOfSpeech = std::string(code);
    return std::min(text.find_first_not_of(' ', i + 1), text.size());
}
