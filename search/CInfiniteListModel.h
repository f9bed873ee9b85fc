#pragma once

#include <QAbstractListModel>

#include <vector>

class CSearchHost;

// The rows of the result list. It holds no hits: its row count is the number of results, and
// every question about a row goes to the main frame, which answers from the hit window.
class CInfiniteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CInfiniteListModel(CSearchHost& host, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces the row count; every row is new, so the view forgets its selection.
    void SetRowCount(int count);

    // The rows asked for since the log was last cleared, in order (for tests and benchmarks).
    // Nothing is logged until the first ClearRequestLog, so a normal run keeps no log at all.
    const std::vector<int>& RequestedRows() const { return m_requestedRows; }
    void ClearRequestLog() {
        m_requestedRows.clear();
        m_bLogRequests = true;
    }

private:
    CSearchHost& m_host;
    int m_nRows = 1;
    mutable std::vector<int> m_requestedRows;
    bool m_bLogRequests = false;
};
