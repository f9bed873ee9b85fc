#include "search/CFindBar.h"

#include "htmlview/HtmlView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int Margin = 8;
constexpr int Gap = 3; // between the bar and the page, above and below it
constexpr int LongestSelectionTaken = 80;

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QToolButton* Button(QWidget* parent, const QString& name, const QString& accessibleName, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CFindBar::CFindBar(HtmlView& view) : QFrame(&view), m_view(view) {
    setObjectName(QStringLiteral("CFindBar"));
    setAccessibleName(QStringLiteral("Iskanje v geslu"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Clicks on the bar stay on the bar; passed on, the view would take them for clicks into the
    // page.
    setAttribute(Qt::WA_NoMousePropagation);

    m_pField = new QLineEdit(this);
    m_pField->setObjectName(QStringLiteral("FindText"));
    m_pField->setPlaceholderText(QStringLiteral("Najdi v geslu"));
    m_pField->setAccessibleName(QStringLiteral("Najdi v geslu"));
    m_pField->setAccessibleDescription(QStringLiteral("Enter poišče naslednje mesto, Shift+Enter prejšnje"));
    m_pField->setClearButtonEnabled(true);
    m_pField->setMinimumWidth(180);
    m_pField->installEventFilter(this);
    m_pCount = new QLabel(this);
    m_pCount->setObjectName(QStringLiteral("FindCount"));
    m_pCount->setAccessibleDescription(QStringLiteral("Število najdenih mest"));
    m_pCount->setMinimumWidth(m_pCount->fontMetrics().horizontalAdvance(QStringLiteral("Ni zadetkov")));
    QToolButton* previous = Button(this, QStringLiteral("FindPrevious"), QStringLiteral("Prejšnji"),
                                   QStringLiteral("Prejšnji (Shift+Enter)"));
    previous->setArrowType(Qt::UpArrow);
    QToolButton* next =
        Button(this, QStringLiteral("FindNext"), QStringLiteral("Naslednji"), QStringLiteral("Naslednji (Enter)"));
    next->setArrowType(Qt::DownArrow);
    QToolButton* close =
        Button(this, QStringLiteral("FindClose"), QStringLiteral("Zapri iskanje"), QStringLiteral("Zapri (Esc)"));
    close->setText(QStringLiteral("\u2715"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(2);
    layout->addWidget(m_pField);
    layout->addWidget(m_pCount);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(close);

    connect(m_pField, &QLineEdit::textEdited, this, &CFindBar::OnTextEdited);
    connect(previous, &QToolButton::clicked, this, [this] { FindNext(true); });
    connect(next, &QToolButton::clicked, this, [this] { FindNext(false); });
    connect(close, &QToolButton::clicked, this, &CFindBar::Close);
    // A new entry: the count is of the new text. Places the bar showed for a search inside
    // entries are found again in the page that replaced theirs (the same entry with a line
    // above it), so that the first place stays selected rather than none.
    connect(&m_view, &HtmlView::documentComplete, this, [this] {
        if (!isVisible())
            return;
        if (m_bShowingPlaces && !m_pField->text().isEmpty())
            m_view.FindText(m_pField->text());
        UpdateCount();
    });
    m_view.installEventFilter(this);
    hide();
}

void CFindBar::Open() {
    m_bShowingPlaces = false;
    const QString selected = m_view.SelectedText();
    if (!selected.isEmpty() && selected.size() <= LongestSelectionTaken && !selected.contains(QLatin1Char('\n')))
        m_pField->setText(selected);
    if (!isVisible()) {
        QWidget* focus = QApplication::focusWidget();
        m_pReturnFocus = focus && !isAncestorOf(focus) ? focus : nullptr;
    }
    adjustSize();
    Place();
    show();
    raise();
    m_pField->setFocus(Qt::ShortcutFocusReason);
    m_pField->selectAll();
    UpdateCount();
}

void CFindBar::Close() {
    if (!isVisible())
        return;
    // The focus goes back before the bar hides: hidden with the focus, the bar would hand it to
    // whichever widget comes next. The entry keeps the focus when it had it (the keys scroll it);
    // the view hands any other focus on to the input box.
    if (isAncestorOf(QApplication::focusWidget())) {
        if (m_pReturnFocus)
            m_pReturnFocus->setFocus(Qt::ShortcutFocusReason);
        else
            m_view.setFocus(Qt::OtherFocusReason);
    }
    hide();
}

bool CFindBar::ShowPlaces(const QStringList& texts) {
    if (texts.isEmpty()) {
        ClosePlaces();
        return false;
    }
    const QString& all = m_view.TextMap().Text();
    QString shown = texts.front();
    for (const QString& text : texts) {
        if (all.contains(text, Qt::CaseInsensitive)) {
            shown = text;
            break;
        }
    }
    if (!isVisible()) {
        m_bShowingPlaces = true;
        m_pReturnFocus = nullptr;
    }
    m_pField->setText(shown);
    adjustSize();
    Place();
    show();
    raise();
    m_view.ClearSelection();
    const bool found = m_view.FindText(shown);
    UpdateCount();
    return found;
}

void CFindBar::ClosePlaces() {
    if (m_bShowingPlaces)
        Close();
    m_bShowingPlaces = false;
}

QStringList CFindBar::SearchedTexts(const QString& query) {
    QStringList texts;
    const auto addWords = [&texts](QStringView part) {
        qsizetype start = -1;
        for (qsizetype i = 0; i <= part.size(); ++i) {
            const bool inWord = i < part.size() && (part[i].isLetterOrNumber() || part[i].isMark());
            if (inWord && start < 0)
                start = i;
            else if (!inWord && start >= 0) {
                texts.append(part.mid(start, i - start).toString());
                start = -1;
            }
        }
    };
    const QStringList parts = query.split(QLatin1Char('"'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Odd parts stand between quotes; the last one only when its quote was closed.
        if (i % 2 == 1 && i + 1 < parts.size()) {
            const QString phrase = parts[i].simplified();
            if (!phrase.isEmpty())
                texts.append(phrase);
        } else {
            addWords(parts[i]);
        }
    }
    texts.removeDuplicates();
    return texts;
}

bool CFindBar::FindNext(bool backwards) {
    const bool found = m_view.FindText(m_pField->text(), backwards);
    UpdateCount();
    return found;
}

void CFindBar::OnTextEdited(const QString& text) {
    // Each new text is found from the top of the entry.
    m_view.ClearSelection();
    if (!text.isEmpty())
        m_view.FindText(text);
    UpdateCount();
}

QString CFindBar::CountText() const {
    return m_pCount->text();
}

QString CFindBar::CountText(int current, int total) {
    if (total <= 0)
        return QStringLiteral("Ni zadetkov");
    return QStringLiteral("%1/%2").arg(current).arg(total);
}

void CFindBar::UpdateCount() {
    const QString needle = m_pField->text();
    if (needle.isEmpty()) {
        m_pCount->clear();
        return;
    }
    // The places as FindText steps through them: each one after the end of the one before.
    const QString& text = m_view.TextMap().Text();
    int total = 0;
    int current = 0;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
        ++total;
        if (at == m_view.SelectionStart() && m_view.SelectionEnd() == at + needle.size())
            current = total;
    }
    m_pCount->setText(CountText(current, total));
}

void CFindBar::Place() {
    // The bar stands in a strip that the view keeps free above the page, so that it covers no
    // text of the entry.
    m_view.SetTopReserve(height() + 2 * Gap);
    const QRect area = m_view.viewport()->geometry();
    move(std::max(area.left(), area.right() + 1 - width() - Margin), area.top() - height() - Gap);
}

void CFindBar::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    Place();
}

void CFindBar::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    m_view.SetTopReserve(0);
}

bool CFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_view) {
        if (event->type() == QEvent::Resize && isVisible())
            Place();
        return QFrame::eventFilter(watched, event);
    }
    if (watched != m_pField || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnter(key->key())) {
        // The release acts, whether or not the window let the press through.
        if (event->type() == QEvent::KeyRelease)
            FindNext(key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
