// This file contains TfrmQelCode, the code editor: a modal window with the
// code tree and its editing panel, the favourites, the history of the shown
// item, the last changes and the pages of the other developer tools.
//
//   +-- Code ----------------------------------------------------------------+
//   | Code | Fav | History | Search | Search2 | Last Changes | SimpleGrid    |
//   |      Wizard | SQL Exec | SQL Open | SQL Open 2 | SQL Open 3 |          |
//   |      SQL Select | Tools | Lists                                        |
//   | +- tree ---------+ +- editing panel -------------------------------+   |
//   | | + v wizard     | | Save  ID  Name  Parent  [ ] Fav  Revert  GUID |   |
//   | | tvCode         | | --   | 1 code memo (highlighted, line numbers) |   |
//   | |                | | #sql | 2                                       |   |
//   | | export import  | | ...  | find bar (Ctrl+F, Ctrl+H, Ctrl+G)       |   |
//   | | >> << refresh  | | line |                                         |   |
//   | +----------------+ +-----------------------------------------------+   |
//   | [font size]      Save all and close  Save all and refresh tree       |
//   |                  Revert all and close  Close                          |
//   +------------------------------------------------------------------------+
//
// The editing panel moves to the "Fav" page while that page is active.  The
// items and trees are TQelCodeTrees; this window fills the panel from the
// selected tree item and writes the edits back into the item.  The pages of
// the SQL runner, the select builder, the statement page, the search and the
// text and list tools hold their frames; each SQL frame is initialised at
// its page's first show and follows the editor's font size.  The
// "SimpleGrid Wizard" page is TfrmWizPage (foQelCodeWizPage.h); the
// "Command Wizard" button runs QelRunCommandWizard (foQelCommandWizard.h).
#pragma once

#include "uQelToolWindow.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class TCodeItemData;
class TQelCodeMemo;
class TQelCodeTrees;
class TQelFindBar;
class TQelToolGrid;
class TQelTreeView;
class TQelTreeViewItem;
class TfrmQelListsPage;
class TfrmQelSearch;
class TfrmQelToolsPage;
class TfrmSqlEditor;
class TfrmSqlExec;
class TfrmSqlOpen;
class TfrmWizPage;

class TfrmQelCode : public TfrmQelToolWindow {
public:
    explicit TfrmQelCode(QWidget *AParent = nullptr);
    // Writes the font size index under "FontSize" of "Code".
    ~TfrmQelCode() override;

    // For administrators only: loads the trees when never loaded, selects
    // the item named AName (when given) and shows the window modally.
    void Execute(const QString &AName);
    void OpenAt(const QString &AName) override { Execute(AName); }
    // Start-up: the position and the font size of section "Code".
    void StartupRestore() override;

    TQelCodeTrees &Trees() const { return *FTrees; }
    static bool GetData(TQelTreeViewItem *AItem, TCodeItemData *&AData);
    // Shows the item named exactly AName on the "Code" page; false when the
    // code tree has none.
    bool FindCommand(const QString &AName);
    // (Re)loads both trees; the panel is emptied first.
    void LoadCode();
    // Fills the editing panel again from the selected item of the active
    // tree (after its code was changed elsewhere).
    void ShowSelectedAgain() { RefillFromActiveTree(); }

    // "Export": the save dialog, the overwrite question, then ExportCode
    // with the item selected in the code tree (nothing without one).
    void btnExportClick();
    // Writes the blocks of ATop's subtree into the file (raises when it
    // cannot be written; the old file then stays).
    void ExportCode(const QString &AFileName, TQelTreeViewItem *ATop);
    // "Import": the open dialog; with unsaved changes the question whether
    // to drop them; then the file's blocks written into the command table
    // in one transaction, the trees reloaded and the count shown.  An error
    // rolls all back, is shown and reloads nothing.
    void btnImportClick();
    bool HasUnsavedChanges() const override;
    // "Close", Escape and the close button: with unsaved items only when the
    // user agrees to drop them (they are reverted); otherwise it stays open.
    void reject() override;

    // The buttons.
    void btnRootClick();
    void btnSubClick(bool AFav);
    void btnCodeRefreshClick(bool AAsk = true);
    void btnCodeFullExpandClick();
    void btnCodeFullCollapseClick();
    void btnCodeSaveClick();
    void btnRevertClick();
    void btnSaveClick(bool ASave);
    void btnSaveRefreshClick();
    void btnGUIDClick();
    void btnCodeSql1Click(int ADefinition);
    // "Command Wizard" (QelRunCommandWizard): its errors are shown.
    void btnProjectClick();
    void cbCodeFavChange(bool AChecked);
    void cmbCodeFontSizeChange();
    void SetFontSize(int ASize);

    // The pages.
    void SetActivePage(const QString &ACaption);
    QString ActivePage() const;
    void TabControl1Change();
    // Fills the editing panel from the selected item of ATree.
    void tvCodeChange(TQelTreeView *ATree);
    void LoadHistory();
    void sgHistSelectCell(int ARow);
    void LoadLastChanges();
    void sgLastChangesCellDblClick(int ARow);
    const QDateTime &LastChangesDate() const { return FLastChangesDate; }

    // The quick-insert layout for a button column of that height; nothing
    // while the window is not visible unless AForce.
    void LayoutCodeButtons(int AColumnHeight, bool AForce = false);
    TCodeItemData *SelectedData() const { return FSelectedData; }

    // The pages of the other tools and their frames.
    QWidget *PageSqlExec() const { return FPageSqlExec; }
    QWidget *PageSqlOpen(int AIndex) const; // 1 to 3
    QWidget *PageSqlSelect() const { return FPageSqlSelect; }
    TfrmSqlExec *SqlExec() const { return FSqlExec; }
    TfrmSqlOpen *SqlOpen(int AIndex) const; // 1 to 3
    TfrmSqlEditor *SqlSelect() const { return FSqlSelect; }
    TfrmQelToolsPage *ToolsPage() const { return FToolsPage; }
    TfrmQelListsPage *ListsPage() const { return FListsPage; }
    TfrmQelSearch *Search(int AIndex) const; // 1 ("Search") or 2 ("Search2")

    // The "SimpleGrid Wizard" page.
    TfrmWizPage *WizardPage() const { return FWizardPage; }

    // The quick-insert definitions: caption and rank, in order.
    struct TCodeBtnDef {
        const char *Caption;
        int Rank;
    };
    static const TCodeBtnDef CCodeBtnsDef[10];

    QTabWidget *TabControl1 = nullptr;
    class TQelPageBar *PageBar = nullptr; // the pages' buttons, in wrapping rows
    TQelTreeView *tvCode = nullptr;
    TQelTreeView *tvFav = nullptr;
    QWidget *pnlCodeEdit = nullptr;
    QWidget *pnlCodeButtons = nullptr;
    QPushButton *btnCodeSave = nullptr;
    QLineEdit *edtCodeId = nullptr;
    QLineEdit *edtCodeName = nullptr;
    QLineEdit *edtCodeParent = nullptr;
    QCheckBox *cbCodeFav = nullptr;
    QPushButton *btnRevert = nullptr;
    QPushButton *btnGUID = nullptr;
    QLabel *lblCodeLine = nullptr;
    TQelCodeMemo *memCode = nullptr;
    TQelFindBar *FindBar = nullptr;
    std::vector<QPushButton *> FCodeBtns; // in definition order
    QComboBox *cmbCodeFontSize = nullptr;
    TQelToolGrid *sgHist = nullptr;
    QLineEdit *edtHistUser = nullptr;
    QLineEdit *edtHistName = nullptr;
    QLineEdit *edtHistParent = nullptr;
    QPlainTextEdit *memHist = nullptr;
    TQelToolGrid *sgLastChanges = nullptr;
    QLabel *lblLastChanges = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    // The button column's resize lays the buttons out; a double-click on
    // the last-changes label reloads the list.
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    void FormCreate();
    struct TIconDef {
        char32_t CodePoint;
        const char *Name;
        std::function<void()> Click; // none: the button does nothing yet
    };
    QSplitter *CreateTreePage(TQelTreeView *&ATree, QWidget *&AEditHost,
                              const std::vector<TIconDef> &ATop,
                              const std::vector<TIconDef> &ABottom);
    QWidget *CreateCodePage();
    QWidget *CreateFavPage();
    QWidget *CreateHistoryPage();
    QWidget *CreateLastChangesPage();
    QWidget *CreateEditPanel();
    QWidget *CreateBottomRow();
    QWidget *FramePage(QWidget *ADesk);
    void CreateToolFrames();
    // The SQL frame of the page that has just become active gets its Init
    // the first time.
    void InitFrameOfPage(const QString &APage);
    void MoveEditPanel(QWidget *AHost);
    void FillPanel(TQelTreeViewItem *AItem);
    void RefillFromActiveTree();
    void ShowMessage(const QString &AText);

    std::unique_ptr<TQelCodeTrees> FTrees;
    TCodeItemData *FSelectedData = nullptr; // not owned
    QWidget *FCodeEditHost = nullptr;
    QWidget *FFavEditHost = nullptr;
    QWidget *FPageSqlExec = nullptr;
    QWidget *FPageSqlOpen[3] = {};
    QWidget *FPageSqlSelect = nullptr;
    TfrmSqlExec *FSqlExec = nullptr;        // Qt child
    TfrmSqlOpen *FSqlOpen[3] = {};          // Qt children
    TfrmSqlEditor *FSqlSelect = nullptr;    // Qt child
    TfrmQelToolsPage *FToolsPage = nullptr; // Qt child
    TfrmQelListsPage *FListsPage = nullptr; // Qt child
    TfrmQelSearch *FSearch[2] = {};         // Qt children
    TfrmWizPage *FWizardPage = nullptr;     // Qt child
    QStringList FInitialisedPages;
    QDateTime FLastChangesDate;
    bool FInit = false;
    bool FPosAusIni = false;
};
