/*
 * Fills the toolbar with QActions that are each named by their command number and take their icon
 * from ":/toolbar/<number>.svg" and their texts from the switch tables in Label() and
 * Description(). Triggering an action emits commandTriggered with its number, and picking in the
 * filter combo box emits filterChosen. BuildButtons() clears the bar and lays out the base row.
 * The Add… methods append to whatever is already there, so calling them before BuildButtons()
 * would have their buttons cleared away. AddSelectionButton() moves its button next to
 * CheckClipboard's, and Action() finds any action again by its number.
 */
#include "shell/MyToolbar.h"

#include <QAction>
#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

MyToolbar::MyToolbar(QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("59392"));
    setWindowTitle(QStringLiteral("Besedko"));
    setIconSize(QSize(ImageSize, ImageSize));
    setMovable(true); // the gripper
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setContentsMargins(1, 1, 1, 1);
}

void MyToolbar::BuildButtons() {
    clear();
    // Deleting the previous combo box also takes it off the bar. On the first call the pointer is
    // null and the delete does nothing.
    delete m_pFilterCombo;

    m_pFilterCombo = new QComboBox(this);
    m_pFilterCombo->setObjectName(QStringLiteral("32817"));
    m_pFilterCombo->setEditable(false);
    // A fixed width of SelectorWidth (150 px), whatever the filter names are.
    m_pFilterCombo->setFixedWidth(SelectorWidth);
    m_pFilterCombo->setToolTip(ToolTip(FilterSelector));
    // A combo box is read as its choice; what it is for is its description.
    m_pFilterCombo->setAccessibleDescription(Description(FilterSelector));
    // Only a pick by the user counts; filling the list or selecting from code does not.
    connect(m_pFilterCombo, &QComboBox::activated, this, &MyToolbar::filterChosen);
    // Added before any button, so the selector is always first in the row.
    addWidget(m_pFilterCombo);

    AddButton(EditFilters, false);
    addSeparator();
    AddButton(AlwaysOnTop, true);
    AddButton(CheckClipboard, true);
    addSeparator();
    AddButton(Help, false);
}

void MyToolbar::AddHistoryButtons() {
    addSeparator();
    // Back and Forward begin disabled; nothing here enables them.
    AddButton(Back, false)->setEnabled(false);
    AddButton(Forward, false)->setEnabled(false);
    QAction* history = AddButton(History, false);
    // The menu is made on the first call only. A later call attaches the same menu, with whatever
    // it holds, to the new History button.
    if (!m_pHistoryMenu) {
        m_pHistoryMenu = new QMenu(this);
        m_pHistoryMenu->setObjectName(QStringLiteral("HistoryMenu"));
        m_pHistoryMenu->setAccessibleName(QStringLiteral("Zgodovina iskanj"));
    }
    history->setMenu(m_pHistoryMenu);
    // The button opens the list at once; it has no command of its own.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(history)))
        button->setPopupMode(QToolButton::InstantPopup);
}

void MyToolbar::AddTextSearchButton() {
    AddButton(TextSearch, true);
}

QAction* MyToolbar::AddSelectionButton(QMenu* menu) {
    // AddButton() puts the action at the end of the row.
    QAction* action = AddButton(CheckSelection, true);
    // AddButton appends; the toggle belongs with the clipboard's, before the separator after it.
    const QList<QAction*> row = actions();
    // The row also holds the combo box's widget action and the separators. The index is -1 when
    // there is no CheckClipboard action.
    const qsizetype clipboard = row.indexOf(Action(CheckClipboard));
    // Example: in the row after BuildButtons() (combo, 32820, separator, 32821, 32822, separator,
    // 57670, …), CheckClipboard is at 4 and row[5] is a separator, so the new action is inserted
    // before index 5. If CheckClipboard is missing or last, the action stays at the end.
    if (clipboard >= 0 && clipboard + 1 < row.size() && row[clipboard + 1] != action) {
        removeAction(action);
        insertAction(row[clipboard + 1], action);
    }
    // The menu is attached after the move; the button widget that widgetForAction() returns next
    // is the one for its final place.
    action->setMenu(menu);
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
        // MenuButtonPopup splits the button: a click on the face toggles the check, and the arrow
        // opens `menu`.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setAccessibleDescription(Description(CheckSelection));
    }
    return action;
}

QAction* MyToolbar::AddButton(int command, bool checkable) {
    // The icon's file name is the command number, e.g. ":/toolbar/32821.svg".
    auto* action = new QAction(QIcon(QStringLiteral(":/toolbar/%1.svg").arg(command)), Label(command), this);
    // Action() finds the action again by this name.
    action->setObjectName(QString::number(command));
    action->setCheckable(checkable);
    action->setStatusTip(Description(command));
    action->setToolTip(ToolTip(command));
    // The lambda captures the number, so one signal carries every button. For a check button,
    // triggered fires on each click, after the check state has changed.
    connect(action, &QAction::triggered, this, [this, command] { emit commandTriggered(command); });
    addAction(action);
    // A reader hears the plain explanation, not the tooltip's markup.
    if (QWidget* button = widgetForAction(action))
        button->setAccessibleDescription(Description(command));
    return action;
}

QString MyToolbar::ToolTip(int command) {
    // The short name in bold with the explanation under it. The selector's two texts are the
    // other way round from the buttons' ("Izbiranje filtra" is its name), so they swap here.
    QString title = Label(command);
    QString explanation = Description(command);
    if (command == FilterSelector)
        std::swap(title, explanation);
    // Escaping keeps characters such as < and & in the texts from being read as tooltip markup.
    // For an unknown command, both texts are empty and the result is just "<b></b><br>".
    return QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), explanation.toHtmlEscaped());
}

QAction* MyToolbar::Action(int command) const {
    // Only actions parented directly to the bar count. That covers every action AddButton() makes,
    // and the first match is returned.
    return findChild<QAction*>(QString::number(command), Qt::FindDirectChildrenOnly);
}

// Any number outside the table gives an empty string, as Description() does.
QString MyToolbar::Label(int command) {
    switch (command) {
    case FilterSelector:
        return QStringLiteral("Z izbiro filtra slovarjev iščite le po izbranih slovarjih.");
    case EditFilters:
        return QStringLiteral("Urejanje filtrov slovarjev");
    case AlwaysOnTop:
        return QStringLiteral("Vedno na vrhu");
    case CheckClipboard:
        return QStringLiteral("Spremljaj odložišče");
    case Help:
        return QStringLiteral("Pomoč");
    case Back:
        return QStringLiteral("Nazaj");
    case Forward:
        return QStringLiteral("Naprej");
    case History:
        return QStringLiteral("Zgodovina");
    case TextSearch:
        return QStringLiteral("Išči po besedilu gesel");
    case CheckSelection:
        return QStringLiteral("Išči izbrano besedo");
    default:
        return {};
    }
}

QString MyToolbar::Description(int command) {
    switch (command) {
    case FilterSelector:
        return QStringLiteral("Izbiranje filtra");
    case EditFilters:
        return QStringLiteral("Prilagodite in poenostavite iskanje. Ustvarite različne filtre z različnimi slovarji, "
                              "po katerih želite iskati.");
    case AlwaysOnTop:
        return QStringLiteral("Izberite, če želite, da bo program Besedko vedno na vrhu nad ostalimi okni.");
    case CheckClipboard:
        return QStringLiteral("Če v poljubnem programu sprožite kopiranje besede, se ta beseda samodejno preko "
                              "odložišča vpiše v iskalno polje Besedko.");
    case Help:
        return QStringLiteral("Prikaže okno s pomočjo za uporabo programa.");
    case Back:
        return QStringLiteral("Prikaže geslo, ki ste ga gledali pred tem (Alt+levo).");
    case Forward:
        return QStringLiteral("Prikaže geslo, ki ste ga gledali za tem (Alt+desno).");
    case History:
        return QStringLiteral("Besede, ki ste jih iskali. Izberite besedo, da jo znova poiščete.");
    case TextSearch:
        return QStringLiteral("Vklopljeno: iskanje najde gesla, v katerih besedilu stojijo vse iskane besede, "
                              "najprej najbolj ustrezna. Izklopljeno: iskanje po iztočnicah (Ctrl+Shift+F).");
    case CheckSelection:
        return QStringLiteral("Ko v poljubnem programu izberete besedo, se ob kazalcu miške odpre okence z njenim "
                              "geslom. Puščica ob gumbu odpre nastavitve.");
    default:
        return {};
    }
}
