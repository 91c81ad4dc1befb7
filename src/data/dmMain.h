// This file contains TdataMain, the one data module of the client and the
// only way by which any part of the program reaches a database: it owns the
// settings file, the named connections and the logged-in user, runs the
// start-up (settings, connections, login check, language), the named
// queries with their debug confirmations and timing, the transactions, the
// table and column lists and the column types.
//
// Everything here runs on the user-interface thread. Worker threads read
// only the immutable TQelConnectSettings of a connection (see uQelDbCon.h).
#pragma once

#include "uQelDbCon.h"
#include "uQelThreadLease.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelDevTexts.h"
#include "uQelUpsert.h"
#include "uQelDataServices.h"
#include "uQelInterpreterServices.h"
#include "uQelTypes.h"
#include "uQelUserData.h"
#include "uStringIniFile.h"

#include <QStringList>
#include <map>
#include <memory>
#include <optional>

class TdataMain {
public:
    // Where the data module finds its files; empty texts mean the client's
    // places: Root the program's folder, IniFile Root + "QelClientFM.ini",
    // UserRoot $XDG_CONFIG_HOME (or ~/.config) + "/QEL/QelClient/".
    struct TPlaces {
        QString Root;
        QString IniFile;
        QString UserRoot;
    };

    explicit TdataMain(TPlaces APlaces = {});
    ~TdataMain();
    TdataMain(const TdataMain &) = delete;
    TdataMain &operator=(const TdataMain &) = delete;

    // The start-up: settings, connections, login check, language. Raises the
    // error of a failing step (StartupStage says which); false when the
    // user gave up the login ("Abort"): the shell has been told to
    // terminate and no later step ran.
    bool Init();
    // The start-up without the login check (the runner without a user):
    // settings and connections, the service interpreter and the language.
    void InitWithoutLogin();

    // --- settings and connections -------------------------------------
    TStringIniFile *Ini() { return FIni.get(); } // the settings file
    const QString &Root() const { return FRoot; }
    const QString &UserGuid() const { return FUserGuid; }
    TStringIniFile *UserIni() const; // the user settings file (not owned)
    const QString &UserRoot() const { return FUserRoot; }
    const QString &ProgName() const { return FProgName; }
    QString RightUserId;
    const TUserData &UserData() const { return FUserData; }
    const QString &DBName() const { return FDBName; }
    const QString &Driver() const { return FDriver; }
    int DefaultMaxRows = 1000;
    const QString &UserId() const { return FUserId; }
    // The language of the user settings file ([Language] Language).
    const QString &Language() const { return FLanguage; }
    TQelDbCon *DefaultCon() const { return FDefaultCon; } // not owned
    // The default connection; raises when there is none.
    TQelDbCon &RequireDefaultCon() const;
    TQelDbCon *MigCon() const { return FMigCon; } // not owned
    // The connection names in the list's order (sorted, case-insensitive).
    QStringList GetDbConnectionList() const;

    // Disconnects ACon, sets it up from the settings section ADbName and
    // connects it; raises with the driver's message.
    void ConnectDatabase(TQelDbCon *ACon, const QString &ADbName, const QString &ADriverName);
    // The connect settings of a section, as an immutable copy.
    TQelConnectSettingsPtr ReadConnectSettings(const QString &ADbName) const;
    // Creates, connects and lists a further connection from section ADbName;
    // nothing when either is empty or AName is "default". A failing connect
    // shows "Error connecting <name>" and the connection stays listed.
    void DbAdditionalConnect(const QString &AName, const QString &ADbName);
    // (Re)builds the connection "migration" from [DB] "db_" + AIndex; the
    // section name, or empty when connecting failed.
    QString SetMigrationDB(int AIndex, QString &ADriverName);
    // The connection of that name (empty: "default"); none when absent.
    TQelDbCon *GetQelDbCon(const QString &AQelConName) const;
    // The same, raising "Connection not found: <name>" (the name as given)
    // when there is none.
    TQelDbCon &RequireQelDbCon(const QString &AQelConName) const;

    // --- named queries -------------------------------------------------
    // Through a connection object the statement is prepared; through a
    // connection name only the text is set. None without the connection.
    TQelParamsPtr QueryPrepare(TQelDbCon *AAddDb, const QString &AName, const QString &ASql,
                               TQelQueryType AType = TQelQueryType::qtMain);
    TQelParamsPtr QueryPrepare(const QString &AQelConName, const QString &AName,
                               const QString &ASql, TQelQueryType AType = TQelQueryType::qtMain);
    // Opens the named query after the select confirmation (none with ACmd)
    // and logs "QueryOpen: <ms>" to the performance log; a skipped query
    // gives its unopened dataset. None without the connection. With
    // AMaxRows 0 or more at most that many rows are read (forward only).
    TQelDatasetPtr QueryOpen(TQelDbCon *AAddDb, const QString &AName, bool ACmd = false,
                             int AMaxRows = -1);
    TQelDatasetPtr QueryOpen(const QString &AQelConName, const QString &AName, bool ACmd = false,
                             int AMaxRows = -1);
    // As QueryOpen, but the rows go to ARow one at a time as they arrive
    // and are not kept (TQelParams::Read): for a consumer that reads every
    // row once. False when the query was skipped (nothing read) or there is
    // no connection.
    bool QueryRead(TQelDbCon *AAddDb, const QString &AName,
                   const std::function<void(const TQelDataset &)> &ARow);
    // Executes after the execute confirmation: the rows affected; -1
    // without the connection or when skipped.
    int QueryExecute(TQelDbCon *AAddDb, const QString &AName);
    int QueryExecute(const QString &AQelConName, const QString &AName);
    // Closes the named query and frees its name.
    void QueryClose(TQelDbCon *AAddDb, const QString &AName);
    void QueryClose(const QString &AQelConName, const QString &AName);
    // The dataset of that name, whatever its connection; none when absent.
    TQelDatasetPtr QueryData(const QString &AName) const;
    // The dataset through GetQuery on that connection (a new, empty query
    // for a name not yet there); none without the connection.
    TQelDatasetPtr QueryData(TQelDbCon *AAddDb, const QString &AName);
    TQelDatasetPtr QueryData(const QString &AQelConName, const QString &AName);

    // --- worker connections of the background loaders -----------------
    // Lends a worker connection of the named connection (empty: "default")
    // and sets ASql as its query's text without preparing it.  False (the
    // lease left empty) without the connection or when no slot could be had.
    bool ThreadQueryPrepare(const QString &AQelConName, const QString &ASql,
                            TQelThreadLease &ALease);
    // The same, answering the slot's query and storing its index; none
    // (AConPoolIx unchanged) when there is no slot.
    TQelWorkerParams *ThreadQueryPrepare(const QString &AQelConName, const QString &ASql,
                                         int &AConPoolIx);

    // --- transactions (raise for a connection that does not exist) -----
    void StartTransaction(const QString &AQelConName);
    void Commit(const QString &AQelConName);
    void Rollback(const QString &AQelConName);
    bool CanTransactions(const QString &AQelConName) const;
    bool CanTransaction(const QString &AQelConName) const;

    // --- tables and columns (raise for a connection that does not exist)
    // The tables and views, sorted without regard to case; a name that the
    // database would not read as written (not an identifier; on PostgreSQL
    // also one with capitals) comes in the driver's identifier quotes.
    void GetTables(const QString &AQelConName, QStringList &AList);
    void ColumnNames(const QString &AQelConName, const QString &ATableName, QStringList &AColumns);
    // The type letter of a column; "S" for a column the table lacks.
    QChar GetFieldDef(const QString &AQelConName, const QString &ATableName,
                      const QString &AFieldName);
    // The cached column list of a table, asked from the database once.
    const TQelColumnTypeList &GetFieldDefs(const QString &AQelConName, const QString &ATableName);
    // "select * from <table> limit <n>" (SQL Server: "select top <n> * from
    // <table>"; drivers without a limit clause: no limit). ATableName is an
    // identifier or a name as GetTables lists it; anything else raises
    // "Invalid table or column name: <name>". The second form writes
    // ATableName, a blank and AAlias (an identifier or empty) as the table.
    QString GetLimitedSelect(const QString &AQelConName, const QString &ATableName, int AValue);
    QString GetLimitedSelect(const QString &AQelConName, const QString &ATableName,
                             const QString &AAlias, int AValue);
    QString AddLimit(const QString &AQelConName, int AValue);

    // --- confirmation of upserts (used by the upsert writer) -----------
    // The upsert confirmation with the upsert record's ini text; true: go.
    bool DebugUpsert(const QString &AUpsertText);

    // --- login and user --------------------------------------------------
    // Creates the service interpreter "dmMain" (kind itSrvProc, every module
    // registered, no events bound); the login check calls it.
    void CreateInter();
    TQelInterpreter *Inter() const { return FInter.get(); }
    // AText with its $-functions replaced by the service interpreter;
    // available from the login check on (raises before).
    QString ReplaceSqlFunction(const QString &AText);
    QString GetUserInfo(const QString &AName, const QString &AParam) const;
    QString GetDefaultUserIdent() const;

    // --- platform data (uQelCommandTable, uQelDevTexts, uQelUpsert) -----
    bool GetCommand(const QString &AName, QStringList &ACode);
    bool WriteCommand(const QString &AQelConName, const QString &AId, const QString &AName,
                      const QString &ACode, const QString &AParent, QChar AMode,
                      QDateTime &ADateChg);
    QString GetSqlTextFromDevtext(const QString &AName, const QString &ADriverName);
    bool LoadDataMemo(const QString &AItem, const QString &ARef, QString &AId, QString &AText);
    void SaveDataMemo(const QString &AItem, const QString &ARef, QString &AId, const QString &AText,
                      const QString &AFunctionName);
    bool GetDataMemoHistTable(QString &ATableName, QString &AKeyName);
    QString GetHistSqlStatement(const QString &AQelConName, const QString &ATableName,
                                const QString &AKeyName, const QString &AKeyValue);
    // The statement and columns that fill a lookup or special caption list.
    TQelListSql RefreshLookup(const QString &AName);
    TQelListSql RefreshSpecial(const QString &AName);
    int ColumnConvert(const QString &ATableName, const QString &AKeyName,
                      const QString &AColumnName, int AConvert);
    bool UpsertIni(TStringIniFile &AIni, const QString &AQelConName, const QString &AProg,
                   int &ARowAffected, const TQelMultiLineFields *AMultiLineFields = nullptr);
    bool UpsertIni2(TStringIniFile &AIni, const QString &AQelConName, const QString &AProg,
                    const QString &ASql, int &ARowAffected, QString &AKeyValue,
                    TUpsert2KeyValue AUpsert2KeyValue,
                    const TQelMultiLineFields *AMultiLineFields = nullptr);

private:
    void InitClient();
    void InitLanguage();
    void InitConnections();
    void ConnectAdditional();
    bool CheckLogin();
    void RememberLoginName(const QString &AName);
    void ReadUser(const TQelDataset &ADs);
    void AddConnection(std::unique_ptr<TQelDbCon> ACon);
    void RemoveConnection(const QString &AName);
    void CheckListedTable(const QString &AQelConName, const QString &ATableName);
    QString LimitedSelectText(const QString &AQelConName, const QString &ATable, int AValue);
    void SetCommandTableKeys(TQelDbCon &ACon, const QString &ASection) const;
    bool DebugExec(const TQelParams &AParams);
    bool DebugSelect(const TQelParams &AParams, bool ACmd);
    bool Confirm(TQelDebugKind AKind, const QString &ACheckText, const QString &AText);

    TPlaces FPlaces;
    std::unique_ptr<TStringIniFile> FIni;
    QString FRoot;
    QString FUserGuid;
    QString FUserRoot;
    QString FProgName;
    TUserData FUserData;
    QString FDBName;
    QString FDriver;
    QString FUserId;
    QString FLanguage;
    TQelDbCon *FDefaultCon = nullptr;                           // not owned (in FConnections)
    TQelDbCon *FMigCon = nullptr;                               // not owned (in FConnections)
    std::map<QString, std::unique_ptr<TQelDbCon>> FConnections; // lower-cased name
    std::unique_ptr<TQelInterpreter> FInter;
    std::unique_ptr<IQelQueryService> FQueryService; // registered for the interpreter
    std::optional<TQelServiceRegistration<IQelQueryService>> FQueryRegistration;
    std::unique_ptr<IQelSettingsFiles> FSettingsFiles; // registered for the "var" module
    std::optional<TQelServiceRegistration<IQelSettingsFiles>> FSettingsRegistration;
};

// The one data module while it lives (set by its constructor).
extern TdataMain *dataMain; // not owned
// The data module; raises when there is none.
TdataMain &QelRequireDataMain();
// The data module's connection of that name (empty: "default"); raises
// "Connection not found: <name>" (the name as given) when there is none,
// also when there is no data module.
TQelDbCon &QelRequireQelDbCon(const QString &AQelConName);
