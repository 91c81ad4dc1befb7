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
// A transaction that a script opened before "#save" is used as it is: the
// run neither commits nor rolls it back.  A run that ends without Commit
// rolls back what it began, so an error leaves nothing half-written.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TdataMain;
class TQelSgCell;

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
    void RestoreKept();
    // The number of records kept.
    int KeptRecords() const { return FKeptRecords; }

private:
    struct TKeptCell {
        TQelSgCell *Cell; // not owned: the page lives through the save
        bool Changed;
        bool Inserted;
    };
    TdataMain *FDm = nullptr; // not owned
    QStringList FBegun;       // connections whose transaction the run began
    std::vector<TKeptCell> FKept;
    int FKeptRecords = 0;
};
