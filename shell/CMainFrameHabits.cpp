// What the main window offers beyond looking words up: the way back and forward, the entry's
// zoom, find, print and save, the right-click menus, and colours that follow a dark desktop.
#include "shell/CMainFrame.h"

#include "platform/TempFiles.h"
#include "search/CBesedkoView.h"
#include "search/CFindBar.h"
#include "search/CInfiniteListView.h"
#include "search/DesktopColours.h"
#include "search/IskalnoOknoInSeznam.h"
#include "search/VnosnoOknoIztocnica.h"
#include "shell/CEntryCommands.h"
#include "shell/MyToolbar.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

bool IsEditKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const int code = key.key();
    return (ctrl && (code == Qt::Key_C || code == Qt::Key_X || code == Qt::Key_V || code == Qt::Key_Z ||
                     code == Qt::Key_A || code == Qt::Key_Insert)) ||
           (shift && (code == Qt::Key_Insert || code == Qt::Key_Delete));
}

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void CMainFrame::CreateHabits() {
    if (m_wndToolBar) {
        m_wndToolBar->AddHistoryButtons();
        connect(m_wndToolBar, &MyToolbar::commandTriggered, this, [this](int command) {
            if (command == MyToolbar::Back)
                OnBack();
            else if (command == MyToolbar::Forward)
                OnForward();
        });
        QMenu* menu = m_wndToolBar->HistoryMenu();
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillHistoryMenu(*menu); });
    }
    if (m_pView) {
        m_pEntryCommands = new CEntryCommands(*m_pView, m_settings, this);
        connect(m_pEntryCommands, &CEntryCommands::lookUpRequested, this, &CMainFrame::LookUpWord);
        m_pEntryCommands->SetDocumentName([this] {
            const QModelIndex current = m_wndSearchPane ? m_wndSearchPane->m_pList->currentIndex() : QModelIndex();
            return current.isValid() && m_nPageMode == 1 ? GetRowText(current.row()) : QString();
        });
    }
    UpdateHistoryButtons();
}

void CMainFrame::LookUpWord(const QString& word) {
    if (!m_wndSearchPane || word.isEmpty())
        return;
    // As if typed into the input box and confirmed with Enter.
    VnosnoOknoIztocnica* input = m_wndSearchPane->m_pInput;
    input->setText(word.left(input->maxLength()));
    m_nPageMode = 1;
    Search(input->text());
    FocusSearchInput();
    input->selectAll();
}

void CMainFrame::ShowListMenu(const QPoint& position) {
    if (!m_wndSearchPane)
        return;
    CInfiniteListView* list = m_wndSearchPane->m_pList;
    const QModelIndex current = list->currentIndex();
    const QString headword = current.isValid() ? GetRowText(current.row()) : QString();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ListMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("Kopiraj iztočnico"));
    copy->setObjectName(QStringLiteral("ListCopy"));
    copy->setEnabled(!headword.isEmpty());
    connect(copy, &QAction::triggered, this, [headword] { QGuiApplication::clipboard()->setText(headword); });
    QAction* lookUp = menu->addAction(QStringLiteral("Poišči iztočnico"));
    lookUp->setObjectName(QStringLiteral("ListLookUp"));
    lookUp->setEnabled(!headword.trimmed().isEmpty());
    connect(lookUp, &QAction::triggered, this, [this, headword] { LookUpWord(headword.simplified()); });
    menu->popup(position);
}

std::optional<bool> CMainFrame::PreTranslateHabitKey(QKeyEvent* key) {
    // The find bar's field edits its own text.
    if (m_pEntryCommands && m_pEntryCommands->FindFieldHasFocus() && IsEditKey(*key))
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
        if (key->key() == Qt::Key_Left)
            OnBack();
        else
            OnForward();
        return true;
    }
    if (m_pEntryCommands && m_pEntryCommands->HandleKey(*key))
        return true;
    return std::nullopt;
}

bool CMainFrame::PreTranslateHabitMouse(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationPaletteChange && watched == this) {
        FollowPalette();
        return false;
    }
    // Every event of the program passes here: the rest are let through at once.
    if (type != QEvent::MouseButtonPress && type != QEvent::Wheel && type != QEvent::ContextMenu)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (type == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            button == Qt::BackButton ? OnBack() : OnForward();
            return true;
        }
        return false;
    }
    const bool inEntry = m_pView && (watched == m_pView || watched == m_pView->viewport());
    if (type == QEvent::Wheel && inEntry && m_pEntryCommands)
        return m_pEntryCommands->HandleWheel(*static_cast<QWheelEvent*>(event));
    if (type == QEvent::ContextMenu) {
        const QPoint position = static_cast<QContextMenuEvent*>(event)->globalPos();
        if (inEntry && m_pEntryCommands) {
            m_pEntryCommands->ShowMenu(position);
            return true;
        }
        if (m_wndSearchPane &&
            (watched == m_wndSearchPane->m_pList || watched == m_wndSearchPane->m_pList->viewport())) {
            ShowListMenu(position);
            return true;
        }
    }
    return false;
}

QString CMainFrame::EntryCssPath() const {
    return m_bDark && !m_strDarkCssPath.isEmpty() ? m_strDarkCssPath : m_strCssPath;
}

void CMainFrame::FollowPalette() {
    const QString before = EntryCssPath();
    m_bDark = DesktopColours::IsDark(QGuiApplication::palette());
    if (m_bDark && m_strDarkCssPath.isEmpty()) {
        // The light stylesheet with the dark colours after it: the page keeps its layout.
        const QByteArray light = ReadResource(QStringLiteral(":/css/besedko.css"));
        const QByteArray dark = ReadResource(QStringLiteral(":/css/besedko-dark.css"));
        if (!light.isEmpty() && !dark.isEmpty())
            m_strDarkCssPath = TempFiles::CreateUniqueWith(QStringLiteral("CSS_"), light + "\n" + dark);
    }
    const QString after = EntryCssPath();
    // The entry shown takes the new colours at once; a page of the web site keeps its own.
    if (after == before || !m_pView || !m_pView->WebPage().isEmpty() || m_pView->Html().isEmpty())
        return;
    QString page = m_pView->Html();
    page.replace(QStringLiteral("href=\"file://") + before + QLatin1Char('"'),
                 QStringLiteral("href=\"file://") + after + QLatin1Char('"'));
    m_pView->SetHtml(page, m_pView->BaseUrl());
}
