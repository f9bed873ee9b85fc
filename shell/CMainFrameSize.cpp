// The window's size limits, the search repeated when a move or resize ends with a new height,
// and the focus that each activation of the window hands to the input box.
#include "shell/CMainFrame.h"

#include "platform/SettingsStore.h"
#include "search/IskalnoOknoInSeznam.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace {
// The smallest window, frame included.
const QSize MinimumFrameSize(500, 300);
} // namespace

bool CMainFrame::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The frame hands the focus to the entry view, which passes it on to the input box. A
        // click that activated the window keeps the focus where it clicked.
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            FocusSearchInput();
        break;
    case QEvent::Show:
        UpdateMinimumSize();
        m_settledState = windowState() & ~Qt::WindowActive;
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    UpdateMinimumSize();
    if (!event->oldSize().isValid())
        return;
    QRect before = frameGeometry();
    before.setSize(before.size() - (event->size() - event->oldSize()));
    OnSizeMoveStep(before);
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    UpdateMinimumSize();
    OnSizeMoveStep(frameGeometry().translated(event->oldPos() - event->pos()));
}

void CMainFrame::OnSizeMoveStep(const QRect& before) {
    if (!m_pSizeMoveTimer || !isVisible())
        return;
    // The first step of a move or resize remembers where the window was.
    if (!m_pSizeMoveTimer->isActive())
        m_rcSizeMove = before;
    m_pSizeMoveTimer->start(SizeMoveQuietMs);
}

bool CMainFrame::SizeMoveInProgress() const {
    return m_pSizeMoveTimer && m_pSizeMoveTimer->isActive();
}

void CMainFrame::OnExitSizeMove() {
    // Maximising, restoring or going full screen is the window manager's change, not a move of
    // the user's: the list keeps its place, whatever became of the height.
    const Qt::WindowStates state = windowState() & ~Qt::WindowActive;
    const bool stateChanged = state != m_settledState;
    m_settledState = state;
    // Only a new height changes how many rows the list shows; a wider or moved window keeps them.
    if (!stateChanged && frameGeometry().height() != m_rcSizeMove.height() && m_nPageMode == PageEntries &&
        m_wndSearchPane)
        Search(SearchedWord());
    // Stored last, so that a stored place means the move has been dealt with. It is stored at the
    // end of every move or resize, a maximised or restored window included.
    SaveWindowGeometry();
}

void CMainFrame::SaveWindowGeometry() {
    m_settings.WriteString(SettingsStore::ProfileGroup(), WindowGeometryKey,
                           QString::fromLatin1(saveGeometry().toBase64()));
}

bool CMainFrame::RestoreWindowGeometry() {
    const QString stored = m_settings.ReadString(SettingsStore::ProfileGroup(), WindowGeometryKey);
    if (stored.isEmpty() || !restoreGeometry(QByteArray::fromBase64(stored.toLatin1())))
        return false;
    // A screen that is gone, or a smaller one, must not leave the window where nobody sees it:
    // enough of it to take hold of must lie on some screen.
    const QRect frame = isMaximized() ? geometry() : frameGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(frame);
        if (shown.width() >= 100 && shown.height() >= 50 &&
            screen->availableGeometry().contains(frame.topLeft() + QPoint(20, 10)))
            return true;
    }
    return false;
}

void CMainFrame::UpdateMinimumSize() {
    // The limit is for the whole window; Qt's is for the part inside the window manager's frame.
    const QSize decoration = frameGeometry().size() - geometry().size();
    const QSize minimum = (MinimumFrameSize - decoration).expandedTo(QSize(1, 1));
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
}
