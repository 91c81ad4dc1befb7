// This file contains TQelLoadDataThread, the cell loader: it completes in
// the background the data rows a grid, SGrid or value list already shows,
// or the nodes below a tree node, from a worker query per key, one query
// for all keys, one query whose records are matched against the rows by
// filter statements, or an HTTP request per key whose XML or JSON answer
// is parsed into the store (the web types, on a thread of the loader's own
// without a worker connection).  Values are held per key in a store for
// one run.
//
// Init (grid types) and Start run on the user-interface thread: they check
// the key column, lend the worker connection and copy what the job needs
// (each row's handle with its key or its cell texts, the filter statements
// with their field names turned into column indexes, the web types' header
// values with their functions replaced).  The job hands over
// store entries or records; the fill rules apply them to the cells as they
// are then, each row found by its handle (a row removed meanwhile is
// skipped).
#pragma once

#include "uQelDataServices.h"
#include "uQelLoader.h"
#include "uQelWebLoad.h"

#include <QHash>
#include <QStringList>
#include <functional>

// A data row (or tree node) as the job sees it, copied before the start.
struct TQelLoaderRowCopy {
    TQelLoaderHandle Row = 0;
    QString Key;           // per-key, bulk and tree types
    QStringList Texts;     // cache type, plain grids
    TQelFieldCells Fields; // cache type, SGrid rows
};

struct TQelCellJob;

class TQelLoadDataThread : public TQelLoader {
public:
    TQelLoadDataThread() = default;

    IQelLoaderGrid *Segment = nullptr; // not owned; none for the tree
    IQelLoaderTree *Tree = nullptr;    // not owned; ttTree only
    QString KeyName;
    QString KeyValue; // ttVL
    bool DoChange = false;
    bool DoChangeIfNotEmpty = false;
    // The owner's store (not owned, one run at a time); none: each run
    // makes its own with HoldingSeconds.
    TQelSimpleDataStore *DataStore = nullptr;
    int HoldingSeconds = 10;
    QString ReadyCommand;
    QString ListSeparator;
    bool RowNoInsert = false;
    // The clock of the run's own store (tests).
    TQelClock Clock;

    // The web types (ttGridXml, ttGridJson): the request per key (see
    // uQelWebLoad.h), the node whose children are the records and, for XML,
    // their element name.  Inter replaces the functions of LineP's "f_"
    // headers in Init and must live until then.
    QString RequestUri;
    int ReadWriteTimeout = 0;
    TQelHttpMethod Method = TQelHttpMethod::hmGet;
    QString ContentType;
    QString Accept;
    bool IgnoreServerCertificate = false;
    QString RequestEncoding;
    TQelCustomInterpreter *Inter = nullptr; // not owned
    QString LineP;
    int WaitForData = 0;
    QString ResultEncoding;
    bool ConvertUtf8 = false;
    QString Path;
    QString Prefix;
    QString Separator;

    // Stored lower-cased.
    void SetFieldPrefix(const QString &AValue) { FFieldPrefix = AValue.toLower(); }
    const QString &FieldPrefix() const { return FFieldPrefix; }
    void AddCacheFilterStatement(const QString &AText) { FCacheFilterStatement << AText; }
    const QStringList &CacheFilterStatements() const { return FCacheFilterStatement; }

    // Grid types: false means the loader must not be started.
    bool Init();

private:
    enum class TBranch {
        bNone,
        bPerKey,
        bSGridPerKey,
        bBulk,
        bCache,
        bSGridCache,
        bTree,
        bVL,
        bWeb
    };
    TJobBody MakeJob() override;
    TOwnJobBody MakeOwnJob() override;
    // The copies a run works with (the rows are moved into it).
    std::shared_ptr<TQelCellJob> NewJob();
    // The web types' part of Init; false when a header may not go out.
    bool InitWeb();
    void Apply(TQelLoaderItem &AItem) override;
    void EndStep() override;

    bool IsSGrid() const;
    TBranch Branch() const;
    void CopyRows();
    void ConvertCacheFilterStatements();
    // Runs AFill for each column of a row that still exists, checking for a
    // stop before each; true when every column ran.
    bool ForEachColumn(TQelLoaderHandle ARow, const std::function<void(int ACol)> &AFill);
    // A column of the segment as the run found it: taken once per run (and
    // again should the segment's columns change in between).
    const TQelLoaderColumn &LoadColumn(int ACol);
    void FillHint(TQelLoaderHandle ARow, int ACol, const QString &AHintFieldName,
                  const TQelStoreEntry &AEntry);
    void FillRowFromData(TQelLoaderHandle ARow, const TQelStoreEntry &AEntry);
    void FillRowFromRecord(TQelLoaderHandle ARow, const TQelLoaderRecord &ARecord);
    void FillSGridRow(TQelLoaderHandle ARow, const TQelStoreEntry &AEntry);
    void FillRowFromAnswer(TQelLoaderHandle ARow, const TQelStoreEntry &AEntry);
    void FillNodeFromData(TQelLoaderHandle ANode, const TQelStoreEntry &AEntry);
    void FillValueList(const TQelLoaderRecord &ARecord);
    // The columns a bulk record fills, with the indexes of their field and
    // hint field in the record (-1: none); made once per query (again should
    // the segment's columns change).
    struct TBulkColumn {
        int Col = 0;
        int Field = -1;
        int Hint = -1;
        bool Thread = false; // dqThread: written also over a text
    };
    const std::vector<TBulkColumn> &BulkPlan(const TQelLoaderRecord &ARecord);
    // A record's value as text; date texts, slow to make and repeated from
    // row to row, are made once per value in a run.
    QString RecordCellText(const TQelLoaderRecord &ARecord, int AIx);

    QString FFieldPrefix;
    QStringList FCacheFilterStatement;
    int FKeyColIx = -1;
    bool FInitDone = false;
    std::vector<TQelLoaderRowCopy> FRows;
    std::vector<TQelLoaderColumn> FColumns;        // see LoadColumn
    TQelWebLoadSettings FWeb;                      // the web types' request, fixed in Init
    const IQelTreeParseService *FParser = nullptr; // not owned; the web types
    TQelRecordFieldsPtr FBulkFields;               // the fields FBulkPlan was made for
    std::vector<TBulkColumn> FBulkPlan;
    int FBulkPlanColumns = -1;
    QHash<QString, QString> FDateTexts[2]; // date, date-time: texts by stored text
    QHash<qint64, QString> FDayTexts;      // date: texts by day number
};
