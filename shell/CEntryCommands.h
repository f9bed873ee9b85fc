#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class CBesedkoView;
class CFindBar;
class QAction;
class QKeyEvent;
class QMenu;
class QPagedPaintDevice;
class QWheelEvent;
class QWidget;
class SettingsStore;

// What the user can do with the entry beyond reading it: copy and look up what is selected, zoom
// the text (remembered from run to run), find in it, print it and save it as PDF or HTML. The
// commands are actions, shown in the entry's context menu with their keys; the keys themselves
// come through the main window, which takes every key before its controls do.
class CEntryCommands : public QObject {
    Q_OBJECT
public:
    enum Command { Copy, LookUpSelection, SelectAll, ZoomIn, ZoomOut, ZoomReset, Find, Print, SaveAsPdf, SaveAsHtml };

    CEntryCommands(CBesedkoView& view, SettingsStore& settings, QWidget* window);
    ~CEntryCommands() override;

    QAction* Action(Command command) const { return m_actions[size_t(command)]; }
    CFindBar* FindBar() const { return m_pFindBar; }

    // The zoom of the entry in per cent, one of ZoomSteps(); the list keeps its size.
    static const std::vector<int>& ZoomSteps();
    int ZoomPercent() const { return m_nZoom; }
    void SetZoomPercent(int percent);
    static QString ZoomKey() { return QStringLiteral("EntryZoom"); }

    // The menu at a point of the screen; it deletes itself when it closes.
    QMenu* ShowMenu(const QPoint& globalPosition);
    // Ctrl+F, Ctrl+P, Ctrl+plus, Ctrl+minus and Ctrl+0; true when the key was one of them.
    bool HandleKey(const QKeyEvent& key);
    // Ctrl with the wheel zooms; true when it did.
    bool HandleWheel(const QWheelEvent& wheel);
    bool FindFieldHasFocus() const;
    // While the find bar's field has the focus, the edit keys are the field's own: true for them.
    bool KeyBelongsToFindField(const QKeyEvent& key) const;

    // The name offered when saving, without its extension (the headword shown).
    void SetDocumentName(std::function<QString()> name) { m_documentName = std::move(name); }
    // The dictionary of the entry shown, named with the headword at the top of every printed page.
    void SetDictionaryName(std::function<QString()> name) { m_dictionaryName = std::move(name); }
    // The margins of a printed page unless the user sets others: the same as those of a saved PDF.
    static QMarginsF PageMargins() { return QMarginsF(18, 15, 18, 15); } // millimetres
    // The entry on pages of `device` (a printer, a PDF file).
    bool PrintTo(QPagedPaintDevice& device) const;
    bool WritePdf(const QString& path) const;
    bool WriteHtml(const QString& path) const;
    // The page shown, with the stylesheet it links written into it, so that the file stands on
    // its own.
    QString PageForSaving() const;

signals:
    void lookUpRequested(const QString& word);

private:
    QAction* Make(Command command, const QString& text, const QString& name);
    void UpdateActions();
    void StepZoom(int direction);
    void OnPrint();
    void OnSave(bool pdf);
    QString SuggestedPath(const QString& extension) const;

    CBesedkoView& m_view;
    SettingsStore& m_settings;
    QWidget* m_pWindow;
    CFindBar* m_pFindBar;
    std::vector<QAction*> m_actions;
    int m_nZoom = 100;
    int m_nWheelDelta = 0; // what a fine-grained wheel turned towards the next step
    std::function<QString()> m_documentName;
    std::function<QString()> m_dictionaryName;
};
