// This file contains TQelFrmSaveRun, what one "#save" keeps while it runs:
// the transactions it began, one per connection it writes, and the records
// that wrote nothing.
//
//     TQelFrmSaveRun run;
//     run.Join("default");     begins a transaction unless one is open
//     ... upserts ...
//     run.Keep(cells);         a record that wrote nothing keeps its flags
//     run.Commit();            commits what Join began
//     ... reset the flags ...
//     run.RestoreKept();       the kept cells get their flags back
//
// On an error the caller rolls back (RollbackBegun) and takes back what the
// save put into the page for rows that are no longer written (TakeBack).
//
// A transaction that a script opened before "#save" is used as it is: the
// run neither commits nor rolls it back.  A run that ends without Commit
// rolls back what it began, so an error leaves nothing half-written.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TdataMain;
class TQelPageSegment;
class TQelSgCell;
class TQelSgRow;

class TQelFrmSaveRun {
public:
    TQelFrmSaveRun() = default;
    ~TQelFrmSaveRun();
    TQelFrmSaveRun(const TQelFrmSaveRun &) = delete;
    TQelFrmSaveRun &operator=(const TQelFrmSaveRun &) = delete;

    // Begins the main transaction of the connection unless it has one.
    void Join(TdataMain &ADm, const QString &AConName);
    // Commits every transaction the run began, in the order they began.
    void Commit();
    // Rolls back what the run began and has not committed; errors of the
    // rollback are dropped (the error that ended the save matters).
    void RollbackBegun() noexcept;

    // The cells of a record that wrote nothing: their changed and inserted
    // flags are given back by RestoreKept after the segments' reset.
    void Keep(const std::vector<TQelSgCell *> &ACells);
    // A row (a grid's, a value list's or a map's) that a request or record
    // did not save: the row, its cells and its segment keep their flags, so
    // that the next save sends it again (an inserted or a ticked row may
    // have no changed cell).
    void KeepRow(TQelPageSegment &ASegment, TQelSgRow &ARow);
    void RestoreKept();
    // The number of records kept.
    int KeptRecords() const { return FKeptRecords; }
    // The segment whose records the next writes are; a record written for
    // it into ATable.  Written: per segment in save order its name (an
    // unnamed one: the table) and the records written, segments that wrote
    // none left out.
    void BeginSegment(const QString &AName);
    void RecordWritten(const QString &ATable);
    const std::vector<std::pair<QString, int>> &Written() const { return FWritten; }
    // What a rolled-back save takes back (a key it generated, a memo id it
    // got): TakeBack runs the steps, last first, after RollbackBegun.
    void OnTakeBack(std::function<void()> AStep);
    void TakeBack() noexcept;

private:
    struct TKeptCell {
        TQelSgCell *Cell; // not owned: the page lives through the save
        bool Changed;
        bool Inserted;
    };
    TdataMain *FDm = nullptr; // not owned
    QStringList FBegun;       // connections whose transaction the run began
    std::vector<TKeptCell> FKept;
    std::vector<TQelPageSegment *> FKeptSegments; // not owned
    std::vector<TQelSgRow *> FKeptRows;           // not owned
    int FKeptRecords = 0;
    std::vector<std::function<void()>> FTakeBack;
    QString FSegment; // the segment BeginSegment named
    std::vector<std::pair<QString, int>> FWritten;
};
