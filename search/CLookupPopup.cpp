#include "search/CLookupPopup.h"

#include "search/CBesedkoView.h"
#include "search/CFailurePage.h"
#include "search/CSuggestionPage.h"
#include "service/CFirstAnswer.h"
#include "service/CPortalApi.h"
#include "service/LookupText.h"

#include <QEnterEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A comfortable size for a few short entries; the view scrolls for longer ones.
constexpr int PopupWidth = 460;
constexpr int PopupHeight = 340;

} // namespace

CLookupPopup::CLookupPopup(CPortalApi& api, std::function<QString()> cssPath, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_api(api),
      m_cssPath(std::move(cssPath)) {
    setObjectName(QStringLiteral("CLookupPopup"));
    setWindowTitle(QStringLiteral("Besedko"));
    setAccessibleName(QStringLiteral("Besedko: geslo izbrane besede"));
    // Appearing must not take the keyboard from the program the reader types in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(PopupWidth, PopupHeight);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    m_pPin = new QToolButton(frame);
    m_pPin->setObjectName(QStringLiteral("Pripni"));
    m_pPin->setText(QStringLiteral("Pripni"));
    m_pPin->setCheckable(true);
    m_pPin->setToolTip(QStringLiteral("Okno ostane odprto, ko kliknete drugam ali ga zapusti miška."));
    m_pPin->setAccessibleDescription(m_pPin->toolTip());
    m_pMainWindow = new QToolButton(frame);
    m_pMainWindow->setObjectName(QStringLiteral("OdpriVGlavnemOknu"));
    m_pMainWindow->setText(QStringLiteral("Odpri v glavnem oknu"));
    m_pMainWindow->setToolTip(QStringLiteral("Prikaže besedo v glavnem oknu programa Besedko."));
    m_pMainWindow->setAccessibleDescription(m_pMainWindow->toolTip());
    bar->addWidget(m_pPin);
    bar->addStretch(1);
    bar->addWidget(m_pMainWindow);
    layout->addLayout(bar);

    m_pView = new CBesedkoView(*this, frame);
    m_pView->setObjectName(QStringLiteral("PopupView"));
    layout->addWidget(m_pView, 1);

    m_pLeaveTimer = new QTimer(this);
    m_pLeaveTimer->setSingleShot(true);
    m_pLeaveTimer->setInterval(LeaveGraceMs);
    connect(m_pLeaveTimer, &QTimer::timeout, this, [this] {
        if (!Pinned() && !frameGeometry().contains(QCursor::pos()))
            hide();
    });
    connect(m_pPin, &QToolButton::toggled, this, [this](bool pinned) {
        if (pinned)
            m_pLeaveTimer->stop();
    });
    connect(m_pMainWindow, &QToolButton::clicked, this, &CLookupPopup::OpenInMainWindow);
    // The popup's own link is an anchor, not a word of an entry: it reaches the popup.
    connect(m_pView, &HtmlView::anchorClicked, this, &CLookupPopup::OnPageLink);
    connect(m_pView, &HtmlView::linkActivated, this, &CLookupPopup::OnPageLink);
    // A click anywhere in the popup gives it the keyboard, so that Esc and Tab reach it.
    m_pView->viewport()->installEventFilter(this);
    m_pPin->installEventFilter(this);
    m_pMainWindow->installEventFilter(this);
    m_pView->installEventFilter(this);
}

CLookupPopup::~CLookupPopup() = default;

bool CLookupPopup::Pinned() const {
    return m_pPin->isChecked();
}

void CLookupPopup::SetPinned(bool pinned) {
    m_pPin->setChecked(pinned);
}

void CLookupPopup::ShowAt(const QString& word, const QPoint& pointer) {
    if (!(isVisible() && Pinned()))
        PlaceBeside(pointer);
    const bool wasVisible = isVisible();
    if (!wasVisible)
        show();
    Compose(word);
    if (wasVisible)
        raise();
}

void CLookupPopup::LookUp(const QString& word) {
    Compose(word);
}

int CLookupPopup::Search(const QString& word) {
    Compose(word);
    return m_nEntries;
}

void CLookupPopup::PlaceBeside(const QPoint& pointer) {
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    const QSize wanted(std::min(PopupWidth, area.width()), std::min(PopupHeight, area.height()));
    resize(wanted);
    // Below and to the right of the pointer, else on the side where it fits, and on the screen.
    QPoint at = pointer + QPoint(PointerGap, PointerGap);
    if (at.x() + wanted.width() > area.right() + 1)
        at.setX(pointer.x() - PointerGap - wanted.width());
    if (at.y() + wanted.height() > area.bottom() + 1)
        at.setY(pointer.y() - PointerGap - wanted.height());
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - wanted.width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - wanted.height()));
    move(at);
}

void CLookupPopup::Compose(const QString& typed, bool mayShowHeadword) {
    const QString word = LookupText::Clean(typed).simplified();
    m_strWord = word;
    m_nEntries = 0;
    m_bRest = false;
    if (word.isEmpty())
        return;
    m_api.BeginAction();
    Equal own;
    if (!FetchEqual(word, own) || ShowEntries(own, QString()))
        return;

    // No headword is the word: what the main window shows first. A form of a headword (or a
    // plain misspelling) shows that headword's entries under a line that says so.
    std::vector<CPredlog> suggestions;
    const bool asked = LookupText::IsWord(word) && !m_api.ApiSuggestions(word, suggestions).Failed();
    const int chosen = mayShowHeadword && asked ? CFirstAnswer::Choose(suggestions) : -1;
    if (chosen >= 0) {
        const QString& headword = suggestions[size_t(chosen)].m_strHeadword;
        Equal meant;
        if (!FetchEqual(headword, meant) || ShowEntries(meant, CSuggestionPage::ShownFor(headword, word)))
            return;
    }
    // Else the entry of the row the list is positioned on with the suggestions above it, or the
    // page of suggestions.
    if (own.total <= 0 || own.page.empty()) {
        m_pView->ShowHtml(QString());
        if (asked)
            m_suggestions.ShowPage(word, suggestions);
        return;
    }
    const CZadetek& hit = own.page.front();
    const QString entry = m_api.ApiGetEntry(hit.m_nDictionaryId, hit.m_nEntryId);
    if (ShowFailureIfAny())
        return;
    m_pView->ShowHtml(DictionaryHeading(hit.m_nDictionaryId) + entry);
    if (asked && !CSuggestionOffer::IsTheWord(hit.m_strHeadword, word))
        m_suggestions.ShowLine(suggestions);
}

bool CLookupPopup::FetchEqual(const QString& word, Equal& equal) {
    // The rows whose headword is the word stand together where entry-index puts the word.
    const int located = m_api.ApiHeadwordIndex(word);
    equal.total = m_api.ApiHeadwordPage(word, std::max(located, 0), MaxEntries + 1, equal.page);
    if (ShowFailureIfAny())
        return false;
    equal.count = 0;
    while (located >= 0 && equal.count < equal.page.size() &&
           CSuggestionOffer::IsTheWord(equal.page[equal.count].m_strHeadword, word))
        ++equal.count;
    return true;
}

bool CLookupPopup::ShowFailureIfAny() {
    if (!m_api.ActionFailure().Failed())
        return false;
    m_pView->ShowHtml(CFailurePage::Fragment(m_api.ActionFailure(), m_api.m_strBaseUrl));
    return true;
}

bool CLookupPopup::ShowEntries(const Equal& equal, const QString& above) {
    if (equal.count == 0)
        return false;
    QString stack = above;
    const size_t shown = std::min<size_t>(equal.count, MaxEntries);
    for (size_t i = 0; i < shown; ++i) {
        const CZadetek& hit = equal.page[i];
        const QString entry = m_api.ApiGetEntry(hit.m_nDictionaryId, hit.m_nEntryId);
        if (ShowFailureIfAny())
            return true;
        stack += DictionaryHeading(hit.m_nDictionaryId) + entry;
    }
    m_nEntries = int(shown);
    m_bRest = equal.count > shown;
    if (m_bRest) {
        // Written in capitals, the anchor stays one when the page turns the entries' anchors
        // into inert spans, so that it reaches the popup and not the word lookup.
        stack += QStringLiteral("<p class=\"popup-ostali\"><A HREF=\"%1\">Odpri ostale v glavnem oknu</A></p>")
                     .arg(RestAddress);
    }
    m_pView->ShowHtml(stack);
    return true;
}

QString CLookupPopup::DictionaryHeading(int dictionaryId) const {
    // As the caption bar names the dictionary of the main window's entry: its name, then its
    // author.
    const QString name = m_api.GetDictionaryNameById(dictionaryId);
    const QString author = m_api.GetDictionaryAuthorById(dictionaryId);
    if (name.isEmpty() && author.isEmpty())
        return {};
    return QStringLiteral("<p class=\"popup-slovar\"><span class=\"ime\">%1</span> <span class=\"avtor\">%2</span></p>")
        .arg(name.toHtmlEscaped(), author.toHtmlEscaped());
}

void CLookupPopup::OnPageLink(const QString& href) {
    if (href == RestAddress)
        OpenInMainWindow();
}

void CLookupPopup::OpenInMainWindow() {
    if (m_strWord.isEmpty())
        return;
    emit mainWindowRequested(m_strWord);
    if (!Pinned())
        hide();
}

void CLookupPopup::OnPressAnywhere(const QPoint& global) {
    if (isVisible() && !Pinned() && !frameGeometry().contains(global))
        hide();
}

void CLookupPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CLookupPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && !isActiveWindow())
        activateWindow();
    // The view takes the keys it knows; Esc closes the popup wherever the focus is in it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CLookupPopup::enterEvent(QEnterEvent* event) {
    m_pLeaveTimer->stop();
    QWidget::enterEvent(event);
}

void CLookupPopup::leaveEvent(QEvent* event) {
    if (!Pinned())
        m_pLeaveTimer->start();
    QWidget::leaveEvent(event);
}

void CLookupPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit visibilityChanged(true);
}

void CLookupPopup::hideEvent(QHideEvent* event) {
    m_pLeaveTimer->stop();
    QWidget::hideEvent(event);
    emit visibilityChanged(false);
}
