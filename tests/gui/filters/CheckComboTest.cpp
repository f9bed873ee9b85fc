// The check-box combo box: its window text, and ticks that toggle while the list stays open.
#include "filters/CCheckComboBox.h"
#include "tests/support/QtWait.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>

namespace {

class CheckComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        combo = new CCheckComboBox(&window);
        (new QVBoxLayout(&window))->addWidget(combo);
        for (const char* text : {"a", "b", "c"})
            combo->addItem(QString::fromLatin1(text), 0);
    }

    void Open() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        combo->showPopup();
        WAIT_TRUE(combo->view()->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
    }
    QPoint ItemCentre(int row) const { return combo->view()->visualRect(combo->model()->index(row, 0)).center(); }
    // Clicks as the window system would, into the open list's own window.
    void Click(QPoint inViewport, bool twice = false) {
        QWidget* popup = combo->view()->window();
        const QPoint at = combo->view()->viewport()->mapTo(popup, inViewport);
        if (twice)
            QTest::mouseDClick(popup->windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
    }

    QWidget window;
    CCheckComboBox* combo = nullptr;
};

TEST_F(CheckComboTest, WindowTextJoinsTheTickedTexts) {
    EXPECT_EQ(combo->WindowText(), QString());
    EXPECT_EQ(combo->GetWindowTextLength(), 0);

    EXPECT_EQ(combo->SetItemChecked(0, 1), 0);
    EXPECT_EQ(combo->SetItemChecked(2, 7), 0); // any value but 0 ticks
    EXPECT_EQ(combo->WindowText(), QStringLiteral("a in c"));
    EXPECT_EQ(combo->GetWindowTextLength(), 6);

    // A small buffer gets what fits and its terminating zero; the answer is the whole length.
    std::array<QChar, 8> buffer;
    buffer.fill(QLatin1Char('#'));
    EXPECT_EQ(combo->GetWindowText(buffer.data(), 3), 6);
    EXPECT_EQ(QString(buffer.data(), 3), QStringLiteral("a ") + QChar(0));
    EXPECT_EQ(buffer[3], QLatin1Char('#'));
    EXPECT_EQ(combo->GetWindowText(buffer.data(), 1), 6);
    EXPECT_EQ(buffer[0], QChar(0));
    EXPECT_EQ(combo->GetWindowText(buffer.data(), 8), 6);
    EXPECT_EQ(QString(buffer.data()), QStringLiteral("a in c"));
    EXPECT_EQ(combo->GetWindowText(nullptr, 8), 0);

    // Clearing a tick and adding a ticked item are seen at once.
    combo->SetItemChecked(0, 0);
    EXPECT_EQ(combo->WindowText(), QStringLiteral("c"));
    combo->addItem(QStringLiteral("d"), 1);
    EXPECT_EQ(combo->WindowText(), QStringLiteral("c in d"));
}

TEST_F(CheckComboTest, IndexOutsideTheItemsChangesNothing) {
    combo->SetItemChecked(1, 1);
    EXPECT_EQ(combo->SetItemChecked(3, 1), -1);
    EXPECT_EQ(combo->SetItemChecked(-1, 1), -1);
    EXPECT_EQ(combo->WindowText(), QStringLiteral("b"));
}

TEST_F(CheckComboTest, ClicksAndSpaceToggleAndTheListStaysOpen) {
    QSignalSpy toggles(combo, &CCheckComboBox::selectionChanged);
    Open();
    QWidget* viewport = combo->view()->viewport();

    Click(ItemCentre(1));
    EXPECT_TRUE(combo->IsItemChecked(1));
    EXPECT_TRUE(combo->view()->isVisible());
    Click(ItemCentre(2));
    EXPECT_EQ(combo->WindowText(), QStringLiteral("b in c"));
    Click(ItemCentre(1));
    EXPECT_FALSE(combo->IsItemChecked(1));

    // Space toggles the highlighted item.
    combo->view()->setCurrentIndex(combo->model()->index(0, 0));
    QTest::keyClick(combo->view(), Qt::Key_Space);
    EXPECT_TRUE(combo->IsItemChecked(0));
    EXPECT_TRUE(combo->view()->isVisible());

    // A click below the last item toggles nothing.
    const QPoint below(ItemCentre(2).x(), combo->view()->visualRect(combo->model()->index(2, 0)).bottom() + 2);
    if (viewport->rect().contains(below) && !combo->view()->indexAt(below).isValid()) {
        Click(below);
        EXPECT_EQ(combo->WindowText(), QStringLiteral("a in c"));
    }

    EXPECT_TRUE(combo->view()->isVisible());
    ASSERT_EQ(toggles.count(), 4);
    const std::array<int, 4> items{1, 2, 1, 0};
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(toggles.at(int(i)).at(0).toInt(), items[i]);
    // The closed box never takes a clicked item for its current one.
    combo->hidePopup();
    EXPECT_EQ(combo->WindowText(), QStringLiteral("a in c"));
}

TEST_F(CheckComboTest, DoubleClickTogglesOncePerClick) {
    Open();
    Click(ItemCentre(2), true);
    // A double click is two clicks: ticked, then clear again; the list stays open.
    EXPECT_FALSE(combo->IsItemChecked(2));
    EXPECT_TRUE(combo->view()->isVisible());
}

} // namespace
