#include "search/CInfiniteListView.h"

#include "search/CBesedkoView.h"
#include "search/CInfiniteListModel.h"
#include "search/CSearchHost.h"
#include "service/CPortalApi.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>

CInfiniteListView::CInfiniteListView(CSearchHost& host, QWidget* parent)
    : CListViewEx(parent), m_host(host), m_pModel(new CInfiniteListModel(host, this)) {
    setObjectName(QStringLiteral("1204"));
    setAccessibleName(QStringLiteral("Zadetki"));
    setAccessibleDescription(QStringLiteral("Najdena gesla z imenom slovarja"));
    setModel(m_pModel);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) { OnSelectionChanged(selected); });
}

void CInfiniteListView::SetItemCount(int count) {
    m_pModel->SetRowCount(count);
}

int CInfiniteListView::ItemCount() const {
    return m_pModel->rowCount();
}

int CInfiniteListView::TopRow() const {
    return indexAt(QPoint(1, 1)).row();
}

bool CInfiniteListView::IsNavigationKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

void CInfiniteListView::OnSelectionChanged(const QItemSelection& selected) {
    if (selected.isEmpty())
        return;
    const int row = selected.indexes().first().row();
    // A held key moves the selection row by row; the entry comes on the key's release.
    if (!m_heldKeys.isEmpty())
        return;
    // At start-up, with the welcome page still to come, no entry may replace it.
    if (m_host.PageMode() == CSearchHost::PageStartup) {
        selectionModel()->select(m_pModel->index(0), QItemSelectionModel::Deselect);
        return;
    }
    if (m_bSelecting)
        return;
    m_host.SetPageMode(CSearchHost::PageEntries);
    m_host.Api().BeginAction(); // a row the user chose
    m_host.ShowEntry(row);
}

void CInfiniteListView::SelectRow(int row) {
    if (row < 0 || row >= ItemCount()) {
        // No such row (an empty result): nothing to select or fetch, but the view leaves the
        // welcome page for the empty entry page, as selecting a row would.
        selectionModel()->clear();
        if (m_host.PageMode() != CSearchHost::PageStartup) {
            m_host.SetPageMode(CSearchHost::PageEntries);
            if (CBesedkoView* view = m_host.FindEntryView())
                view->ShowHtml(QString());
        }
        return;
    }
    const QModelIndex index = m_pModel->index(row);
    m_bSelecting = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_bSelecting = false;
    scrollTo(index, QAbstractItemView::EnsureVisible);
    if (m_host.PageMode() != CSearchHost::PageStartup) {
        m_host.SetPageMode(CSearchHost::PageEntries);
        m_host.ShowEntry(row);
    }
    scrollTo(index, QAbstractItemView::PositionAtTop);
}

void CInfiniteListView::OnInitialUpdate() {
    ClearImages();
    m_host.FillImageList(*this);
}

void CInfiniteListView::AddImage(const QImage& bitmap, const QColor& transparent) {
    QImage image = bitmap.scaled(16, 16).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0x00ffffff) == (key & 0x00ffffff))
                line[x] = 0;
        }
    }
    m_imageList.push_back(image);
    SetSmallImages(&m_imageList);
}

void CInfiniteListView::ClearImages() {
    m_imageList.clear();
    SetSmallImages(&m_imageList);
}

void CInfiniteListView::keyboardSearch(const QString&) {
    // Typed letters never move the selection.
}

void CInfiniteListView::keyPressEvent(QKeyEvent* event) {
    if (IsNavigationKey(event->key()))
        m_heldKeys.insert(event->key());
    CListViewEx::keyPressEvent(event);
}

void CInfiniteListView::keyReleaseEvent(QKeyEvent* event) {
    // An auto-repeat release is not the end of the key press: the key is still held.
    if (IsNavigationKey(event->key()) && !event->isAutoRepeat()) {
        m_heldKeys.remove(event->key());
        m_host.SetPageMode(CSearchHost::PageEntries);
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            m_host.Api().BeginAction();
            m_host.ShowEntry(current.row());
        }
    }
    CListViewEx::keyReleaseEvent(event);
}

void CInfiniteListView::focusOutEvent(QFocusEvent* event) {
    // A key released elsewhere never reaches us; do not wait for it forever.
    m_heldKeys.clear();
    CListViewEx::focusOutEvent(event);
}

void CInfiniteListView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}
