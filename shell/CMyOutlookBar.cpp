#include "shell/CMyOutlookBar.h"

#include <QHBoxLayout>

CMyOutlookBar::CMyOutlookBar(const QString& title, QWidget* parent) : QDockWidget(title, parent) {
    setObjectName(QStringLiteral("185"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    // No page buttons and no caption: the page is all there is to see.
    auto* noTitle = new QWidget(this);
    auto* layout = new QHBoxLayout(noTitle);
    layout->setContentsMargins(0, 0, 0, 0);
    setTitleBarWidget(noTitle);
}

void CMyOutlookBar::AddPage(QWidget* page, const QString& label) {
    m_strPageLabel = label;
    page->setParent(this);
    setWidget(page);
}
