#pragma once

#include <QByteArray>

// litehtml builds, styles, lays out and frees its element tree by recursion, so a page whose
// elements nest some thousands deep overflows the stack. Every page is parsed first by gumbo
// (the parser litehtml itself uses, which keeps no recursion of its own) and only when it nests
// deeper than the limit is it written out again for litehtml: the elements below the limit are
// left out and their text joins the deepest element kept, a blank between the words of blocks.
// No real entry comes near the limit.
class HtmlNestingLimit {
public:
    static constexpr int MaxDepth = 200;

    // The depth of the page's deepest element as gumbo builds the tree (<html> is 1).
    static int Depth(const QByteArray& utf8);
    // `utf8` itself when it nests no deeper than `maxDepth`; else the same page with the elements
    // below that depth unwrapped (their text and empty elements such as <br> stay, in order)
    // and those whose content is not text to show (<style>, <script>, <template>) dropped.
    static QByteArray Bounded(const QByteArray& utf8, int maxDepth = MaxDepth);
};
