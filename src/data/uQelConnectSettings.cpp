// This file contains connecting a database from its settings (see
// uQelConnectSettings.h).
#include "uQelConnectSettings.h"

#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelSqlError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

namespace {

bool HasFolderPart(const QString &AText)
{
    return AText.contains(u'/') || AText.contains(u'\\') ||
           (AText.size() >= 2 && AText.at(1) == u':');
}

// "host:port" splits into host and port; a text without a port (or with a
// port that is no number) stays the host.
void SplitServer(const QString &AServer, QString &AHost, int &APort)
{
    AHost = AServer.trimmed();
    APort = -1;
    const qsizetype colon = AHost.lastIndexOf(u':');
    if (colon <= 0 || AHost.count(u':') != 1)
        return;
    bool ok = false;
    const int port = AHost.mid(colon + 1).toInt(&ok);
    if (ok && port > 0) {
        APort = port;
        AHost = AHost.left(colon);
    }
}

// One provider option line "Provider.Option=Value": option and value.
bool SplitOption(const QString &ALine, QString &AOption, QString &AValue)
{
    const qsizetype eq = ALine.indexOf(u'=');
    if (eq < 0)
        return false;
    QString key = ALine.left(eq).trimmed();
    const qsizetype dot = key.lastIndexOf(u'.');
    AOption = (dot >= 0 ? key.mid(dot + 1) : key).toLower();
    AValue = ALine.mid(eq + 1).trimmed();
    return true;
}

bool TrueText(const QString &AValue)
{
    return AValue.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           AValue == QLatin1String("1");
}

// The provider options that mean something to Qt SQL: "Port",
// "ConnectionTimeout"; "ForceCreateDatabase" for SQLite. Options of the
// original data-access components that have no counterpart here (fetch
// sizes, unicode switches, ...) are left out.
struct TOptionSetup {
    int Port = -1;
    QStringList QtOptions;
    bool ForceCreate = false;
};

TOptionSetup ReadOptions(const QStringList &ALines, const TQelProvider &AProvider)
{
    TOptionSetup setup;
    // Rows affected count the rows an update matched, as on the other
    // databases, not only those whose values it changed.
    if (AProvider.Kind == TQelDbKind::dkMySql)
        setup.QtOptions << QStringLiteral("CLIENT_FOUND_ROWS");
    for (const QString &line : ALines) {
        QString option, value;
        if (!SplitOption(line, option, value))
            continue;
        if (option == u"port") {
            setup.Port = value.toInt();
        } else if (option == u"connectiontimeout" || option == u"connecttimeout") {
            if (AProvider.Kind == TQelDbKind::dkPostgres)
                setup.QtOptions << QStringLiteral("connect_timeout=%1").arg(value.toInt());
            else if (AProvider.Kind == TQelDbKind::dkMySql)
                setup.QtOptions
                    << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(value.toInt());
        } else if (option == u"forcecreatedatabase") {
            setup.ForceCreate = TrueText(value);
        }
    }
    return setup;
}

void Exec(QSqlDatabase &ADb, const QString &ASql)
{
    QSqlQuery q(ADb);
    if (!q.exec(ASql))
        QelRaiseSql(q.lastError());
}

QString Quoted(QString AText)
{
    return u'\'' + AText.replace(u'\'', QLatin1String("''")) + u'\'';
}

void SetupPostgres(QSqlDatabase &ADb)
{
    Exec(ADb, QStringLiteral("SET client_encoding TO 'UTF8'"));
    Exec(ADb, QStringLiteral("SET DateStyle TO 'ISO, DMY'"));
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    QSqlQuery q(ADb);
    if (zone.isEmpty() || !q.exec(QStringLiteral("SET TIME ZONE ") + Quoted(zone))) {
        const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
        const QString text = QStringLiteral("%1%2:%3")
                                 .arg(offset < 0 ? u'-' : u'+')
                                 .arg(qAbs(offset) / 60, 2, 10, QChar(u'0'))
                                 .arg(qAbs(offset) % 60, 2, 10, QChar(u'0'));
        Exec(ADb, QStringLiteral("SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE").arg(text));
    }
}

void SetupMySql(QSqlDatabase &ADb)
{
    Exec(ADb, QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', "
                             "NULLIF(@@SESSION.sql_mode, ''), 'NO_BACKSLASH_ESCAPES')"));
}

QString SqlServerConnectionString(const QString &AServer, const QString &ADatabase)
{
    if (ADatabase.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive))
        return ADatabase;
    return QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=%1;DATABASE=%2")
        .arg(AServer, ADatabase);
}

} // namespace

QString QelChooseServer(const TQelConnectSettings &ASettings)
{
    if (ASettings.Server2.isEmpty())
        return ASettings.Server;
    return QRandomGenerator::global()->bounded(2) == 0 ? ASettings.Server : ASettings.Server2;
}

QString QelDatabasePath(const TQelConnectSettings &ASettings, const TQelProvider &AProvider,
                        const QString &AServer)
{
    const QString &db = ASettings.Database;
    if (AProvider.FileBased() && !db.isEmpty() && !HasFolderPart(db) &&
        AServer == QLatin1String("localhost"))
        return ASettings.Root + db;
    return db;
}

void QelOpenDatabase(QSqlDatabase &ADb, const TQelConnectSettings &ASettings,
                     const TQelProvider &AProvider, const TQelPasswordDecipher &ADecipher)
{
    ADb.close();
    const QString server = QelChooseServer(ASettings);
    const QString database = QelDatabasePath(ASettings, AProvider, server);
    const TOptionSetup options = ReadOptions(ASettings.Options, AProvider);
    QString host;
    int port = -1;
    SplitServer(server, host, port);
    if (options.Port > 0)
        port = options.Port;
    if (AProvider.Kind == TQelDbKind::dkSqlite) {
        if (database != QLatin1String(":memory:") && !options.ForceCreate &&
            !QFileInfo::exists(database))
            throw EQelError(QelDataMsg::DatabaseFileMissing.arg(database));
        ADb.setDatabaseName(database);
    } else if (AProvider.SqlServer) {
        ADb.setDatabaseName(SqlServerConnectionString(server, database));
    } else {
        ADb.setDatabaseName(database);
        ADb.setHostName(host);
        if (port > 0)
            ADb.setPort(port);
    }
    ADb.setUserName(ASettings.User);
    QString password = ADecipher ? ADecipher(ASettings.Password) : ASettings.Password;
    ADb.setPassword(password);
    password.fill(u' ');
    ADb.setConnectOptions(options.QtOptions.join(u';'));
    const bool opened = ADb.open();
    ADb.setPassword(QString());
    if (!opened)
        QelRaiseSql(ADb.lastError());
    if (AProvider.Kind == TQelDbKind::dkPostgres)
        SetupPostgres(ADb);
    else if (AProvider.Kind == TQelDbKind::dkMySql)
        SetupMySql(ADb);
}
