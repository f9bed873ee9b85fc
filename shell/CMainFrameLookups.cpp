// How the main window wires the popup and what brings words to it from other programs: the
// toolbar's "Išči izbrano besedo" with its settings, the global key and the local socket.
#include "shell/CMainFrame.h"

#include "search/CLookupPopup.h"
#include "shell/CLookupSettingsDialog.h"
#include "shell/CLookupTriggers.h"
#include "shell/MyToolbar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

// Every connection is made before Start is called, so anything the triggers emit once started
// already reaches the frame. The toolbar toggle also takes its checked state from the triggers
// before its click handler is connected.
void CMainFrame::CreateLookups() {
    m_pLookups = new CLookupTriggers(m_settings, this);
    connect(m_pLookups, &CLookupTriggers::popupRequested, this, &CMainFrame::ShowLookupPopup);
    connect(m_pLookups, &CLookupTriggers::mainWindowRequested, this, &CMainFrame::ShowInMainWindow);
    connect(m_pLookups, &CLookupTriggers::escapePressed, this, [this] {
        if (m_pPopup)
            m_pPopup->hide();
    });
    connect(m_pLookups, &CLookupTriggers::pressedAt, this, [this](const QPoint& position) {
        if (m_pPopup)
            m_pPopup->OnPressAnywhere(position);
    });
    if (m_wndToolBar) {
        auto* menu = new QMenu(m_wndToolBar);
        menu->setObjectName(QStringLiteral("LookupMenu"));
        menu->addAction(QStringLiteral("Nastavitve iskanja iz drugih programov …"), this,
                        &CMainFrame::OnLookupSettings);
        QAction* toggle = m_wndToolBar->AddSelectionButton(menu);
        toggle->setChecked(m_pLookups->SelectionOn());
        // The toolbar sends all its commands through this one signal, back and forward included.
        // This handler acts only on CheckSelection and passes on the toggle's state as it is after
        // the click.
        connect(m_wndToolBar, &MyToolbar::commandTriggered, this, [this](int command) {
            if (command == MyToolbar::CheckSelection)
                m_pLookups->SetSelectionOn(m_wndToolBar->Action(MyToolbar::CheckSelection)->isChecked());
        });
    }
    m_pLookups->Start();
}

// The popup is built on first use and kept in m_pPopup, so later calls return the same one.
CLookupPopup& CMainFrame::LookupPopup() {
    if (!m_pPopup) {
        m_pPopup = std::make_unique<CLookupPopup>(m_api, [this] { return CssPath(); });
        connect(m_pPopup.get(), &CLookupPopup::mainWindowRequested, this, &CMainFrame::ShowInMainWindow);
        // Esc and presses elsewhere reach a popup that shows and may close; a pinned one leaves
        // them to the programs they are meant for.
        const auto closable = [this] {
            // Recomputed after every visibility change and every pin toggle. The triggers
            // therefore always hold the current answer to whether the popup can be closed.
            if (m_pLookups)
                m_pLookups->PopupVisible(m_pPopup->isVisible() && !m_pPopup->Pinned());
        };
        connect(m_pPopup.get(), &CLookupPopup::visibilityChanged, this, closable);
        connect(m_pPopup->PinButton(), &QToolButton::toggled, this, closable);
    }
    return *m_pPopup;
}

void CMainFrame::ShowLookupPopup(const QString& word, const QPoint& pointer) {
    LookupPopup().ShowAt(word, pointer);
}

// The window is brought forward first, so the focus that LookUpWord hands to the input box lands
// in the active window.
void CMainFrame::ShowInMainWindow(const QString& word) {
    BringForward();
    LookUpWord(word);
}

void CMainFrame::BringForward() {
    // Clearing the minimised flag restores the window before it is shown, raised and activated.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void CMainFrame::OnLookupSettings() {
    if (!m_pLookups)
        return;
    // The dialog starts from the triggers' current values. A cancelled dialog changes nothing.
    CLookupSettingsDialog dialog({m_pLookups->SelectionModifier(), m_pLookups->Key(), m_pLookups->ShowOnCopy()}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CLookupSettingsDialog::Values values = dialog.Result();
    m_pLookups->SetSelectionModifier(values.modifier);
    if (values.key != m_pLookups->Key())
        m_pLookups->SetKey(values.key);
    m_pLookups->SetShowOnCopy(values.showOnCopy);
}
