// This file contains TfrmQelToolWindow, the base of the windows the main
// window creates after the login (statement confirmation, code editor, debug
// node and debug log windows, migration and migration compare windows): a
// top-level window (shown modelessly or modally) with a desk panel that the main window's scale applies to,
// and a section of the user settings file for its position.
//
// The windows of the later subsystems register a factory here; a window
// without a registered factory is created as a placeholder that says in one
// line what will be there and keeps its position, so the start-up order and
// the positions hold from the start.
//
// Closing a window by its own means (its close button, Escape) is reported
// (ClosedByOwnMeans); the main window's own closing (CloseByMain) is not.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

// The tool windows, in the order the main window creates them.
enum class TQelToolWindowKind {
    twDbDebug,          // statement confirmation window, section "Debug DB"
    twCode,             // code editor, section "Code"
    twDebugNode,        // debug node window, section "Debug Node"
    twDebugLog,         // debug log window, section "Debug"
    twMigration,        // migration window, section "Migration"
    twMigrationCompare, // migration compare window, section "Migration Compare"
};

// Where a tool window keeps its position and what it starts with.
struct TQelToolWindowDef {
    TQelToolWindowKind Kind;
    const char *Title;            // caption of the window
    const char *Section;          // section of the user settings file
    int Left, Top, Width, Height; // defaults
    bool RestoredAtStartup;       // restored at start-up step 2000, else at its first showing
    const char *Placeholder;      // the placeholder's line; none for the shell's own windows
    // Made when first asked for after the login, not with the others: a
    // large window that most sessions never open.
    bool MadeAtFirstUse;
};

// The table of the tool windows, in creation order.
const TQelToolWindowDef &QelToolWindowDef(TQelToolWindowKind AKind);

class TfrmQelToolWindow;
// Where a debug window (debug log, debug node, statement confirmation)
// that has no stored position opens: the top left corner of its frame, in
// screen coordinates, for the window at its design size.  The main window
// sets it (beside its debug column, so the window never covers the boxes
// that open it); without one the table's defaults apply.
using TQelToolWindowPlacer = std::function<QPoint(const TfrmQelToolWindow &AWindow)>;
void QelSetToolWindowPlacer(TQelToolWindowPlacer APlacer);
extern const TQelToolWindowKind QelToolWindowOrder[6];

class TfrmQelToolWindow : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQelToolWindow(TQelToolWindowKind AKind, QWidget *AParent = nullptr);
    // Saves the position into the user settings file when there is one and
    // the window was restored or shown (a window never shown keeps the
    // stored position).
    ~TfrmQelToolWindow() override;

    TQelToolWindowKind Kind() const { return FKind; }
    const TQelToolWindowDef &Def() const { return QelToolWindowDef(FKind); }
    // The panel that fills the window; the main window's scale applies to it.
    QWidget *Desk() const { return pnlDesk; }

    // Restores the position from the user settings file (defaults of the
    // table); nothing before the data module made that file.  A debug window
    // without a stored position takes its design size at the placer's point.
    void RestorePosition();
    // Writes the position into the user settings file (not yet to disk).
    void SavePosition();

    // Start-up step 2000 for a window restored then: its position (a window
    // with more to restore, such as the code editor's font size, adds it).
    virtual void StartupRestore() { RestorePosition(); }
    // Opens the window at a named item (the code editor at a code item); by
    // default the window shows.
    virtual void OpenAt(const QString &AName)
    {
        (void)AName;
        show();
    }
    // Start-up step 3000 (the migration window's Init); nothing by default.
    virtual void StartupInit() {}
    // The window holds work that was not saved (the code editor's changed
    // items); the main window asks before it closes.  None by default.
    virtual bool HasUnsavedChanges() const { return false; }

    // Hides the window for the main window (its box was unticked): not
    // reported as closed by its own means.
    void CloseByMain();
    // Escape and the close button: reported, then hidden.
    void reject() override;
    // Places a window waiting for its first showing (see RestorePosition).
    void setVisible(bool AVisible) override;

signals:
    // The user closed the window with its close button or Escape.
    void ClosedByOwnMeans();

protected:
    void showEvent(QShowEvent *AEvent) override;

    QWidget *pnlDesk = nullptr; // owned by the window

private:
    TQelToolWindowKind FKind;
    bool FPositionKnown = false;  // restored or shown: worth saving
    bool FClosingByMain = false;  // CloseByMain is hiding the window
    bool FPlaceWhenShown = false; // no stored position: placed at the next showing
    void PlaceBesideOpener();
};

// The stand-in for a window whose subsystem is not built yet: one line of
// text saying what will be there and a "Close" button (a desktop without a
// window manager shows no title bar).
class TfrmQelPlaceholderWindow : public TfrmQelToolWindow {
    Q_OBJECT
public:
    explicit TfrmQelPlaceholderWindow(TQelToolWindowKind AKind, QWidget *AParent = nullptr);

    QLabel *lblWhat = nullptr;       // owned by the desk
    QPushButton *btnClose = nullptr; // owned by the desk
};

// Creates the window of a kind; registered by the subsystem that builds it.
using TQelToolWindowFactory = std::function<std::unique_ptr<TfrmQelToolWindow>()>;
void QelRegisterToolWindow(TQelToolWindowKind AKind, TQelToolWindowFactory AFactory);
// The registered window of that kind, else the shell's own (the statement
// confirmation window, the debug node and debug log windows) or the
// placeholder.
std::unique_ptr<TfrmQelToolWindow> QelCreateToolWindow(TQelToolWindowKind AKind);
