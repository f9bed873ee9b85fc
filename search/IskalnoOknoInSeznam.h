#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class CInfiniteListView;
class CSearchHost;
class StaticSteviloRezultatov;
class VnosnoOknoIztocnica;

// The search pane in the left bar: the input box, the count label and the endless result list,
// stacked from top to bottom.
class IskalnoOknoInSeznam : public QWidget {
    Q_OBJECT
public:
    // Where the three children go for a pane of cx × cy pixels and a text height h.
    struct Layout {
        QRect input;
        QRect countLabel;
        QRect list;
    };
    static Layout LayoutFor(int cx, int cy, int textHeight);

    IskalnoOknoInSeznam(CSearchHost& host, QWidget* parent = nullptr);
    ~IskalnoOknoInSeznam() override;

    QString GetSearchText() const;
    void ShowCountText(int count);
    void SetResultCount(int count, bool selectFirst);

    // The count text for `count` hits found in `elapsedUs` microseconds: "Najdenih: …" for the
    // headwords, "V besedilu: …" for a search inside entries.
    static QString CountText(int count, double elapsedUs, bool inEntryText = false);
    // Height of the sample text in the input box's font, from which the layout is made.
    int MeasuredTextHeight() const;

    CInfiniteListView* m_pList = nullptr;
    VnosnoOknoIztocnica* m_pInput = nullptr;
    StaticSteviloRezultatov* m_pCountLabel = nullptr;
    QFont m_font;
    int m_nResultCount = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CSearchHost& m_host;
};
