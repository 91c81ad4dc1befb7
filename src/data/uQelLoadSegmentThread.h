// This file contains TQelLoadSegmentThread, the segment loader: each record
// of a worker query becomes one data row of a grid or map segment, up to
// MaxRow rows (a MaxRow of 0 or less still loads one row, the limit being
// tested after a row).
//
// Init, on the user-interface thread, lends the worker connection and binds
// the query's parameters from the interpreter's current line.  The job
// hands over records; the cells are filled on the user-interface thread
// (cell type, field text, conversion, null-value action, hint, read-only,
// the row's key).  An error while filling a row ends the reading (later
// rows are dropped); then the error box "Fehler bei der Thread-Ausführung"
// and SegmentReady.  After a stop neither runs; a stop that the ready
// command itself makes (it rebuilds or closes the page) ends SegmentReady
// right after the command.
//
// ttSegGrdXml takes no worker connection: Init reads the request settings
// of LineP with their functions replaced, the job sends the one request on
// a thread of its own and hands over each element named "pfx" below "path"
// of the XML answer; the "xml" module's row fill makes one row of each on
// the user-interface thread.  No MaxRow, no end step; a failed request, an
// answer that does not parse or an error while filling ends the run
// silently, the rows filled so far staying.
#pragma once

#include "uQelDataServices.h"
#include "uQelLoader.h"
#include "uQelWebLoad.h"

class TQelCustomInterpreter;
class TQelInterpreter;

extern const QString CQelKeepHeader; // "D1BB0CD6-48B4-47DA-8371-F51522EB8438"

class TQelLoadSegmentThread : public TQelLoader {
public:
    TQelLoadSegmentThread();

    IQelLoaderGrid *Segment = nullptr;      // not owned
    TQelCustomInterpreter *Inter = nullptr; // not owned; its root after Init
    int MaxRow = 0;
    QString ReadyCaption;
    QString ReadyCommand;
    QString LineP; // ttSegGrdXml: the line's parameters, its request settings

    // False when no worker connection could be had (or, for ttSegGrdXml, a
    // header may not go out): not to be started.
    bool Init();
    // The error that ended the reading (empty when none).
    const QString &ThreadError() const { return FThreadError; }

private:
    TJobBody MakeJob() override;
    TOwnJobBody MakeOwnJob() override;
    bool InitXml();
    void Apply(TQelLoaderItem &AItem) override;
    void ApplyElement(TQelLoaderItem &AItem);
    void EndStep() override;

    // A column as the records of one query fill it: its settings and the
    // positions of its fields, looked up once.
    struct TPlannedColumn {
        int Col = 0;
        TQelLoaderColumn Column;
        bool DataColumn = false; // a field name, source dqSQL or dqY
        int Field = -1;          // of a data column
        int Hint = -1;           // the hint field (with a hint field name)
        int ReadOnly = -1;       // the read-only field
        bool Key = false;        // the row's key column
        QString FixedText;       // "z" of the other columns, not replaced
    };
    void PlanColumns(const TQelLoaderRecord &ARecord);
    void FillSegmentRow(const TQelLoaderRecord &ARecord, int ARow);
    void FillSegmentCell(const TQelLoaderRecord &ARecord, IQelLoaderRowCells &ACells,
                         const TPlannedColumn &APlanned, int ARowIx);
    void ApplyNullValue(IQelLoaderRowCells &ACells, int ACol, const TQelLoaderColumn &AColumn);
    void ShowThreadError();
    void SegmentReady();
    QString Replaced(const QString &AText);
    [[noreturn]] void LogError(const QString &AText);

    TQelInterpreter *FRoot = nullptr; // not owned
    bool FInitDone = false;
    int FGridDataRow = 0;
    QString FThreadError;
    std::vector<TPlannedColumn> FPlan;
    const TQelRecordFields *FPlanFields = nullptr; // the query the plan is for
    // ttSegGrdXml, fixed in Init.
    TQelWebLoadSettings FWeb;
    QString FPath;
    QString FPfx;
    QString FSep;
    const IQelTreeParseService *FParser = nullptr; // not owned
};
