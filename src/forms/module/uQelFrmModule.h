// This file contains TQelFrmModule, the interpreter module "frm": one per
// root interpreter, it turns QSL lines into screens on the root's parent
// panel and holds the state of the current form (layout controls, page and
// tree, definition cursor, console, dialogs, loader threads).
//
// The module knows none of its command words: each command unit (the form,
// dialog, page, segment, column, grid, value-list, cross-grid,
// structured-grid, tree, diagram, map, picture, thread and save units) holds
// the rows of the words and functions it answers and registers them with
// its RegisterWords, and the layer's start-up (uQelFormsModules) makes the
// module and registers every unit's words.  The command units work on the
// fields below.
//
// Ownership: the layout controls belong to the parent panel and go with the
// next "#frm" (ClearForm) or with the panel; the module only points at them
// (QPointer where a control may go without the module's knowing).  Tree
// nodes are held by weak handles.  FGridObjectList owns its objects until
// the next page definition.  Loaders are listed; those the module started
// itself it also owns (AdoptLoader).
#pragma once

#include "uQelInterpreterCustomModule.h"
#include "uQelTree.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QWidget;
class TfrmQelDialog;
class IQelFrmLoader;
class TQelButtonDock;
class TQelComboHelper;
class TQelConsoleMemo;
class TQelPage;
class TQelPageCategory;
class TQelPagePrimaryDiv;
class TQelPageSegment;
class TQelSgCell;
class TQelSimpleGrid;
class TQelSingleSplitter;
class TQelSplitter;
class TQelSplitterBar;

class TQelFrmModule : public TQelInterpreterCustomModule {
public:
    TQelFrmModule();
    ~TQelFrmModule() override;

    // --- The contract. -----------------------------------------------------
    QObject *GetFormObject(TQelFrmObject AFormObject) override;
    // Takes ownership; the next page definition ("#page") frees it.
    void AddGridObjectList(QObject *AObject) override;
    void RegisterModule(TQelInterpreter *AInter) override;
    void DoModuleEvent(TQelCustomInterpreter *AInter, TQelInterpreterEvent AEvent,
                       const QString &AText) override;
    QObject *GetFrmComponent(const QString &AType) override;

    // --- Operations other units call. --------------------------------------
    // Lets the toolkit process pending messages once (the interpreter's
    // queued commands still wait for the running command).
    static void ProcessMessages();
    // The root's return-to-tab event: re-runs the selection (tree) or the
    // page refresh command when the page asked for it.
    void InterReturn2Tab(TQelCustomInterpreter *AInter);
    // The dock that takes a free control (parameter "p"); raises
    // "<caller>, Parent not found: <p>" when there is none.
    TQelButtonDock *FindParentDock(const QString &ADefault, const QString &ACaller);
    // Empties the form's page (nothing without one) and forgets the
    // definition cursor, which pointed into it.
    void ClearPage();
    // The page's first segment named by the executing line's "i"
    // (replaced); nullptr when none has that name.  An empty "i" logs "E"
    // "FindSegment (<ACaller>) - Parameter i not set", which raises.
    TQelPageSegment *FindSegment(const QString &ACaller);
    // Frees the objects of the page definition (the next "#page" calls it
    // with ALater: a live lookup's command may run "#page" while the cell
    // that asked still uses its list, so the lists go after the event, as
    // the page's bodies do).
    void ClearGridObjectList(bool ALater = false);
    // A node to select when the running execution ends (the tree commands).
    void SetTreeSelectNode(TQelTreeNode *ANode) { FTreeSelectNode = TQelTreeNodeHandle(ANode); }
    TQelTreeNode *TreeSelectNode() const { return FTreeSelectNode.Get(); }

    // Loader threads: listed while they run; LoaderEnded is their
    // completion's call.  StopLoaders stops and joins every one and runs the
    // pending completions directly (see uQelFrmLoader.h).  AdoptLoader lists
    // a loader the module owns: it is freed after its completion, on a later
    // turn of the event loop, never inside its own hand-over.
    void AddLoader(IQelFrmLoader *ALoader);
    void AdoptLoader(std::unique_ptr<IQelFrmLoader> ALoader);
    void LoaderEnded(IQelFrmLoader *ALoader);
    void StopLoaders(bool ADestroying);
    int LoaderCount() const { return int(FThreadList.size()); }

    // The form's objects (nullptr without them).
    TQelPage *Page() const;
    TQelTree *Tree() const;
    TQelSplitter *QelSplitter() const;
    TQelSingleSplitter *QelSingleSplitter() const;
    TQelConsoleMemo *ConsoleMemo() const;
    QPlainTextEdit *CommandMemo() const;
    QPushButton *CommandButton() const;
    QPushButton *ClearButton() const;
    QWidget *CheckMemo() const;
    QWidget *PanelHint() const;
    const QString &FilterStatement() const { return FFilterStatement; }
    int GridObjectCount() const { return int(FGridObjectList.size()); }
    // The free controls, the tree and the page, in the order made.
    const std::vector<QPointer<QObject>> &CompList() const { return FCompList; }

private:
    friend class TQelFrmFormCommands;
    friend class TQelFrmDialogCommands;
    friend class TQelFrmPageCommands;
    friend class TQelFrmSegmentCommands;
    friend class TQelFrmColumnCommands;
    friend class TQelFrmDiagramCommands;
    friend class TQelFrmLookupHelper;
    friend class TQelFrmPageEvents;
    friend class TQelFrmGridData;
    friend class TQelFrmSave;
    friend class TQelFrmSaveGrid;
    friend class TQelFrmSaveRecord;
    friend class TQelFrmSaveValueList;
    friend class TQelFrmSaveMemo;
    friend class TQelFrmSaveCrossGrid;
    friend class TQelFrmSaveStructuredGrid;
    friend class TQelFrmSaveRest;
    friend class TQelFrmSaveXml;
    friend class TQelFrmCancel;
    friend class TQelFrmFilter;
    friend class TQelFrmFreeControls;
    friend class TQelFrmPageStatus;
    friend class TQelFrmValueListLines;
    friend class TQelFrmValueListData;
    friend class TQelFrmGridValue;
    friend class TQelFrmCellEvents;
    friend class TQelFrmLiveLookup;
    friend class TQelFrmAutoColumns;
    friend class TQelFrmPicSegment;
    friend class TQelFrmMapCommands;
    friend class TQelFrmCrossGridColumns;
    friend class TQelFrmCrossGridData;
    friend class TQelFrmStructuredGrid;
    friend class TQelFrmThreads;
    friend class TQelFrmPageFill;
    friend class TQelFrmTreeNodes;
    friend class TQelFrmTreeCommands;
    friend class TQelFrmTreeNavigation;
    friend class TQelFrmTreeFill;
    friend class TQelFrmGridRows;
    friend class TQelFrmGridLoops;
    friend class TQelFrmGridPaste;
    friend class TQelFrmGridCalc;
    friend class TQelFrmPageValue;
    friend class TQelFrmValueFunctions;
    friend struct TQelFrmRowTest;
    friend struct TQelFrmGridOf;
    friend class TQelFrmGridRegex;

    // Objects kept by name and freed by the list (a control already freed
    // with its panel is skipped).
    using TQelNamedObjects = std::vector<std::pair<QString, QPointer<QObject>>>;
    static void FreeNamedObjects(TQelNamedObjects &AList);
    // The same through deleteLater, widgets hidden first: for objects whose
    // own event may be running ("#frm" from an edit field's Enter).
    static void FreeNamedObjectsLater(TQelNamedObjects &AList);

    QString FFilterStatement;
    QPointer<TQelConsoleMemo> FConsoleMemo;
    QPointer<QPlainTextEdit> FCommandMemo;
    QPointer<QPushButton> FCommandButton;
    QPointer<QPushButton> FClearButton;
    QPointer<QWidget> FPanelTop;
    QPointer<QWidget> FPanelBottom;
    QPointer<QWidget> FSplitter;
    QDateTime FLastConsoleRefresh;
    std::vector<QPointer<QObject>> FCompList; // not owning
    QPointer<TQelSplitter> FQelSplitter;
    QPointer<TQelSingleSplitter> FQelSingleSplitter;
    QPointer<TQelTree> FTree;
    QPointer<TQelPage> FPage;
    // Forgets the page's handlers; set by the unit that binds them.
    void (*FUnbindPage)(TQelPage &APage) = nullptr;
    TQelTreeNodeHandle FTreeSelectNode;
    TQelTreeNodeHandle FOldSelectedNode;
    QString FPageRefreshCommand;
    std::unique_ptr<TfrmQelDialog> FProgressDialog;
    qint32 FProgressValue = 0;
    qint32 FProgressMax = 0;
    TQelNamedObjects FEditList; // owns the free edits and check boxes
    bool FRefreshDocks = false;
    QString FHintText;
    QPointer<QWidget> FPanelHint;
    bool FTreeLock = false;
    bool FTreeEmptyOpen = false;
    TQelTreeNodeHandle FNode;
    TQelTreeNodeHandle FLast;
    TQelTreeNodeHandle FLastExpanded;
    TQelTreeNodeHandle FBeforeSelected;
    TQelTreeNodeHandle FSpecialNode;
    TQelNamedObjects FDefNodes;                    // owning
    std::vector<TQelTreeNodeHandle> FTreeNodeList; // back/forward history
    qint32 FTreeNodeListPointer = -1;
    bool FTreeNodeListInProcess = false;
    QPointer<QPlainTextEdit> FCheckMemo;
    QString FPageName;
    std::vector<std::unique_ptr<QObject>> FGridObjectList; // owning
    TQelPagePrimaryDiv *FLastPrim = nullptr;               // cursor into FPage
    TQelPageCategory *FLastCat = nullptr;
    TQelPageSegment *FLastSeg = nullptr;
    bool FGridRefreshAfterSave = false;
    bool FGridRefreshAfterReturn = false;
    QString FPageBeforeSaveCommand;
    QString FPageAfterSaveCommand;
    qint32 FHeaderRowCount = 0;
    qint32 FFooterRowCount = 0;
    // Cursors that are -1 while idle.
    qint32 FGridDataRow = -1;
    qint32 FChangeRow = -1;
    qint32 FChangeCol = -1;
    qint32 FGridSaveRow = -1;
    qint32 FLinkRow = -1;
    TQelSimpleGrid *FCellCalcGrid = nullptr; // cursor into FPage
    qint32 FGridDataCol = 0;
    TQelNamedObjects FXGridCols;  // owning
    TQelNamedObjects FXXGridCols; // owning
    QStringList FPageFailed;
    bool FPageCheckPause = false;
    TQelComboHelper *FLiveLookupHelper = nullptr; // cursor
    TQelSgCell *FLiveCell = nullptr;              // cursor
    std::vector<IQelFrmLoader *> FThreadList;     // not owning
    // The loaders the module owns: running ones, then ended ones that wait
    // for their deferred free.
    std::vector<std::unique_ptr<IQelFrmLoader>> FOwnedLoaders;
    std::vector<std::unique_ptr<IQelFrmLoader>> FEndedLoaders;
    std::unique_ptr<QObject> FLoaderContext; // receives the deferred frees
    bool FLoaderFreePosted = false;
    void FreeEndedLoaders();
};
