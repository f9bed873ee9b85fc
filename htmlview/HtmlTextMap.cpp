/*
 * Turns a laid-out litehtml tree into one plain string and a list of runs, each tying a piece of
 * that string to its box in document pixels, and then answers questions against the two. Build
 * clears everything, and Walk goes down the tree adding each element's position to its parent's.
 * Walk hands text to AddText and turns each break into a line feed. BreakLine, with the last block
 * kept in m_pLastBlock, puts a line feed into the text wherever the enclosing block changes. Runs
 * are appended in document order while the text only grows, so their starts and ends never go
 * down; FirstRunEndingAfter's binary search and BlockAt's walk to neighbours rely on that.
 * OffsetAt, WordAt, BlockAt and RangeBox then map between points and offsets.
 */
#include "htmlview/HtmlTextMap.h"

#include "htmlview/HtmlFont.h"

#include <litehtml/el_text.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Letters, digits, combining marks, the underscore and either half of a surrogate pair count, so a
// double click keeps an accented letter or a character outside the basic plane whole.
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c.isSurrogate() || c == QLatin1Char('_');
}

// Only ancestors are checked, so the block itself does not count as inside itself.
bool IsInside(const litehtml::element* el, const litehtml::element* block) {
    for (auto parent = el->parent(); parent; parent = parent->parent()) {
        if (parent.get() == block)
            return true;
    }
    return false;
}

} // namespace

void HtmlTextMap::Clear() {
    m_strText.clear();
    m_runs.clear();
    // Forgets the last block, so the next Build starts afresh.
    m_pLastBlock = nullptr;
}

void HtmlTextMap::Build(litehtml::element* root) {
    Clear();
    if (root)
        Walk(root, QPoint(0, 0), nullptr);
    // Reset after the walk as well, so no pointer into the tree outlives Build.
    m_pLastBlock = nullptr;
}

void HtmlTextMap::Walk(litehtml::element* el, const QPoint& origin, const litehtml::element* block) {
    // A hidden element takes its whole subtree with it: no text and no runs.
    const litehtml::style_display display = el->get_display();
    if (display == litehtml::display_none)
        return;
    const litehtml::position& pos = el->get_position();
    // Positions add up along the path: a child at (5,10) in a parent that lands at (20,30) lands
    // at (25,40).
    const QPoint at = origin + QPoint(pos.x, pos.y);
    if (display == litehtml::display_inline_text && dynamic_cast<litehtml::el_text*>(el)) {
        AddText(el, at, block);
        return;
    }
    // BreakLine comes first so that a break opening a new block gets its block's line feed too;
    // "a<br>b" in one block gives "a\nb".
    if (el->is_break()) {
        BreakLine(block);
        m_strText += QLatin1Char('\n');
        return;
    }
    // Anything not display:inline, such as an inline-block or a table cell, becomes the block of
    // its descendants, so their text is set off by line feeds.
    if (display != litehtml::display_inline)
        block = el;
    const size_t count = el->get_children_count();
    for (size_t i = 0; i < count; ++i)
        Walk(el->get_child(int(i)).get(), at, block);
}

void HtmlTextMap::AddText(litehtml::element* el, const QPoint& at, const litehtml::element* block) {
    // An invisible element adds nothing, not even its spaces.
    if (el->get_visibility() != litehtml::visibility_visible)
        return;
    litehtml::tstring raw;
    el->get_text(raw);
    BreakLine(block);
    // White space collapses by the text before it, not by where litehtml broke the lines, so the
    // text is the same at every width.
    const int start = int(m_strText.size());
    // With pre or pre-wrap the spaces stay as written, and pre-line keeps a break as one line
    // feed. Otherwise a space becomes one, and it is dropped at the start or after another space
    // or a line feed, so "a", " ", " ", "b" gives "a b".
    if (el->is_white_space()) {
        const litehtml::white_space ws = el->get_white_space();
        if (ws == litehtml::white_space_pre || ws == litehtml::white_space_pre_wrap)
            m_strText += QString::fromStdString(raw);
        else if (ws == litehtml::white_space_pre_line && raw.find('\n') != litehtml::tstring::npos)
            m_strText += QLatin1Char('\n');
        else if (m_strText.isEmpty() || m_strText.back().isSpace())
            return;
        else
            m_strText += QLatin1Char(' ');
    } else {
        m_strText += QString::fromStdString(raw);
    }
    if (el->skip())
        return; // a space litehtml left out at the start of a line: text, but no box
    // The run covers exactly what was appended; a dropped space returned earlier with no run. A
    // null font makes OffsetInRun and RangeBox answer with the whole box.
    const litehtml::position& pos = el->get_position();
    m_runs.push_back({el, block, QRect(at.x(), at.y(), pos.width, pos.height), start, int(m_strText.size()) - start,
                      reinterpret_cast<HtmlFont*>(el->get_font())});
}

void HtmlTextMap::BreakLine(const litehtml::element* block) {
    // Only on a change of block, and never twice: a block that ended with <br> and is followed by
    // another block gives one line feed.
    if (block != m_pLastBlock && !m_strText.isEmpty() && !m_strText.endsWith(QLatin1Char('\n')))
        m_strText += QLatin1Char('\n');
    m_pLastBlock = block;
}

// A plain scan; where boxes overlap, the earlier run wins.
int HtmlTextMap::RunAt(const QPoint& point) const {
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].box.contains(point))
            return int(i);
    }
    return -1;
}

int HtmlTextMap::OffsetAt(const QPoint& point) const {
    // The run nearest the point: first by height (the line the point is on), then sideways.
    const Run* nearest = nullptr;
    long bestY = 0, bestX = 0;
    for (const Run& run : m_runs) {
        const QRect& box = run.box;
        // The distance is zero while the point lies within the box's rows; with top 10 and height
        // 20 (bottom 29), y 35 gives dy 6.
        const long dy = point.y() < box.top() ? box.top() - point.y() : std::max(0, point.y() - box.bottom());
        const long dx = point.x() < box.left() ? box.left() - point.x() : std::max(0, point.x() - box.right());
        // The comparisons are strict, so a tie keeps the earlier run.
        if (!nearest || dy < bestY || (dy == bestY && dx < bestX)) {
            nearest = &run;
            bestY = dy;
            bestX = dx;
            // An exact hit cannot be beaten, so the scan stops.
            if (dy == 0 && dx == 0)
                break;
        }
    }
    // With no runs, every point maps to offset 0.
    if (!nearest)
        return 0;
    return nearest->start + OffsetInRun(*nearest, point.x());
}

int HtmlTextMap::OffsetInRun(const Run& run, int x) const {
    if (x <= run.box.left() || run.length == 0)
        return 0;
    if (x >= run.box.left() + run.box.width())
        return run.length;
    // With one character, or no font to measure with, the nearer half of the box decides.
    if (run.length == 1 || !run.font)
        return x < run.box.center().x() ? 0 : run.length;
    // Advances grow with the prefix: find the first prefix that reaches x, then the nearer side.
    const QString drawn = DrawnText(run);
    const qreal target = x - run.box.left();
    // The binary search finds the shortest prefix whose advance reaches the target.
    int lo = 0, hi = int(drawn.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (run.font->Advance(drawn.left(mid)) < target)
            lo = mid + 1;
        else
            hi = mid;
    }
    int best = lo;
    // This picks the nearer edge. With a target of 13 and prefix advances of 8 and 16, lo is 2 and
    // 13-8=5 is not below 16-13=3, so 2 stays.
    if (lo > 0 && target - run.font->Advance(drawn.left(lo - 1)) < run.font->Advance(drawn.left(lo)) - target)
        best = lo - 1;
    // An offset never falls between the halves of a surrogate pair.
    if (best > 0 && best < drawn.size() && drawn.at(best).isLowSurrogate())
        --best;
    // When the transform changed the length ("ß" uppercases to "SS"), the drawn index is scaled
    // back: 2 of 4 drawn in a run of 3 gives 1.
    if (drawn.size() != run.length)
        best = int(qint64(best) * run.length / qMax(1, int(drawn.size())));
    return std::clamp(best, 0, run.length);
}

size_t HtmlTextMap::FirstRunEndingAfter(int offset) const {
    // Run ends never go down, so partition_point applies. With runs [0,5) and [5,6), offset 5
    // gives index 1.
    const auto it = std::partition_point(m_runs.begin(), m_runs.end(),
                                         [offset](const Run& run) { return run.start + run.length <= offset; });
    return size_t(it - m_runs.begin());
}

std::pair<int, int> HtmlTextMap::WordAt(int offset) const {
    const int size = int(m_strText.size());
    if (size == 0)
        return {0, 0};
    // An offset at the end of the text picks the last character.
    offset = std::clamp(offset, 0, size - 1);
    // On the character just after a word, such as the space behind it, the word before is taken.
    if (!IsWordCharacter(m_strText.at(offset)) && offset > 0 && IsWordCharacter(m_strText.at(offset - 1)))
        --offset;
    if (!IsWordCharacter(m_strText.at(offset)))
        return {offset, offset + 1};
    int start = offset, end = offset + 1;
    while (start > 0 && IsWordCharacter(m_strText.at(start - 1)))
        --start;
    while (end < size && IsWordCharacter(m_strText.at(end)))
        ++end;
    return {start, end};
}

std::pair<int, int> HtmlTextMap::BlockAt(int offset) const {
    if (m_runs.empty())
        return {0, 0};
    // An offset past the end uses the last run.
    const size_t at = std::min(FirstRunEndingAfter(offset), m_runs.size() - 1);
    const litehtml::element* block = m_runs[at].block;
    size_t first = at, last = at;
    // Neighbouring runs anywhere inside the hit run's block join, nested inline and block elements
    // included; the line feeds between them are in the range.
    while (first > 0 && IsInside(m_runs[first - 1].element, block))
        --first;
    while (last + 1 < m_runs.size() && IsInside(m_runs[last + 1].element, block))
        ++last;
    return {m_runs[first].start, m_runs[last].start + m_runs[last].length};
}

QString HtmlTextMap::DrawnText(const Run& run) const {
    const QString text = m_strText.mid(run.start, run.length);
    // Asked for as an inherited property, so a transform set on an ancestor counts.
    const char* transform = run.element->get_style_property("text-transform", true, nullptr);
    if (!transform)
        return text;
    if (std::strcmp(transform, "uppercase") == 0)
        return text.toUpper();
    if (std::strcmp(transform, "lowercase") == 0)
        return text.toLower();
    // Only the run's first character is raised.
    if (std::strcmp(transform, "capitalize") == 0 && !text.isEmpty())
        return text.left(1).toUpper() + text.mid(1);
    return text;
}

QRectF HtmlTextMap::RangeBox(const Run& run, int from, int to) const {
    // Offsets are clamped to the run, and `to` is kept at or after `from`.
    from = std::clamp(from, 0, run.length);
    to = std::clamp(to, from, run.length);
    const QRectF box(run.box);
    if ((from == 0 && to == run.length) || !run.font)
        return box;
    const QString drawn = DrawnText(run);
    const auto advance = [&](int offset) {
        // This is the proportional mapping of OffsetInRun in the other direction.
        const int at = drawn.size() == run.length ? offset : int(qint64(offset) * drawn.size() / run.length);
        // The run's end is its box's right edge, not a measured advance.
        return offset == run.length ? box.width() : run.font->Advance(drawn.left(at));
    };
    const qreal x0 = box.left() + advance(from);
    return QRectF(x0, box.top(), box.left() + advance(to) - x0, box.height());
}
