#pragma once

#include "service/CSlovar.h"

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QString>

#include <vector>

class CCheckComboBox;
class CFilterEditorHost;
class CPortalApi;
class MyCCheckListBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class SettingsStore;
class VnosnoOknoIzberiSlovarje;

// "Urejanje filtrov": the modal editor in which the user puts dictionaries together into
// filters. The left half finds catalogue dictionaries by name or author, language and type; the
// right half is the working selection. The filter box picks the filter being edited; the
// buttons save the working selection into it or as a new filter, delete it, or close. Saving
// makes the saved filter the main window's current one; closing without saving keeps the filter
// that was in use. Either way the main window searches again.
//
// Opening gives the dialog the size it was last left at ("DialogW", "DialogH"), never smaller
// than 770 × 400, and places it where it was last left ("DialogX", "DialogY"), or centred over
// the main window when it was never moved or no screen shows that place now. It opens on the
// temporary filter.
class CMyDalogSlovarji : public QDialog {
    Q_OBJECT
public:
    // Control ids: the object names of the controls.
    enum ControlId {
        IdSave = 1,
        IdClose = 2,
        IdSelectedList = 776,
        IdShownList = 777,
        IdLanguageBox = 778,
        IdTypeBox = 779,
        IdMarkShown = 1004,
        IdUnmarkShown = 1005,
        IdShowAll = 1007,
        IdFilterBox = 1009,
        IdLeftGroup = 1012,
        IdSaveAs = 1013,
        IdDelete = 1014,
        IdLanguagesLabel = 1015,
        IdFilterLabel = 1016,
        IdTypeLabel = 1017,
        IdNameLabel = 1018,
        IdRemoveAll = 1019,
        IdRightGroup = 1021,
        IdSelectedHeading = 1022,
        IdSearchHeading = 1023,
        IdHelp = 1024,
    };
    static constexpr int MinWidth = 770;
    static constexpr int MinHeight = 400;
    static constexpr int TypeCount = 10;
    // The type of the reader's own dictionaries in the dictionary list, which item 9 shows.
    static constexpr int UserType = 3;

    // `api` holds the catalogue, the filters, the current selection and the settings store.
    CMyDalogSlovarji(CPortalApi& api, CFilterEditorHost& host, QWidget* parent = nullptr);
    ~CMyDalogSlovarji() override;

    // --- the dictionary lists (CMyDalogSlovarjiLists.cpp) ----------------------------------
    void ApplySearch(const QString& text);
    bool MatchesType(int i, int item) const;
    bool MatchesLanguages(int i) const;
    void RefreshLists();
    void RefreshSelectedList();
    void AddSelected(const CSlovar& dictionary);
    void RemoveSelected(int id);

    // Names compare as UTF-16 code units: "Z" < "a" < "Č".
    static bool NameLess(const QString& a, const QString& b);
    // Whether a dictionary meets the rule of type chooser item `item`; nothing meets an item outside 0..9.
    static bool MatchesTypeRule(const CSlovar& dictionary, int item);
    static QString TypeText(int item);
    // "name - author", as both lists show a dictionary.
    static QString RowText(const CSlovar& dictionary);

    // --- the dialog (CMyDalogSlovarji.cpp) ---------------------------------------------------
    void OnFilterBoxChanged(int item);
    void OnSave();
    void OnSaveAs();
    void OnDelete();
    void OnHelp();
    // "Zapri", Esc and the close box.
    void reject() override;

    // Places every control for a client area of width × height.
    void LayOut(int width, int height);
    // The line height: the sample text's height in the search field's font, plus 6.
    int LineHeight() const;

    QWidget* Control(int id) const; // nullptr for an id the dialog does not have
    QPushButton* Button(int id) const;
    QComboBox* FilterBox() const { return m_pFilterBox; }

    std::vector<CSlovar> m_allDictionaries;
    std::vector<CSlovar> m_selectedDictionaries;
    std::vector<CSlovar> m_shownDictionaries;
    VnosnoOknoIzberiSlovarje* m_pSearchField = nullptr;
    MyCCheckListBox* m_pShownList = nullptr;
    MyCCheckListBox* m_pSelectedList = nullptr;
    CCheckComboBox* m_pLanguageBox = nullptr;
    QComboBox* m_pTypeBox = nullptr;
    std::vector<QIcon> m_typeImages;
    QFont m_font;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceWhereLeft();
    void CreateControls();
    void CreateListControls();
    void FillChoosers();
    void FillFilterBox();
    void ConnectListActions();
    int TemporaryItem() const;
    void ResetCriteria();
    void OnShownCheckChanged(int row, bool checked);
    void OnSelectedCheckChanged(int row);
    void OnListKey(MyCCheckListBox* list, int key);
    void FocusSearchField();
    // Makes the working selection the main window's current selection; returns the search text.
    QString TakeOverSelection();
    void SearchAgain(const QString& text);

    CPortalApi& m_api;
    CFilterEditorHost& m_host;
    SettingsStore& m_settings;
    QPushButton* m_pHelp = nullptr;
    QLabel* m_pFilterLabel = nullptr;
    QComboBox* m_pFilterBox = nullptr;
    QPushButton* m_pDelete = nullptr;
    QGroupBox* m_pLeftGroup = nullptr;
    QGroupBox* m_pRightGroup = nullptr;
    QLabel* m_pSearchHeading = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pLanguagesLabel = nullptr;
    QLabel* m_pTypeLabel = nullptr;
    QLabel* m_pSelectedHeading = nullptr;
    QPushButton* m_pMarkShown = nullptr;
    QPushButton* m_pUnmarkShown = nullptr;
    QPushButton* m_pShowAll = nullptr;
    QPushButton* m_pRemoveAll = nullptr;
    QPushButton* m_pSaveAs = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pClose = nullptr;
};
