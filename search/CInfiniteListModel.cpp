/*
 * Exposes the search results as a flat list model that stores only a row count. Each question
 * about a row is forwarded to CSearchHost. SetRowCount resets the model, so views drop their rows
 * and selection. An optional log records the rows whose text or image were asked for.
 */
#include "search/CInfiniteListModel.h"

#include "search/CListViewEx.h"
#include "search/CSearchHost.h"

CInfiniteListModel::CInfiniteListModel(CSearchHost& host, QObject* parent) : QAbstractListModel(parent), m_host(host) {}

int CInfiniteListModel::rowCount(const QModelIndex& parent) const {
    // A list has no children, so any valid parent reports zero rows.
    return parent.isValid() ? 0 : m_nRows;
}

QVariant CInfiniteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_nRows)
        return {};
    const int row = index.row();
    // Consecutive requests for the same row are logged once, so the image and text asked for by
    // one paint count as one entry.
    if ((role == Qt::DisplayRole || role == CListViewEx::ImageIndexRole) && m_bLogRequests &&
        (m_requestedRows.empty() || m_requestedRows.back() != row))
        m_requestedRows.push_back(row);
    switch (role) {
    case Qt::DisplayRole:
        // Shown text is cut to CListViewEx::MaxTextLength characters, while the accessible text
        // below keeps the full headword.
        return m_host.GetRowText(row).left(CListViewEx::MaxTextLength);
    case CListViewEx::ImageIndexRole:
        return m_host.GetRowImage(row);
    case Qt::ToolTipRole:
        return m_host.GetRowToolTip(row);
    case Qt::AccessibleTextRole: {
        // A screen reader reads a row as "headword, dictionary".
        const QString headword = m_host.GetRowText(row);
        const QString dictionary = m_host.GetRowDictionary(row);
        return dictionary.isEmpty() ? headword : headword + QStringLiteral(", ") + dictionary;
    }
    default:
        return {};
    }
}

QVariant CInfiniteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The one column; the list shows no header, but the column has its name.
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Zadetki");
    return {};
}

void CInfiniteListModel::SetRowCount(int count) {
    beginResetModel();
    // A negative count is stored as zero, so rowCount never goes below zero.
    m_nRows = count < 0 ? 0 : count;
    endResetModel();
}
