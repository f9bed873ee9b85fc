#pragma once

#include <litehtml/litehtml.h>

#include <QPoint>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

class HtmlFont;

// The text of a laid-out document as a reader sees it: every word and space that litehtml
// placed, in document order, with its box, and the plain text they make, with a line feed
// between blocks and for every <br>. Selecting, copying, finding and the double and triple
// clicks work on offsets into that text.
class HtmlTextMap {
public:
    struct Run {
        litehtml::element* element;     // the text element
        const litehtml::element* block; // its nearest block-level ancestor
        QRect box;                      // in document pixels
        int start;                      // where it lies in Text()
        int length;
        HtmlFont* font;
    };

    void Build(litehtml::element* root);
    void Clear();

    const QString& Text() const { return m_strText; }
    const std::vector<Run>& Runs() const { return m_runs; }

    // The text offset nearest to a point in document pixels.
    int OffsetAt(const QPoint& point) const;
    // The run whose box holds the point, or -1.
    int RunAt(const QPoint& point) const;
    // The first run that ends after `offset` (Runs().size() when none does).
    size_t FirstRunEndingAfter(int offset) const;
    // The word (or the single other character) at `offset`, as [start, end).
    std::pair<int, int> WordAt(int offset) const;
    // All the text of the block that holds `offset`, as [start, end).
    std::pair<int, int> BlockAt(int offset) const;

    // The run's text as drawn (after text-transform).
    QString DrawnText(const Run& run) const;
    // The part of the run between two offsets relative to its start, in document pixels.
    QRectF RangeBox(const Run& run, int from, int to) const;

private:
    void Walk(litehtml::element* el, const QPoint& origin, const litehtml::element* block);
    void AddText(litehtml::element* el, const QPoint& origin, const litehtml::element* block);
    void BreakLine(const litehtml::element* block);
    int OffsetInRun(const Run& run, int x) const;

    QString m_strText;
    std::vector<Run> m_runs;
    const litehtml::element* m_pLastBlock = nullptr;
};
