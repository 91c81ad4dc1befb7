// This file contains the data module (see dmMain.h).
#include "dmMain.h"

#include "uQelCrypt.h"
#include "uQelDataLayer.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelInputLimits.h"
#include "uQelNamedQueries.h"
#include "uQelInterpreterModuleList.h"
#include "uQelCustomerServices.h"
#include "uQelDataServices.h"
#include "uQelPerformanceLog.h"
#include "uQelTranslationStore.h"
#include "uQelSqlIdent.h"
#include "uQelStartup.h"
#include "uOsStuff.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>

// Brings up the client's data side and carries its statements: settings files, database
// connections, named queries on these connections, the login check and the data of the user. Init
// reads the settings and connects first, then checks the login and sets the language. A statement
// is prepared under a connection and a name, gets its parameters, is opened or executed and is
// closed under the same pair; a confirmation window can stop it before it reaches the database.
// Other code finds the module through this pointer, which the constructor sets and the destructor
// clears.
TdataMain *dataMain = nullptr;

namespace {

[[noreturn]] void RaiseConnectionNotFound(const QString &AQelConName)
{
    throw EQelError(QelDataMsg::ConnectionNotFound.arg(AQelConName));
}

} // namespace

TdataMain &QelRequireDataMain()
{
    if (!dataMain)
        throw EQelError("The data module is not available");
    return *dataMain;
}

namespace {

const QString CDefault = QStringLiteral("default");
const QString CMigration = QStringLiteral("migration");
const QString CDashes = QString(51, u'-');

// The login statements by generation, exactly as the platform's tables
// expect them.
const QString CLoginSql303 = QStringLiteral(
    "select user_user_id, shortname, firstname, lastname, userid,  tel, email from user_user "
    "where login = :lo  and cpassword = :pw and status = 1 ");
// Renames the columns of this table to the names that ReadUser asks for; there is no short name,
// so it is answered as null.
const QString CLoginSql303QM = QStringLiteral(
    "select user_user_id, null as shortname, vorname as firstname, nachname as lastname, "
    "userid,  telefon as tel, email from tessmar.user_user where login = :lo  and cpassword = "
    ":pw and status = 1 ");
const QString CLoginSql301 = QStringLiteral(
    "select user_user_id, shortname, firstname, lastname, userid, tel,  email from user_user "
    "where login = :lo  and cpassword = :pw and status = '1' ");

// Any generation not named here gets the 301 statement, which compares the status as text. The
// reference points to a constant and stays valid.
const QString &LoginSql(TQelGeneration AGen)
{
    switch (AGen) {
    case qg303:
        return CLoginSql303;
    case qg303QM:
        return CLoginSql303QM;
    default:
        return CLoginSql301;
    }
}

// File names are appended to these folders directly, so the slash at the end is required:
// "/opt/qel" becomes "/opt/qel/".
QString WithSlash(const QString &AFolder)
{
    QString f = QDir::fromNativeSeparators(AFolder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// The statement, an empty line, a line of dashes and then one line per parameter.
QString ConfirmText(const TQelParams &AParams)
{
    QStringList lines;
    lines << AParams.Sql() << QString() << CDashes;
    for (int i = 0; i < AParams.Count(); ++i)
        lines << AParams.GetParamNameAndValue(i, true);
    return lines.join(u'\n');
}

// What the interpreter's module readers need of the named queries
// (SqlAndParams): prepare by connection name, set a parameter as text.
class TDataQueryService : public IQelQueryService {
public:
    explicit TDataQueryService(TdataMain *AData) : FData(AData) {}
    QStringList QueryPrepare(const QString &AQelConName, const QString &AName,
                             const QString &ASql) override
    {
        // A connection that does not exist stops the running command.
        FData->RequireQelDbCon(AQelConName);
        QStringList names;
        // The lookup by name answers null for an unknown connection instead of raising, which is
        // why the connection is required beforehand.
        const TQelParamsPtr query = FData->QueryPrepare(AQelConName, AName, ASql);
        for (int i = 0; query && i < query->Count(); ++i)
            names << query->GetParamName(i);
        return names;
    }
    void QuerySetValue(const QString &AQelConName, const QString &AName, int AIndex,
                       const QString &AValue) override
    {
        // An unknown connection is passed over silently here, unlike in QueryPrepare, which has to
        // come first.
        if (TQelDbCon *con = FData->GetQelDbCon(AQelConName))
            con->GetQuery(AName)->SetValue(AIndex, AValue);
    }
    QString DefaultIdExt() const override
    {
        // Empty as long as there is no default connection, that is before InitConnections has
        // succeeded.
        return FData->DefaultCon() ? FData->DefaultCon()->IdExt : QString();
    }
    QString DatabaseSetting(const QString &AKey) const override
    {
        // Reads from the section of the database chosen at login, so the same key can differ from
        // one database to the next.
        TStringIniFile *ini = FData->Ini();
        return ini ? ini->ReadString(FData->DBName(), AKey, QString()) : QString();
    }
    void StartTransaction(const QString &AQelConName) override
    {
        FData->StartTransaction(AQelConName);
    }
    void Commit(const QString &AQelConName) override { FData->Commit(AQelConName); }
    void Rollback(const QString &AQelConName) override { FData->Rollback(AQelConName); }

private:
    TdataMain *FData; // not owned
};

// The settings files for the "var" module ("#ini_val usr", "$INI").
class TDataSettingsFiles : public IQelSettingsFiles {
public:
    explicit TDataSettingsFiles(TdataMain *AData) : FData(AData) {}
    TStringIniFile *Ini() override { return FData->Ini(); }
    TStringIniFile *UserIni() override { return FData->UserIni(); }
    QString DbName() const override { return FData->DBName(); }

private:
    TdataMain *FData; // not owned
};

} // namespace

TdataMain::TdataMain(TPlaces APlaces)
    : FPlaces(std::move(APlaces)), FQueryService(std::make_unique<TDataQueryService>(this)),
      FSettingsFiles(std::make_unique<TDataSettingsFiles>(this))
{
    // The services made above only keep the pointer to this object, so they may be created before
    // it is complete. No settings are read and nothing is connected until one of the Init methods
    // runs.
    dataMain = this;
    FQueryRegistration.emplace(QelQueryServiceSlot, *FQueryService);
    FSettingsRegistration.emplace(QelSettingsFilesSlot, *FSettingsFiles);
}

TdataMain::~TdataMain()
{
    // The services are withdrawn first, so nobody reaches them through their slots while the
    // connections go. The interpreter goes before the connections as well.
    FSettingsRegistration.reset();
    FQueryRegistration.reset();
    FInter.reset();
    QelUnregisterTranslationStore();
    // Both pointers refer to connections owned by FConnections and would dangle after the clear.
    FDefaultCon = nullptr;
    FMigCon = nullptr;
    FConnections.clear();
    // A newer instance may have taken over the global pointer; it must not be cleared then.
    if (dataMain == this)
        dataMain = nullptr;
}

// The file is handed over through QelSetUserIni in InitClient and not owned by this object.
// Callers check for null.
TStringIniFile *TdataMain::UserIni() const
{
    return QelUserIni();
}

// --- start-up ---------------------------------------------------------------

bool TdataMain::Init()
{
    StartupStage = 1100;
    InitClient();
    StartupStage = 1200;
    // A refused login ends the start-up here: the language is not set and the translation store is
    // not registered.
    if (!CheckLogin())
        return false;
    InitLanguage();
    return true;
}

void TdataMain::InitWithoutLogin()
{
    StartupStage = 1100;
    InitClient();
    StartupStage = 1200;
    // CheckLogin normally creates the interpreter; without it ReplaceSqlFunction would raise. The
    // user data stay empty on this way.
    CreateInter();
    InitLanguage();
}

void TdataMain::InitLanguage()
{
    StartupStage = 1300;
    // Without a user settings file the language keeps the value it had.
    if (TStringIniFile *user = UserIni())
        FLanguage = user->ReadString(QStringLiteral("Language"), QStringLiteral("Language"),
                                     QStringLiteral("deutsch"));
    // Registered before the language is set, so the store is in place when ClassSetLanguage runs.
    QelRegisterTranslationStore(*this);
    ClassSetLanguage(FLanguage);
    StartupStage = 1400;
}

void TdataMain::InitClient()
{
    // Places given to the constructor win over the defaults, here the folder of the program. FIni
    // must be loaded before the steps below, which read their values from it.
    FRoot = FPlaces.Root.isEmpty() ? WithSlash(QCoreApplication::applicationDirPath())
                                   : WithSlash(FPlaces.Root);
    SetRootFolder(FRoot);
    const QString iniFile =
        FPlaces.IniFile.isEmpty() ? FRoot + QStringLiteral("QelClientFM.ini") : FPlaces.IniFile;
    FIni = std::make_unique<TStringIniFile>(iniFile);
    FProgName = FIni->ReadString(QStringLiteral("SYS"), QStringLiteral("ProgName"),
                                 QStringLiteral("QEL Client"));
    StartupStage = 1105;
    QelShellServices().SetDoubleClickScale(
        FIni->ReadInteger(QStringLiteral("SYS"), QStringLiteral("DCScale"), 100));
    DefaultMaxRows =
        FIni->ReadInteger(QStringLiteral("SYS"), QStringLiteral("DefaultMaxRows"), 1000);
    QelSetInputLimits(QelReadInputLimits(*FIni));
    StartupStage = 1110;
    // The slot may be empty; then this step is skipped.
    if (IQelCustomerServices *customer = QelCustomerServicesSlot.Get())
        customer->InitWD();
    StartupStage = 1115;
    FUserRoot = FPlaces.UserRoot.isEmpty() ? DefaultUserRootFolder() : WithSlash(FPlaces.UserRoot);
    // The folder is created before the user's settings file in it is opened.
    QDir().mkpath(FUserRoot);
    SetUserRootFolder(FUserRoot);
    QelSetUserIni(std::make_unique<TStringIniFile>(FUserRoot + QStringLiteral("QelClientFM.ini")));
    InitConnections();
}

// Steps 1120 to 1135: the default connection from the section chosen at
// login and the additional connections. Called again when a retry of the
// login chose another database; every earlier connection goes first.
void TdataMain::InitConnections()
{
    // The raw pointers are cleared before the connections they point to are destroyed. If
    // connecting fails below, both stay null instead of pointing to a destroyed connection.
    FDefaultCon = nullptr;
    FMigCon = nullptr;
    FConnections.clear();
    StartupStage = 1120;
    // The login number leads to the section in two steps: number 2 reads "db_2" of [DB], and its
    // value is the name of the section that holds the driver, the generation and the connection
    // settings.
    FDBName = FIni->ReadString(QStringLiteral("DB"),
                               QStringLiteral("db_%1").arg(QelShellServices().LoginDbNumber()),
                               QString());
    FDriver = FIni->ReadString(FDBName, QStringLiteral("DriverName"), QString()).toLower();
    auto con = std::make_unique<TQelDbCon>(CDefault);
    con->DbName = FDBName;
    con->DriverName = FDriver;
    con->QelGen = StrToGeneration(FIni->ReadString(FDBName, QStringLiteral("QG"), QString()));
    SetCommandTableKeys(*con, FDBName);
    con->ProgChg =
        FIni->ReadString(FDBName, QStringLiteral("ProgChg"), QStringLiteral("QC")) + " - ";
    StartupStage = 1125;
    con->InitLog();
    StartupStage = 1126;
    StartupConnectionText = FDBName + QStringLiteral(" - ") + FDriver;
    // A failure here is not caught: the unregistered connection is freed and the error goes up to
    // the start-up. Additional connections behave differently, see DbAdditionalConnect.
    ConnectDatabase(con.get(), FDBName, FDriver);
    StartupStage = 1127;
    // Taken before the move, since con is empty afterwards.
    FDefaultCon = con.get();
    AddConnection(std::move(con));
    StartupStage = 1130;
    ConnectAdditional();
    StartupStage = 1135;
}

// Missing keys fall back to the usual names, so a section needs to list only what differs.
void TdataMain::SetCommandTableKeys(TQelDbCon &ACon, const QString &ASection) const
{
    auto read = [&](const char *AKey, const char *ADefault) {
        return FIni->ReadString(ASection, QLatin1String(AKey), QLatin1String(ADefault));
    };
    ACon.CommandTable = read("CommandTable", "sys_commands");
    ACon.CommandTableHist = read("CommandHistTable", "sys_commands_hist");
    ACon.CommandTableId = read("CommandTableId", "sys_commands_id");
    ACon.HistExt = read("HistExt", "_hist");
    ACon.IdExt = read("IdExt", "_id");
}

// Entry 1 is described by three keys: "adb_1a" switches it on, "adb_1n" is the name of the
// connection and "adb_1" the section of its database. An entry that is off is skipped without
// ending the list, so "adb_count" must cover the highest number in use.
void TdataMain::ConnectAdditional()
{
    const int n = FIni->ReadInteger(FDBName, QStringLiteral("adb_count"), 0);
    for (int i = 1; i <= n; ++i) {
        const QString key = QStringLiteral("adb_%1").arg(i);
        if (!FIni->ReadBoolJN(FDBName, key + u'a', false))
            continue;
        DbAdditionalConnect(FIni->ReadString(FDBName, key + u'n', QString()).toLower(),
                            FIni->ReadString(FDBName, key, QString()));
    }
}

// --- connections ------------------------------------------------------------

TQelConnectSettingsPtr TdataMain::ReadConnectSettings(const QString &ADbName) const
{
    auto s = std::make_shared<TQelConnectSettings>();
    auto read = [&](const QString &AKey) { return FIni->ReadString(ADbName, AKey, QString()); };
    s->Section = ADbName;
    s->ProviderName = read(QStringLiteral("uProviderName"));
    s->Server = read(QStringLiteral("uServer"));
    s->Server2 = read(QStringLiteral("uServer2"));
    s->Database = read(QStringLiteral("Database"));
    s->User = read(QStringLiteral("User"));
    // The password as it is stored; ConnectDatabase deciphers it when the connection asks for it.
    s->Password = read(QStringLiteral("Password"));
    // Takes "so1" to "so12" in their order; gaps are allowed, as an empty line is just left out.
    for (int i = 1; i <= 12; ++i) {
        const QString line = read(QStringLiteral("so%1").arg(i));
        if (!line.isEmpty())
            s->Options << line;
    }
    s->Root = FRoot;
    return s;
}

// The driver name is not used here; the callers put it into the connection's DriverName before the
// call. The section name is copied into the function passed on, so that function does not depend
// on the caller's text.
void TdataMain::ConnectDatabase(TQelDbCon *ACon, const QString &ADbName,
                                const QString & /*ADriverName*/)
{
    // SQLite date-time columns need no rule here: the dataset reads the
    // declared type of every SQLite column (uQelFieldTypes.h).
    // A value that is no stored text (a password written in plain text) is
    // refused without a character of it in the message.
    ACon->Connect(ReadConnectSettings(ADbName), [ADbName](const QString &AStored) {
        if (!QelIsEnciphered(AStored))
            throw EQelError(QelDataMsg::PasswordNotEnciphered.arg(ADbName));
        return QelDecrypt(AStored);
    });
}

bool TdataMain::ThreadQueryPrepare(const QString &AQelConName, const QString &ASql,
                                   TQelThreadLease &ALease)
{
    // Emptied first, so a false answer never leaves an old slot in the lease. False means an
    // unknown connection, one without a pool, or no slot to be had.
    ALease = {};
    TQelDbCon *con = GetQelDbCon(AQelConName);
    if (!con || !con->ThreadPool())
        return false;
    TQelThreadCon *slot = con->ThreadPool()->AcquireThreadCon();
    if (!slot)
        return false;
    slot->Params().SetSql(ASql);
    // The pool goes along with the slot so that the holder can find its way back to it. Nothing
    // here releases the slot; after true that is up to the holder of the lease.
    ALease.Pool = con->ThreadPool();
    ALease.Slot = slot;
    return true;
}

// Answers the parameters and the slot's index instead of a lease. On null AConPoolIx is left
// untouched, so check the pointer before using the index.
TQelWorkerParams *TdataMain::ThreadQueryPrepare(const QString &AQelConName, const QString &ASql,
                                                int &AConPoolIx)
{
    TQelThreadLease lease;
    if (!ThreadQueryPrepare(AQelConName, ASql, lease))
        return nullptr;
    AConPoolIx = lease.Ix();
    return &lease.Slot->Params();
}

void TdataMain::DbAdditionalConnect(const QString &AName, const QString &ADbName)
{
    // The name "default" is reserved for the connection made by InitConnections, and an entry
    // without a name or section is ignored.
    if (AName.isEmpty() || ADbName.isEmpty() || AName.toLower() == CDefault)
        return;
    auto con = std::make_unique<TQelDbCon>(AName);
    con->DriverName = FIni->ReadString(ADbName, QStringLiteral("DriverName"), QString()).toLower();
    con->DbName = ADbName;
    con->QelGen = StrToGeneration(FIni->ReadString(ADbName, QStringLiteral("QG"), QString()));
    // A database that cannot be reached is reported but does not stop the start-up. The connection
    // is added all the same, so its name is found later, though it is not connected.
    try {
        ConnectDatabase(con.get(), ADbName, con->DriverName);
    } catch (const EQelError &e) {
        QelShowErrorMessage(QelDataMsg::ErrorConnecting + AName + QStringLiteral("\r\n") +
                            e.Message());
    }
    AddConnection(std::move(con));
}

QString TdataMain::SetMigrationDB(int AIndex, QString &ADriverName)
{
    // The earlier migration connection must go first, or AddConnection would raise for the
    // duplicate name.
    RemoveConnection(CMigration);
    FMigCon = nullptr;
    const QString section =
        FIni->ReadString(QStringLiteral("DB"), QStringLiteral("db_%1").arg(AIndex), QString());
    ADriverName = FIni->ReadString(section, QStringLiteral("DriverName"), QString()).toLower();
    auto con = std::make_unique<TQelDbCon>(CMigration);
    con->DriverName = ADriverName;
    con->QelGen = StrToGeneration(FIni->ReadString(section, QStringLiteral("QG"), QString()));
    SetCommandTableKeys(*con, section);
    QString result = section;
    try {
        ConnectDatabase(con.get(), section, ADriverName);
    } catch (const EQelError &e) {
        QelShowErrorMessage(QelDataMsg::ErrorConnectingMigration + QStringLiteral("\r\n") +
                            e.Message());
        // An empty result tells the caller that connecting failed. The connection is still
        // registered below and FMigCon is set, so the result and not the pointer shows success.
        result.clear();
    }
    FMigCon = con.get();
    AddConnection(std::move(con));
    return result;
}

TQelDbCon *TdataMain::GetQelDbCon(const QString &AQelConName) const
{
    // An empty name means the default connection, and case is ignored: "" and "DEFAULT" find the
    // same one. An unknown name gives null; RequireQelDbCon raises instead.
    const QString name = AQelConName.isEmpty() ? CDefault : AQelConName.toLower();
    const auto it = FConnections.find(name);
    return it == FConnections.end() ? nullptr : it->second.get();
}

QStringList TdataMain::GetDbConnectionList() const
{
    QStringList names;
    for (const auto &entry : FConnections)
        names << entry.first;
    return names;
}

void TdataMain::AddConnection(std::unique_ptr<TQelDbCon> ACon)
{
    // Lookups put the name in lower case, so a connection must be named in lower case to be found
    // again. The name is copied before the pointer is moved.
    const QString name = ACon->Name();
    if (FConnections.count(name))
        throw EQelError(QelDataMsg::DuplicateConnection.arg(name));
    FConnections.emplace(name, std::move(ACon));
}

void TdataMain::RemoveConnection(const QString &AName)
{
    const auto it = FConnections.find(AName.toLower());
    if (it == FConnections.end())
        return;
    // The erase below destroys the connection, so the pointers that refer to it are cleared first.
    // An unknown name has already returned without an error.
    if (it->second.get() == FDefaultCon)
        FDefaultCon = nullptr;
    if (it->second.get() == FMigCon)
        FMigCon = nullptr;
    FConnections.erase(it);
}

TQelDbCon &TdataMain::RequireQelDbCon(const QString &AQelConName) const
{
    if (TQelDbCon *con = GetQelDbCon(AQelConName))
        return *con;
    RaiseConnectionNotFound(AQelConName);
}

TQelDbCon &QelRequireQelDbCon(const QString &AQelConName)
{
    // Without a data module the caller gets the same error as for an unknown connection.
    if (!dataMain)
        RaiseConnectionNotFound(AQelConName);
    return dataMain->RequireQelDbCon(AQelConName);
}

TQelDbCon &TdataMain::RequireDefaultCon() const
{
    if (!FDefaultCon)
        throw EQelError("The default connection is not available");
    return *FDefaultCon;
}

// --- named queries ----------------------------------------------------------

TQelParamsPtr TdataMain::QueryPrepare(TQelDbCon *AAddDb, const QString &AName, const QString &ASql,
                                      TQelQueryType AType)
{
    if (!AAddDb)
        return nullptr;
    // The name decides which query object is used, so preparing again under a name still in use
    // replaces its statement.
    TQelParamsPtr query = AAddDb->GetQuery(AName, AType);
    query->SetSql(ASql);
    query->Prepare();
    return query;
}

// Unlike the overload with a connection pointer this one only stores the statement and does not
// call Prepare. An unknown connection gives null instead of an error, so callers need a check.
TQelParamsPtr TdataMain::QueryPrepare(const QString &AQelConName, const QString &AName,
                                      const QString &ASql, TQelQueryType AType)
{
    TQelDbCon *con = GetQelDbCon(AQelConName);
    if (!con)
        return nullptr;
    TQelParamsPtr query = con->GetQuery(AName, AType);
    query->SetSql(ASql);
    return query;
}

// Expects the statement to be prepared under the same connection and name. Null means there is no
// connection.
TQelDatasetPtr TdataMain::QueryOpen(TQelDbCon *AAddDb, const QString &AName, bool ACmd,
                                    int AMaxRows)
{
    if (!AAddDb)
        return nullptr;
    TQelParamsPtr query = AAddDb->GetQuery(AName, TQelQueryType::qtMain);
    // When the user declines, the query's dataset is returned without being opened, so a caller
    // that needs rows should look at Active first.
    if (!DebugSelect(*query, ACmd))
        return query->Dataset();
    QElapsedTimer timer;
    timer.start();
    TQelDatasetPtr dataset = query->Open(AMaxRows);
    if (PerformanceLogActive) // the line is made only when it is kept
        PerformanceLog(QStringLiteral("QueryOpen: %1").arg(timer.elapsed()));
    return dataset;
}

TQelDatasetPtr TdataMain::QueryOpen(const QString &AQelConName, const QString &AName, bool ACmd,
                                    int AMaxRows)
{
    return QueryOpen(GetQelDbCon(AQelConName), AName, ACmd, AMaxRows);
}

// Hands the rows to ARow instead of returning a dataset. True says that the statement was run, not
// that there were rows; false means no connection or a declined statement.
bool TdataMain::QueryRead(TQelDbCon *AAddDb, const QString &AName,
                          const std::function<void(const TQelDataset &)> &ARow)
{
    if (!AAddDb)
        return false;
    TQelParamsPtr query = AAddDb->GetQuery(AName, TQelQueryType::qtMain);
    if (!DebugSelect(*query, false))
        return false;
    QElapsedTimer timer;
    timer.start();
    query->Read(ARow);
    if (PerformanceLogActive)
        PerformanceLog(QStringLiteral("QueryOpen: %1").arg(timer.elapsed()));
    return true;
}

// -1 stands both for a missing connection and for a statement declined in the confirmation window;
// otherwise the result of Execute is passed on.
int TdataMain::QueryExecute(TQelDbCon *AAddDb, const QString &AName)
{
    if (!AAddDb)
        return -1;
    TQelParamsPtr query = AAddDb->GetQuery(AName, TQelQueryType::qtMain);
    if (!DebugExec(*query))
        return -1;
    return query->Execute();
}

int TdataMain::QueryExecute(const QString &AQelConName, const QString &AName)
{
    return QueryExecute(GetQelDbCon(AQelConName), AName);
}

void TdataMain::QueryClose(TQelDbCon *AAddDb, const QString &AName)
{
    if (!AAddDb)
        return;
    // Closed first and then taken off the connection, so the name is free for another statement
    // afterwards.
    AAddDb->GetQuery(AName, TQelQueryType::qtMain)->Close();
    AAddDb->RemoveQuery(AName);
}

void TdataMain::QueryClose(const QString &AQelConName, const QString &AName)
{
    // With a name an unknown connection raises here, while the overload with a pointer ignores
    // null.
    QueryClose(&RequireQelDbCon(AQelConName), AName);
}

// Searches the common list of named queries by name alone, without a connection, and creates
// nothing: an unknown name gives null.
TQelDatasetPtr TdataMain::QueryData(const QString &AName) const
{
    const TQelParamsPtr query = NamedQueryList().Find(AName);
    return query ? query->Dataset() : nullptr;
}

TQelDatasetPtr TdataMain::QueryData(TQelDbCon *AAddDb, const QString &AName)
{
    if (!AAddDb)
        return nullptr;
    return AAddDb->GetQuery(AName, TQelQueryType::qtMain)->Dataset();
}

TQelDatasetPtr TdataMain::QueryData(const QString &AQelConName, const QString &AName)
{
    return QueryData(GetQelDbCon(AQelConName), AName);
}

// --- confirmations ------------------------------------------------------------

bool TdataMain::Confirm(TQelDebugKind AKind, const QString &ACheckText, const QString &AText)
{
    IQelShellServices &shell = QelShellServices();
    // Without a main window there is nobody to ask, so the statement goes ahead. The callers below
    // repeat this test to save building the text, but DebugUpsert relies on it.
    if (!shell.HasMainWindow() || !shell.DebugChecked(AKind))
        return true;
    bool checked = true;
    const bool go = shell.ConfirmStatement(ACheckText, AText, checked);
    // Stored whatever the answer was: a user who clears the box is not asked again for this kind
    // of statement, even if this one was declined.
    shell.SetDebugChecked(AKind, checked);
    return go;
}

// The confirmation texts are built only when a window will show them: every
// statement passes here.
bool TdataMain::DebugExec(const TQelParams &AParams)
{
    IQelShellServices &shell = QelShellServices();
    if (!shell.HasMainWindow() || !shell.DebugChecked(TQelDebugKind::dkExec))
        return true;
    return Confirm(TQelDebugKind::dkExec, QStringLiteral("Debug Exec"), ConfirmText(AParams));
}

bool TdataMain::DebugSelect(const TQelParams &AParams, bool ACmd)
{
    IQelShellServices &shell = QelShellServices();
    // ACmd lets a select pass without a question, even when the box for selects is ticked.
    if (ACmd || !shell.HasMainWindow() || !shell.DebugChecked(TQelDebugKind::dkSelect))
        return true;
    return Confirm(TQelDebugKind::dkSelect, QStringLiteral("Debug Select"), ConfirmText(AParams));
}

bool TdataMain::DebugUpsert(const QString &AUpsertText)
{
    return Confirm(TQelDebugKind::dkUpsert, QStringLiteral("Debug Upsert"), AUpsertText);
}

// --- transactions -------------------------------------------------------------

void TdataMain::StartTransaction(const QString &AQelConName)
{
    RequireQelDbCon(AQelConName).StartTransaction();
}

void TdataMain::Commit(const QString &AQelConName)
{
    RequireQelDbCon(AQelConName).Commit();
}

void TdataMain::Rollback(const QString &AQelConName)
{
    RequireQelDbCon(AQelConName).Rollback();
}

// The same answer for any name; whether the connection exists or is in a transaction is told by
// CanTransaction.
bool TdataMain::CanTransactions(const QString & /*AQelConName*/) const
{
    return true;
}

bool TdataMain::CanTransaction(const QString &AQelConName) const
{
    const TQelDbCon *con = GetQelDbCon(AQelConName);
    // An unknown connection answers false rather than raising.
    return con && !con->InTransaction();
}

// --- tables and columns ---------------------------------------------------------

namespace {

// PostgreSQL folds names without quotes to lower case, so a name with capitals would not be found
// unless it is quoted.
bool IsLowerIdentifier(const QString &AName)
{
    return QelIsSqlIdentifier(AName) && AName == AName.toLower();
}

// A listed name as SQL text: as written when the database reads it so, else
// in identifier quotes (PostgreSQL's "schema.table" part by part).
QString ListedTableText(const QSqlDriver &ADriver, bool APostgres, const QString &AName)
{
    auto quoted = [&](const QString &APart) {
        return ADriver.escapeIdentifier(APart, QSqlDriver::TableName);
    };
    if (!APostgres)
        return QelIsSqlIdentifier(AName) ? AName : quoted(AName);
    if (IsLowerIdentifier(AName))
        return AName;
    // Each part is judged by itself: public.Orders becomes public."Orders", because only the table
    // has a capital. The first dot separates the parts.
    const qsizetype dot = AName.indexOf(u'.');
    if (dot < 0)
        return quoted(AName);
    const QString schema = AName.left(dot), table = AName.mid(dot + 1);
    return (IsLowerIdentifier(schema) ? schema : quoted(schema)) + u'.' +
           (IsLowerIdentifier(table) ? table : quoted(table));
}

} // namespace

void TdataMain::GetTables(const QString &AQelConName, QStringList &AList)
{
    // User tables and views; no system tables.
    TQelDbCon &con = RequireQelDbCon(AQelConName);
    const QSqlDatabase db = con.Database();
    const bool postgres = con.Kind() == TQelDbKind::dkPostgres;
    AList.clear();
    // The list holds names ready for a statement, some of them in quotes, and not the bare names
    // of the driver. CheckListedTable compares with this form.
    for (const QString &name : db.tables(QSql::TableType(QSql::Tables | QSql::Views)))
        AList << ListedTableText(*db.driver(), postgres, name);
    AList.sort(Qt::CaseInsensitive);
}

void TdataMain::ColumnNames(const QString &AQelConName, const QString &ATableName,
                            QStringList &AColumns)
{
    RequireQelDbCon(AQelConName);
    // The table name becomes part of the statement and cannot be bound, so it is checked first.
    QelCheckSqlIdentifier(ATableName);
    const QString name = QStringLiteral("ColumnNames");
    // The condition is false for any row, so the result has the columns but no data.
    QueryPrepare(AQelConName, name,
                 QStringLiteral("select * from ") + ATableName + QStringLiteral(" where 1 = 0"));
    const TQelDatasetPtr ds = QueryOpen(AQelConName, name);
    AColumns.clear();
    for (int i = 0; ds && i < ds->FieldCount(); ++i)
        AColumns << ds->Field(i).Name.toLower();
    QueryClose(AQelConName, name);
}

const TQelColumnTypeList &TdataMain::GetFieldDefs(const QString &AQelConName,
                                                  const QString &ATableName)
{
    TQelDbCon &con = RequireQelDbCon(AQelConName);
    // A table already known to this connection costs no statement. A change of its columns is
    // therefore not noticed as long as the entry is kept.
    if (const TQelColumnTypeList *cached = con.ColumnTypes().Find(ATableName))
        return *cached;
    QelCheckSqlIdentifier(ATableName);
    const QString name = QStringLiteral("#intern FieldDefs");
    QueryPrepare(AQelConName, name, QStringLiteral("select * from %1 where 0 = 1").arg(ATableName));
    const TQelDatasetPtr ds = QueryOpen(AQelConName, name);
    if (!ds || !ds->Active()) {
        // Skipped in the confirmation window: nothing is known, nothing is
        // cached, so the next request asks again.
        static const TQelColumnTypeList CNone;
        return CNone;
    }
    // The list belongs to the connection's ColumnTypes, so the reference must not be kept beyond
    // the life of the connection.
    return con.ColumnTypes().Store(ATableName, *ds);
}

QChar TdataMain::GetFieldDef(const QString &AQelConName, const QString &ATableName,
                             const QString &AFieldName)
{
    return TQelColumnTypes::Letter(GetFieldDefs(AQelConName, ATableName), AFieldName);
}

void TdataMain::CheckListedTable(const QString &AQelConName, const QString &ATableName)
{
    // A plain identifier passes without a look at the database, even if there is no such table;
    // only other names are compared with the list.
    if (QelIsSqlIdentifier(ATableName))
        return;
    QStringList tables;
    GetTables(AQelConName, tables);
    if (!tables.contains(ATableName))
        QelCheckSqlIdentifier(ATableName);
}

// For "orders" and 100 this gives "select * from orders limit 100" or, for mssql, "select top 100
// * from orders". With another driver the statement has no limit, so callers cannot rely on the
// number of rows. ATable may carry an alias and must be checked by the caller.
QString TdataMain::LimitedSelectText(const QString &AQelConName, const QString &ATable, int AValue)
{
    const QString driver = RequireQelDbCon(AQelConName).DriverName.toLower();
    if (driver == u"postgres" || driver == u"sqlite" || driver == u"mysql")
        return QStringLiteral("select * from %1 limit %2").arg(ATable).arg(AValue);
    if (driver == u"mssql")
        return QStringLiteral("select top %1 * from %2").arg(AValue).arg(ATable);
    return QStringLiteral("select * from %1").arg(ATable);
}

QString TdataMain::GetLimitedSelect(const QString &AQelConName, const QString &ATableName,
                                    int AValue)
{
    RequireQelDbCon(AQelConName);
    CheckListedTable(AQelConName, ATableName);
    return LimitedSelectText(AQelConName, ATableName, AValue);
}

QString TdataMain::GetLimitedSelect(const QString &AQelConName, const QString &ATableName,
                                    const QString &AAlias, int AValue)
{
    RequireQelDbCon(AQelConName);
    CheckListedTable(AQelConName, ATableName);
    // The alias goes into the statement as text too, so it is checked like a column name. Table
    // "orders" and alias "o" are passed on as "orders o".
    if (!AAlias.isEmpty())
        QelCheckSqlColumnName(AAlias);
    return LimitedSelectText(AQelConName, ATableName + u' ' + AAlias, AValue);
}

// Made to be appended to a statement: " limit 100" for postgres and an empty text for any other
// driver, which leaves the statement as it is.
QString TdataMain::AddLimit(const QString &AQelConName, int AValue)
{
    const QString driver = RequireQelDbCon(AQelConName).DriverName;
    if (driver.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" limit ") + QString::number(AValue);
    return QString();
}

// --- login and user -------------------------------------------------------------

void TdataMain::ReadUser(const TQelDataset &ADs)
{
    // Cleared before anything is read, so a refused attempt leaves nothing of an earlier user.
    // CheckLogin takes the empty FUserGuid as the sign of a refusal.
    FUserData.Clear();
    FUserGuid.clear();
    FUserId.clear();
    if (!ADs.Active() || ADs.IsEmpty())
        return;
    auto text = [&](const char *AField) {
        // A column the statement does not have gives an empty text instead of an error.
        const int ix = ADs.FieldIndex(QLatin1String(AField));
        return ix < 0 ? QString() : ADs.TextAt(0, ix);
    };
    FUserData.user_user_id = text("user_user_id");
    FUserData.userid = text("userid");
    FUserData.firstname = text("firstname");
    FUserData.lastname = text("lastname");
    FUserData.tel = text("tel");
    FUserData.email = text("email");
    FUserData.shortname = text("shortname");
    FUserGuid = FUserData.user_user_id;
    FUserId = FUserData.userid;
}

// The login check. A retry in which the dialog chose another database
// connects that database first, so the check runs where the user asked; an
// aborted retry ends the start-up at once. The password digest leaves the
// query's parameters and LoginPasswordHash when the check is done.
bool TdataMain::CheckLogin()
{
    CreateInter();
    IQelShellServices &shell = QelShellServices();
    int dbNumber = shell.LoginDbNumber();
    bool accepted = false;
    for (;;) {
        // Chosen anew in each round, since a retry may have moved to a database of another
        // generation.
        const QString &sql = LoginSql(FDefaultCon->QelGen);
        TQelParamsPtr query = QueryPrepare(FDefaultCon, QStringLiteral("pw"), sql);
        query->ParamAsString(QStringLiteral("lo"), shell.LoginName());
        query->ParamAsString(QStringLiteral("pw"), shell.LoginPasswordHash());
        TQelDatasetPtr ds;
        try {
            ds = QueryOpen(FDefaultCon, QStringLiteral("pw"));
        } catch (...) {
            // The digest is removed on this way as well, before the error goes on to the caller.
            query->ParamNull(QStringLiteral("pw"));
            shell.ClearLoginPasswordHash();
            throw;
        }
        query->ParamNull(QStringLiteral("pw"));
        ReadUser(*ds);
        if (!FUserGuid.isEmpty()) {
            accepted = true;
            break;
        }
        QelShowErrorMessage(QelDataMsg::LoginIncorrect);
        // False means that the dialog was aborted; accepted is still false then and the program is
        // ended below.
        if (!shell.Login())
            break;
        if (shell.LoginDbNumber() != dbNumber) {
            dbNumber = shell.LoginDbNumber();
            StartupStage = 1120;
            // Replaces FDefaultCon, and with it the query of this round. Nothing taken from the
            // old connection may be used after this, so the next round prepares its query from the
            // start.
            InitConnections();
            StartupStage = 1200;
        }
    }
    QueryClose(FDefaultCon, QStringLiteral("pw"));
    shell.ClearLoginPasswordHash();
    if (!accepted) {
        shell.Terminate();
        return false;
    }
    // Placed after the check for a refusal, so only a name that was accepted is stored.
    RememberLoginName(shell.LoginName());
    StartupStage = 1250;
    if (IQelPageServices *page = QelPageServicesSlot.Get()) {
        // The groups are read before the page is told of the login, so they are there when it
        // reacts.
        page->RefreshUserGroups(FUserGuid);
        page->LoginAccepted();
    }
    return true;
}

// The login dialog fills in the user settings file's name while the
// settings file names no user: the name of the login that passed, never
// one of a refused attempt (the dialog wrote each attempt's name; this
// module's copy of the file would put the first back when it is written).
void TdataMain::RememberLoginName(const QString &AName)
{
    TStringIniFile *user = UserIni();
    // A user name fixed in the program's settings file takes precedence, and then nothing is
    // written.
    if (!user || !FIni ||
        !FIni->ReadString(QStringLiteral("LOGIN"), QStringLiteral("username"), QString()).isEmpty())
        return;
    user->WriteString(QStringLiteral("LOGIN"), QStringLiteral("username"), AName);
    user->UpdateFile();
}

void TdataMain::CreateInter()
{
    // The old interpreter is gone before the new one is made, so two roots named "dmMain" never
    // exist side by side.
    FInter.reset();
    FInter = QelNewRootInterpreter(itSrvProc, QStringLiteral("dmMain"));
}

QString TdataMain::ReplaceSqlFunction(const QString &AText)
{
    // The interpreter is made by CheckLogin or InitWithoutLogin, so calls from the connection step
    // come too early and raise.
    if (!FInter)
        throw EQelError(QStringLiteral("The data module's interpreter is not created yet"));
    return FInter->ReplaceFunctions(AText);
}

// Only the name "usrid" is answered, and only after a login. An unknown AParam, like an empty one,
// gives the user_user_id, so a misspelled field does not show up as an empty text.
QString TdataMain::GetUserInfo(const QString &AName, const QString &AParam) const
{
    if (AName != QLatin1String("usrid") || FUserGuid.isEmpty())
        return QString();
    if (AParam == QLatin1String("firstname"))
        return FUserData.firstname;
    if (AParam == QLatin1String("lastname"))
        return FUserData.lastname;
    if (AParam == QLatin1String("tel"))
        return FUserData.tel;
    if (AParam == QLatin1String("email"))
        return FUserData.email;
    if (AParam == QLatin1String("shortname"))
        return FUserData.shortname;
    return FUserData.user_user_id;
}

// This generation identifies users by the userid column, the others by user_user_id. Before a
// login both are empty.
QString TdataMain::GetDefaultUserIdent() const
{
    if (FDefaultCon && FDefaultCon->QelGen == qg303QM)
        return FUserId;
    return FUserGuid;
}
