// This file contains every service the data-access layer asks of the
// layers above it, declared here so the data layer never includes them:
// the application shell (the values the login dialog publishes, the main
// window, the login dialog and the statement confirmation window), the page
// engine's data cache, the notice box of the form builder and the page
// segments as the record history window sees them.  The customer module's
// services have their own header (uQelCustomerServices.h).  Each service has
// a slot (uQelServiceSlot.h) that its layer fills with a
// TQelServiceRegistration while its object lives.
//
// The shell services answer a defaults object while none is registered
// (runner, tests): the login values set with SetLoginValues, no main window,
// no confirmations, no login dialog.  Error messages of the data layer go
// through QelShowErrorMessage (uQelInterpreterServices.h).
#pragma once

#include "uQelLoaderRecord.h"
#include "uQelServiceSlot.h"
#include "uQelTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TQelCustomInterpreter;

// The main window's debug check boxes "Exec", "Select", "Upsert",
// "Request", "Response".
enum class TQelDebugKind { dkExec, dkSelect, dkUpsert, dkRequest, dkResponse };
// How the confirmation window takes a web text: as the memo's whole text,
// or added below the lines it shows already.
enum class TQelDebugShow { dsReplace, dsAppend };

// The application shell; every operation has the neutral answer of a
// program without a window.
class IQelShellServices {
public:
    virtual ~IQelShellServices() = default;
    // The login dialog's published values: the database number (position
    // of the chosen database plus 1), the login name and the lower-case hex
    // SHA-512 digest of the password's UTF-8 bytes.
    virtual int LoginDbNumber() const { return FDbNumber; }
    virtual QString LoginName() const { return FName; }
    virtual QString LoginPasswordHash() const { return FPasswordHash; }
    // Forgets the digest (the login check calls it when it is done).
    virtual void ClearLoginPasswordHash()
    {
        FPasswordHash.fill(u'0');
        FPasswordHash.clear();
    }
    // Sets the values the defaults answer (runner, tests).
    void SetLoginValues(int ADbNumber, const QString &AName, const QString &APasswordHash)
    {
        FDbNumber = ADbNumber;
        FName = AName;
        FPasswordHash = APasswordHash;
    }
    // True once the main window exists.
    virtual bool HasMainWindow() const { return false; }
    // The state of the main window's check box of that kind.
    virtual bool DebugChecked(TQelDebugKind /*AKind*/) const { return false; }
    virtual void SetDebugChecked(TQelDebugKind /*AKind*/, bool /*AChecked*/) {}
    // Shows the modal confirmation window "Debug DB" with its check box
    // text ("Debug Exec", ...) ticked and the memo text; true when it was
    // closed with "Execute". AChecked gets the check box's final state.
    virtual bool ConfirmStatement(const QString & /*ACheckText*/, const QString & /*AText*/,
                                  bool &AChecked)
    {
        AChecked = false;
        return true;
    }
    // The same window for a web request or answer; AShow says how the memo
    // takes AText.
    virtual bool ConfirmWebText(const QString & /*ACheckText*/, const QString & /*AText*/,
                                TQelDebugShow /*AShow*/, bool &AChecked)
    {
        AChecked = false;
        return true;
    }
    // The login dialog again (TfrmLogin.Login): true for "Ok"; publishes
    // LoginDbNumber, LoginName and LoginPasswordHash either way.
    virtual bool Login() { return false; }
    // A line of the main window's "Log" tab (only while the main window exists).
    virtual void MainLog(const QString & /*AType*/, const QString & /*AText*/) {}
    // Asks the application to terminate.
    virtual void Terminate() {}
    // The main window's DoubleClickSclale ([SYS] DCScale).
    virtual void SetDoubleClickScale(int /*APercent*/) {}
    // True while the statement confirmation window is on the screen; the
    // owner-drawn grids paint nothing new meanwhile.
    virtual bool ConfirmationVisible() const { return false; }
    // The main window's Scale (1 for 100 %; 1 without a main window).
    virtual double MainScale() const { return 1.0; }
    // The shell's scale helper: scales APanel and everything below it to
    // AFactor from their design values.
    virtual void ScalePanel(QWidget * /*APanel*/, double /*AFactor*/) {}

private:
    int FDbNumber = 0;
    QString FName;
    QString FPasswordHash;
};

// The page engine's process-wide data cache.
class IQelPageServices {
public:
    virtual ~IQelPageServices() = default;
    // TQelDataCache.RefreshUserGroups: reloads the group paths and the
    // administrator flag of that user.
    virtual void RefreshUserGroups(const QString &AUserUserId) = 0;
    // Right after the login's RefreshUserGroups: the logged-in user's
    // administrator flag follows the rights just read, in the client and in
    // the runners alike.
    virtual void LoginAccepted() {}
};

// The segment types the record history window tells apart.
enum class TQelHistSegmentType { hstOther, hstValueList, hstMemo, hstGrid, hstXGrid, hstXXGrid };

// A page segment as the record history window sees it; the page engine's
// segments implement it. Columns count from 0; rows are display rows, as
// SelectedRow counts them; a column or row outside the grid answers empty
// texts, 0 data sources and -1 group indexes.
class IQelHistorySegment {
public:
    virtual ~IQelHistorySegment() = default;
    virtual TQelHistSegmentType SegmentType() const = 0;
    // Table, key column and connection of data source AIndex (0 or more;
    // empty when never set).
    virtual QString DataTable(int AIndex) const = 0;
    virtual QString DataKey(int AIndex) const = 0;
    virtual QString QelConName(int AIndex) const = 0;
    // The key value of a memo segment.
    virtual QString DataKeyValue() const = 0;
    virtual QStringList HistoryNoShowFields() const = 0;

    // The cell of another segment that a memo follows: false when it is
    // not linked; else its segment (not owned), column and row there.
    virtual bool LinkedCell(IQelHistorySegment *&ASegment, int &ACol, int &ARow) const = 0;

    // The grid's selection (negative when nothing is selected) and its
    // setters, with their usual effects (selection events, linked memos).
    virtual int SelectedCol() const = 0;
    virtual int SelectedRow() const = 0;
    virtual void SetSelectedCol(int AValue) = 0;
    virtual void SetSelectedRow(int AValue) = 0;

    // The columns of the grid.
    virtual int ColumnCount() const = 0;
    virtual QString CellFieldName(int ACol) const = 0;
    virtual QString CellYFieldName(int ACol) const = 0; // CellFieldName when empty
    virtual bool CellVisible(int ACol) const = 0;
    virtual int CellDataQIndex(int ACol) const = 0;
    virtual int XGridIndex(int ACol) const = 0;  // -1 outside an xgrid group
    virtual int XXGridIndex(int ACol) const = 0; // -1 outside an xxgrid group

    // A cell of the grid: its text, its own data source and field name.
    virtual QString CellText(int ACol, int ARow) const = 0;
    virtual int DataQIndex(int ACol, int ARow) const = 0;
    virtual QString DataFieldName(int ACol, int ARow) const = 0;

    // Value lists: the Y field name of the key cell of data source AQIndex,
    // and the text of the first data cell of a field (empty without one).
    virtual QString GetVlCellIndexFieldName(int AQIndex) const = 0;
    virtual QString GetVlCellText(const QString &AFieldName) const = 0;
};

// --- the page objects as the background loaders see them ------------
//
// A loader reads what it needs while it is set up and writes its results on
// the user-interface thread; both go through these views, which the page
// engine implements over its grids and its tree.  Rows and nodes are named
// by handles: a handle stays valid while its row or node lives, and the
// view answers false (and writes nothing) for one that has gone.

// The column fields the fill rules read.
struct TQelLoaderColumn {
    QString CellFieldName;
    QString CellHintFieldName;
    QString CellReadOnlyFieldName;
    QString CellNullValue;
    QString CellCommand;
    QString LineP;
    TQelDataQuelle CellDataQuelle = TQelDataQuelle(0);
    int CellDataQIndex = 0;
    TQelPageCellType CellType = ctText;
    TQelNullValueAction CellNullValueAction = nvNone;
    int XGridIndex = -1;
    int XXGridIndex = -1;
    bool IsMapSpecCol = false;
};

// A cell of an SGrid row: its own data field names and data source.
struct TQelLoaderCellFields {
    QString DataFieldName;
    QString DataHintFieldName;
    TQelDataQuelle DataQuelle = TQelDataQuelle(0);
    TQelPageCellType CellType = ctText;
};

// A grid, SGrid, value-list or map segment.  Columns count from 0; data
// rows in their order.
// The cells of one row, found once for the writes of a whole record
// (IQelLoaderGrid::WriteRow); a cell missing in the row is made.  Each
// write is the one of IQelLoaderGrid of the same name.
class IQelLoaderRowCells {
public:
    virtual ~IQelLoaderRowCells() = default;
    virtual QString Text(int ACol) const = 0;
    virtual void SetText(int ACol, const QString &AText) = 0;
    virtual void SetHint(int ACol, const QString &AHint) = 0;
    virtual void SetType(int ACol, TQelPageCellType AType) = 0;
    virtual void SetCommand(int ACol, const QString &ACommand) = 0;
    virtual void SetReadOnly(int ACol, bool AValue) = 0;
    virtual void SetHasChanged(int ACol, bool AValue) = 0;
    virtual void SetInserted(int ACol, bool AValue) = 0;
    virtual void SetRowInserted(bool AValue) = 0;
    virtual void SetRowDataKeyValue(const QString &AValue) = 0;
};

class IQelLoaderGrid {
public:
    virtual ~IQelLoaderGrid() = default;
    virtual TQelPageSegmentType SegmentType() const = 0;
    virtual int ColumnCount() const = 0;
    virtual TQelLoaderColumn Column(int ACol) const = 0;
    // -1 when no column has that field name (case aside).
    virtual int FieldName2Ix(const QString &AFieldName) const = 0;
    // The segment's key column of data source AIndex (empty when unset).
    virtual QString DataKey(int AIndex) const = 0;

    virtual int DataRowCount() const = 0;
    // The data row at that position, created when missing.
    virtual TQelLoaderHandle GetDataRow(int ARow) = 0;
    virtual bool RowExists(TQelLoaderHandle ARow) const = 0;
    // The row's number of cells.
    virtual int CellCount(TQelLoaderHandle ARow) const = 0;
    virtual QString CellText(TQelLoaderHandle ARow, int ACol) const = 0;
    virtual TQelLoaderCellFields CellFields(TQelLoaderHandle ARow, int ACol) const = 0;

    // Writes by handle; a cell missing in its row is made.  SetCellText
    // has the cell's Text rule (radio columns), SetCellTextChange its
    // SetTextChange and SetCellHasChanged its SetHasChanged.
    virtual void SetCellText(TQelLoaderHandle ARow, int ACol, const QString &AText) = 0;
    virtual void SetCellTextChange(TQelLoaderHandle ARow, int ACol, const QString &AText,
                                   bool AAlwaysChanged, bool AChangeWhileLoading,
                                   bool ALookupAsText) = 0;
    virtual void SetCellHint(TQelLoaderHandle ARow, int ACol, const QString &AHint) = 0;
    virtual void SetCellInserted(TQelLoaderHandle ARow, int ACol, bool AValue) = 0;
    virtual void SetCellReadOnly(TQelLoaderHandle ARow, int ACol, bool AValue) = 0;
    virtual void SetCellType(TQelLoaderHandle ARow, int ACol, TQelPageCellType AType) = 0;
    virtual void SetCellCommand(TQelLoaderHandle ARow, int ACol, const QString &ACommand) = 0;
    virtual void SetCellHasChanged(TQelLoaderHandle ARow, int ACol, bool AValue) = 0;
    virtual void SetRowInserted(TQelLoaderHandle ARow, bool AValue) = 0;
    virtual void SetRowDataKeyValue(TQelLoaderHandle ARow, const QString &AValue) = 0;
    // Runs AWrite on the cells of the row, which is looked up once; false,
    // and AWrite not run, when the row has gone.  By default through the
    // writes by handle above.
    virtual bool WriteRow(TQelLoaderHandle ARow,
                          const std::function<void(IQelLoaderRowCells &)> &AWrite);

    // The end steps.
    virtual void RecalcCells() = 0;
    virtual void Repaint() = 0;
    virtual void ResizePage() = 0; // the segment's page lays itself out again
    virtual void SetHeader(const QString &AText) = 0;
};

// The tree below one root node.
class IQelLoaderTree {
public:
    virtual ~IQelLoaderTree() = default;
    // The nodes below the root, depth first, each before its children.
    virtual std::vector<TQelLoaderHandle> NodesBelowRoot() const = 0;
    virtual bool NodeExists(TQelLoaderHandle ANode) const = 0;
    // A value of the node's Ini ("Data", "Additional", "DB").
    virtual QString NodeValue(TQelLoaderHandle ANode, const QString &ASection,
                              const QString &AName) const = 0;
    virtual void SetNodeValue(TQelLoaderHandle ANode, const QString &ASection, const QString &AName,
                              const QString &AValue) = 0;
    // Caption := the node's display text (GetCaption).
    virtual void RenewCaption(TQelLoaderHandle ANode) = 0;
    virtual void Repaint() = 0;
};

// The form builder's notice box (a title and a text, an OK button).
class IQelNoticeService {
public:
    virtual ~IQelNoticeService() = default;
    virtual void ShowNotice(const QString &ATitle, const QString &AText) = 0;
};

// --- the XML and JSON trees as the web loaders read them -------------
//
// The loaders parse their answers into the exchange layer's own trees and
// read them through these interfaces; the exchange layer registers the
// service.  A node is named by a handle that stays valid while its tree
// lives.

using TQelTreeNodeRef = const void *;

// One parsed text with its nodes; read-only, so a tree made on a loader's
// thread may be read on the user-interface thread too.
class IQelParsedTree {
public:
    virtual ~IQelParsedTree() = default;
    virtual TQelTreeNodeRef Root() const = 0;
    virtual QString Name(TQelTreeNodeRef ANode) const = 0;
    // XML: the trimmed text content; JSON: the value text by its data type.
    virtual QString ValueText(TQelTreeNodeRef ANode) const = 0;
    // A JSON object (XML nodes never are).
    virtual bool IsObject(TQelTreeNodeRef ANode) const = 0;
    virtual int ChildCount(TQelTreeNodeRef ANode) const = 0;
    virtual TQelTreeNodeRef Child(TQelTreeNodeRef ANode, int AIndex) const = 0;
    // The node at the ASep-joined APath below ANode (an empty path: ANode
    // itself); nullptr when there is none; nothing is created.  A JSON index
    // past an array's end raises.
    virtual TQelTreeNodeRef FindNode(TQelTreeNodeRef ANode, const QString &APath,
                                     const QString &ASep) const = 0;
};

using TQelParsedTreePtr = std::shared_ptr<const IQelParsedTree>;

enum class TQelTreeKind { tkXml, tkJson };

class IQelTreeParseService {
public:
    virtual ~IQelTreeParseService() = default;
    // Any thread: a tree of its own from the text; raises when the text
    // does not parse.
    virtual TQelParsedTreePtr Parse(TQelTreeKind AKind, const QString &AText) const = 0;
    // User-interface thread: fills data row ARow of AGrid from the XML
    // element ANode (the "xml" module's FetchGridFields: column field names
    // are paths joined by ASep) and advances ARow.  A grid that is no page
    // segment is not filled.
    virtual void FetchXmlGridFields(const IQelParsedTree &ATree, TQelTreeNodeRef ANode, int &ARow,
                                    const QString &ASep, TQelCustomInterpreter &AExecInter,
                                    IQelLoaderGrid &AGrid) const = 0;
};

extern TQelServiceSlot<IQelShellServices> QelShellServicesSlot;
extern TQelServiceSlot<IQelTreeParseService> QelTreeParseServiceSlot;
extern TQelServiceSlot<IQelPageServices> QelPageServicesSlot;
extern TQelServiceSlot<IQelNoticeService> QelNoticeServiceSlot;

// The registered shell services, else the defaults object.
IQelShellServices &QelShellServices();
// Shows the notice through the registered notice service; without one
// nothing is shown.
void QelShowNotice(const QString &ATitle, const QString &AText);
