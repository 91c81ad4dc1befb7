// This file contains TQelConnectSettings, everything needed to connect one
// database, copied once from its settings section and never changed
// afterwards: worker threads may share the same object while the
// user-interface thread connects with it.
#pragma once

#include "uQelDbDriver.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TQelConnectSettings {
    QString Section;      // the settings section (DbName)
    QString ProviderName; // uProviderName as written
    QString Server;       // uServer; "host:port" sets the port
    QString Server2;      // uServer2; when set, half of the connects go there
    QString Database;     // Database as written
    QString User;         // User
    QString Password;     // Password, still enciphered
    QStringList Options;  // the non-empty so1..so12 lines, in key order
    QString Root;         // program folder with trailing "/" (bare file names)
};

using TQelConnectSettingsPtr = std::shared_ptr<const TQelConnectSettings>;

// Turns a stored (enciphered) password into the plain one.
using TQelPasswordDecipher = std::function<QString(const QString &)>;

// The server of one connect: uServer, or with uServer2 set one of the two
// by an even draw.
QString QelChooseServer(const TQelConnectSettings &ASettings);

// The database name the driver gets for AServer: a bare name (no folder
// part) of a file-based provider (SQLite, Firebird) with the server exactly
// "localhost" becomes a file in Root; every other text stays as written.
QString QelDatabasePath(const TQelConnectSettings &ASettings, const TQelProvider &AProvider,
                        const QString &AServer);

// Sets ADb up from ASettings (server, port, database, user, password,
// options) and opens it. Then the session set-up: PostgreSQL DateStyle
// 'ISO, DMY', the client's time zone and UTF8; MySQL/MariaDB
// NO_BACKSLASH_ESCAPES added to sql_mode, and CLIENT_FOUND_ROWS, so that rows
// affected count matched rows. Raises with the driver's message.
void QelOpenDatabase(QSqlDatabase &ADb, const TQelConnectSettings &ASettings,
                     const TQelProvider &AProvider, const TQelPasswordDecipher &ADecipher);
