// This file contains TQelDbModule, the "db" module: the SQL of QSL scripts.
// Scripts write SQL text line by line into numbered SQL buffers; the other
// commands take a buffer's text, prepare it as a named query on a named
// connection with its parameters bound from the command line, and execute
// it, loop over its rows, copy values out of it, write upserts or move whole
// tables.  Other modules take their SQL from the buffers through the root's
// GetSqlAndClear.
//
// One instance per root interpreter; nested levels share it, so a buffer
// filled in a level is seen by the root and every other level.
//
//     #sql select name from customer where customer_id = :id
//     #sql_openval id=$VAL(0) f_name=cname
//
// The handlers live in one file per concept: buffers and statements here,
// row loops, value queries and the functions in uQelDbQueries.cpp, the
// upsert commands in uQelDbUpserts.cpp, export, import and migration in
// uQelDbTransfer.cpp.
#pragma once

#include "uQelDataset.h"
#include "uQelDbUpserts.h"
#include "uQelInterpreterCustomModule.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TdataMain;

class TQelDbModule : public TQelInterpreterCustomModule {
public:
    TQelDbModule();
    ~TQelDbModule() override;

    // The text of buffer AIndex (created when missing), which is emptied.
    bool GetSqlAndClear(int AIndex, QString &ASql) override;
    // Buffer AIndex; every missing buffer up to it is created empty.  An
    // index below 1 raises.
    QStringList &GetSqlBuffer(int AIndex);
    int SqlBufferCount() const { return int(FSqlList.size()); }
    int DefLineCount() const { return int(FDefLines.size()); }
    int ImportDefCount() const { return int(FImportDefs.size()); }

private:
    // --- buffers and statements (uQelDbModule.cpp) --------------------------
    static void SqlAdd(TQelDbModule &AModule, int AIndex);
    static void SqlLine(TQelDbModule &AModule, int AIndex);
    static void SqlText(TQelDbModule &AModule, int AIndex);
    static void SqlClear(TQelDbModule &AModule, int AIndex);
    static void SqlClearAll(TQelDbModule &AModule, int AIndex);
    static void SqlExec(TQelDbModule &AModule, int AIndex);
    static void InTransaction(TQelDbModule &AModule, int AIndex);
    static void AddConnection(TQelDbModule &AModule, int AIndex);
    static void DebugFullRow(TQelDbModule &AModule, int AIndex);
    static QString FnSqlText(TQelDbModule &AModule, const QString &, const QStringList &AParams);

    // --- row loops, value queries, functions (uQelDbQueries.cpp) ------------
    static void SqlOpen(TQelDbModule &AModule, int AIndex);
    static void SqlOpenVal(TQelDbModule &AModule, int AIndex);
    static void SqlOpenValRows(TQelDbModule &AModule, int AIndex);
    static void SqlOpenValList(TQelDbModule &AModule, int AIndex);
    static void SqlOpenTvl(TQelDbModule &AModule, int AIndex);
    static void SqlOpenKvl(TQelDbModule &AModule, int AIndex);
    static QString SqlValue(TQelDbModule &AModule, const QString &, const QStringList &AParams);
    static QString SqlConcat(TQelDbModule &AModule, const QString &, const QStringList &AParams);
    static QString SqlNvl(TQelDbModule &AModule, const QString &, const QStringList &AParams);
    static QString DataValue(TQelDbModule &AModule, const QString &, const QStringList &AParams);
    static QString IsNull(TQelDbModule &AModule, const QString &, const QStringList &AParams);
    static QString DataXml(TQelDbModule &AModule, const QString &, const QStringList &AParams);
    static QString DataDef(TQelDbModule &AModule, const QString &, const QStringList &AParams);
    struct TQelRowLoop {
        QString Name;
        int MaxRows = 0;
        QString Command;
        bool RowTrans = false;
        bool NoException = false;
        int Sleep = 0;
        bool AbortCondition = false;
    };
    // The loop's parameters, read before anything else.
    TQelRowLoop ReadRowLoop();
    void RunRowLoop(const QString &ACon, const TQelRowLoop &ALoop, const TQelDatasetPtr &ADataset);
    // Gives a field's value to the target of its "f_" parameter (as written).
    void SetFieldTarget(const QString &ATarget, const QString &AField, const QString &AValue);
    QString FieldTargetValue(const QString &ATarget, const QString &AField);
    // The start of "#sql_opentvl" and "#sql_openkvl" (AWord): the buffer
    // taken into ASql, "cnd" tested, the connection read into ACon and the
    // list number "n" checked; 0 when "cnd" is false.
    int KeyValueListStart(int AIndex, const QString &AWord, QString &ASql, QString &ACon);
    // The query named after ACon, bound and opened; none without rows.
    TQelDatasetPtr KeyValueListOpen(const QString &ACon, const QString &ASql);
    // Opens the named query, hands its rows to AUse and closes it (its name
    // leaves the table) on every way out.
    void WithOpenQuery(const QString &ACon, const QString &AName,
                       const std::function<void(const TQelDatasetPtr &)> &AUse);
    // The start of a value query: the buffer taken, "cnd" tested and, when it
    // holds, the query named after the connection ACon (OUT) bound; false
    // when "cnd" is false.
    bool ValueQuery(int AIndex, QString &ACon);

    // --- upsert commands (uQelDbUpserts.cpp) --------------------------------
    static void Upsert(TQelDbModule &AModule, int AIndex);
    static void Upsert2(TQelDbModule &AModule, int AIndex);
    static void AddDefLine(TQelDbModule &AModule, int AIndex);
    static void FillTables(TQelDbModule &AModule, int AIndex);
    void FillTablesRow(const QString &ACon, const TQelDataset &ADataset);
    void FillLevel(const QString &ACon, const TQelDataset &ADataset, const TQelDefLine &ALevel);

    // --- export, import, migration (uQelDbTransfer.cpp) ---------------------
    static void ExportTables(TQelDbModule &AModule, int AIndex);
    static void AddImportDef(TQelDbModule &AModule, int AIndex);
    static void ImportTables(TQelDbModule &AModule, int AIndex);
    static void SqlMigrate(TQelDbModule &AModule, int AIndex);
    // The import's view of one table of the file: its definition, when the
    // import definitions hold one.
    struct TQelImportTable {
        QString Name;
        bool Defined = false;
        bool Writes = false; // mode "guid_only"
        QString Key;
        bool Hst = true;
    };
    TQelImportTable ReadImportTable(const QString &AName);
    void ImportLines(const QString &ACon, const QStringList &ALines);
    struct TQelMigration {
        QString Target; // connection
        bool Hst = true;
        QString Table;
        QString Key;
        int MaxRows = 0;
        bool NoException = false;
        QString Mode; // "i" insert, "a" update or insert, other: update
    };
    TQelMigration ReadMigration();
    void MigrateRows(const TQelMigration &AMigration, const TQelDatasetPtr &ADataset);

    // --- shared helpers (uQelDbModule.cpp) -----------------------------------
    TdataMain &Data() const;
    // The interpreter whose line runs (a command) or the root (a function
    // outside this module's lines).
    TQelCustomInterpreter &Reader() const;
    // The connection "db" of the executing line, "default" when absent.
    QString ConName();
    // Raises "Connection not found: x" when the connection does not exist.
    void RequireCon(const QString &ACon) const;
    bool Cnd();
    // The text of buffer AIndex, which is emptied.
    QString TakeSql(int AIndex);
    // Root name + "~" + APart.
    QString QueryName(const QString &APart) const;
    // Prepares the named query and binds each of its parameters, as text, to
    // the line parameter of the same name (replaced).  Every value is read
    // before the query takes its text, so a $SQL call in a parameter cannot
    // replace the statement being bound.
    void BindQuery(const QString &ACon, const QString &AName, const QString &ASql);
    // The program tag of an upsert on ACon.
    QString ProgTag(const QString &ACon) const;
    void Log(const QString &AType, const QString &AText) const;

    std::vector<std::unique_ptr<QStringList>> FSqlList; // buffer n is item n - 1
    std::vector<TQelDefLine> FDefLines;
    QStringList FImportDefs;
};
