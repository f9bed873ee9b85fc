#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>

class HtmlView;
class QLabel;
class QLineEdit;
class QToolButton;

// A small bar at the top right corner of the entry, above its text, that finds text in it. Typing finds the
// first place from the top; Enter goes to the next place and Shift+Enter to the one before, both
// on the key's release, because the main window takes every press of Enter; Esc closes the bar
// and gives the focus back to where it was. The bar shows which place of how many is selected.
class CFindBar : public QFrame {
    Q_OBJECT
public:
    explicit CFindBar(HtmlView& view);

    // Shows the bar with the focus in its field and the field's text selected. A short piece of
    // one line selected in the entry becomes the text to find.
    void Open();
    void Close();
    // The places of a search inside entries in the entry shown: the bar shows the first of
    // `texts` that the entry holds (or the first, not found), with its first place selected,
    // and leaves the focus where it is, so the list keeps the keys. False when none is held.
    bool ShowPlaces(const QStringList& texts);
    // Closes the bar if ShowPlaces opened it and the user has not taken it over since.
    void ClosePlaces();
    // The texts a query for the text inside entries searches: each phrase in double quotes,
    // and each word outside them, split where the portal splits words (at what is neither a
    // letter nor a digit).
    static QStringList SearchedTexts(const QString& query);
    // The next (or previous) place, going round the end; false when the entry does not hold it.
    bool FindNext(bool backwards);

    QLineEdit* Field() const { return m_pField; }
    QString CountText() const;
    // "2/5": the selected place and how many there are; "Ni zadetkov" when there are none.
    static QString CountText(int current, int total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnTextEdited(const QString& text);
    void UpdateCount();
    void Place();

    HtmlView& m_view;
    QLineEdit* m_pField = nullptr;
    QLabel* m_pCount = nullptr;
    QPointer<QWidget> m_pReturnFocus; // where the focus was before the bar took it
    bool m_bShowingPlaces = false;    // opened by ShowPlaces, not by the user
};
