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
// and SegmentReady.  After a stop neither runs.
#pragma once

#include "uQelDataServices.h"
#include "uQelLoader.h"

class TQelCustomInterpreter;
class TQelInterpreter;

extern const QString CQelKeepHeader; // "D1BB0CD6-48B4-47DA-8371-F51522EB8438"

class TQelLoadSegmentThread : public TQelLoader {
public:
    TQelLoadSegmentThread();

    IQelLoaderGrid *Segment = nullptr;    // not owned
    TQelCustomInterpreter *Inter = nullptr; // not owned; its root after Init
    int MaxRow = 0;
    QString ReadyCaption;
    QString ReadyCommand;

    // False when no worker connection could be had: not to be started.
    bool Init();
    // The error that ended the reading (empty when none).
    const QString &ThreadError() const { return FThreadError; }

private:
    TJobBody MakeJob() override;
    void Apply(TQelLoaderItem &AItem) override;
    void EndStep() override;

    void FillSegmentRow(const TQelLoaderRecord &ARecord, int ARow);
    void FillSegmentCell(const TQelLoaderRecord &ARecord, TQelLoaderHandle ARow, int ACol,
                         const TQelLoaderColumn &AColumn, int ARowIx);
    void ApplyNullValue(TQelLoaderHandle ARow, int ACol, const TQelLoaderColumn &AColumn);
    void ShowThreadError();
    void SegmentReady();
    QString Replaced(const QString &AText);
    [[noreturn]] void LogError(const QString &AText);

    TQelInterpreter *FRoot = nullptr; // not owned
    bool FInitDone = false;
    int FGridDataRow = 0;
    QString FThreadError;
};
