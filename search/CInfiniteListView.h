#pragma once

#include "search/CListViewEx.h"

#include <QColor>
#include <QImage>
#include <QSet>

#include <vector>

class CInfiniteListModel;
class CSearchHost;
class QItemSelection;

// The endless result list: as many rows as the search found, each fetched from the main frame
// only when it is drawn. Selecting a row shows its entry; while an arrow or page key is held
// the selection moves without fetching, and the entry comes once, on the key's release.
class CInfiniteListView : public CListViewEx {
    Q_OBJECT
public:
    CInfiniteListView(CSearchHost& host, QWidget* parent = nullptr);

    // Makes `row` the selected, focused and top row and shows its entry.
    void SelectRow(int row);
    // The first update, at the end of start-up: builds the image list from the icon cache.
    void OnInitialUpdate();

    void SetItemCount(int count);
    int ItemCount() const;

    // The image list: one 16×16 picture per catalogue dictionary, `transparent` made see-through.
    void AddImage(const QImage& bitmap, const QColor& transparent);
    void ClearImages();
    int ImageCount() const { return int(m_imageList.size()); }

    CInfiniteListModel* Model() const { return m_pModel; }
    // The first row that is at least partly visible, or -1.
    int TopRow() const;

    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static bool IsNavigationKey(int key);
    void OnSelectionChanged(const QItemSelection& selected);

    CSearchHost& m_host;
    CInfiniteListModel* m_pModel;
    std::vector<QImage> m_imageList;
    QSet<int> m_heldKeys;      // navigation keys pressed and not yet released
    bool m_bSelecting = false; // inside SelectRow, which shows the entry itself
};
