// histsqlrun: prints what the table and history SQL generator makes of a
// table definition, as the developer tools' SQL page shows it.
// A developer tool built with the tests; not part of the client.
//
//   histsqlrun [--ini SETTINGS] [--replace] DRIVER COMMAND FILE
//
// DRIVER is a database type ("sqlite", "postgres", ...), COMMAND the name
// of a command index ("ciGeneralHistTable", ...), FILE the definition in
// UTF-8 (or - for standard input). The text goes to standard output as
// UTF-8 followed by one line feed. --ini starts the data module from that
// settings file as qslrun does (without login), so the connection
// "default" gives the history suffix, the columns of the alters and the
// database of "ciGeneralScript"; without it the suffix is "_hist". An error
// prints "ERROR", a tab and the message and exits with 1.
#include "dmMain.h"
#include "uQelDataLayer.h"
#include "uQelDataModules.h"
#include "uQelError.h"
#include "uQelInterpreterModules.h"
#include "uQelDataServices.h"
#include "uQelStartup.h"
#include "udataHistSql.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>
#include <memory>

namespace {

void PrintText(const QString &AText)
{
    const QByteArray bytes = (AText + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int Fail(const QString &AMessage)
{
    PrintText(QStringLiteral("ERROR\t") + AMessage);
    return 1;
}

bool ReadSource(const QString &APath, QString &AText)
{
    QFile file;
    const bool open = APath == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(APath), file.open(QIODevice::ReadOnly));
    if (!open)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    AText = decoder.decode(file.readAll());
    if (AText.startsWith(QChar(0xFEFF)))
        AText.remove(0, 1);
    return true;
}

struct TOptions {
    QString Ini;
    bool Replace = false;
    QStringList Positional; // driver, command, file
};

bool ReadOptions(const QStringList &AArgs, TOptions &AOptions)
{
    for (int i = 1; i < AArgs.size(); ++i) {
        const QString &arg = AArgs.at(i);
        if (arg == u"--ini") {
            if (i + 1 >= AArgs.size())
                return false;
            AOptions.Ini = AArgs.at(++i);
        } else if (arg == u"--replace") {
            AOptions.Replace = true;
        } else {
            AOptions.Positional << arg;
        }
    }
    return AOptions.Positional.size() == 3;
}

// The database the login dialog would preselect: [DB] "default".
int DefaultDbNumber(const QString &AIni)
{
    TStringIniFile ini(AIni);
    const int n = ini.ReadInteger(QStringLiteral("DB"), QStringLiteral("default"), 1);
    return n > 0 ? n : 1;
}

int Run(const TOptions &AOptions, IQelShellServices &AShell)
{
    TDataHistCmdIx command;
    if (!DataHistCmdIxFromName(AOptions.Positional.at(1), command))
        return Fail(QStringLiteral("unknown command: ") + AOptions.Positional.at(1));
    QString definition;
    if (!ReadSource(AOptions.Positional.at(2), definition))
        return Fail(QStringLiteral("cannot read ") + AOptions.Positional.at(2));
    std::unique_ptr<TdataMain> data;
    if (!AOptions.Ini.isEmpty()) {
        const QString ini = QFileInfo(AOptions.Ini).absoluteFilePath();
        data = std::make_unique<TdataMain>(
            TdataMain::TPlaces{QFileInfo(ini).absolutePath(), ini, QString()});
        try {
            AShell.SetLoginValues(DefaultDbNumber(ini), QString(), QString());
            data->InitWithoutLogin();
        } catch (const EQelError &e) {
            return Fail(StartupFailureText() + QStringLiteral(": ") + e.Message());
        }
    }
    try {
        PrintText(TDataHistSql::GetText(QStringLiteral("default"), AOptions.Positional.at(0),
                                        definition, command, false, AOptions.Replace));
    } catch (...) {
        return Fail(QelCurrentErrorMessage());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterInterpreterModules();
    QelRegisterDataModules();
    TOptions options;
    if (!ReadOptions(QCoreApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: histsqlrun [--ini SETTINGS] [--replace] DRIVER COMMAND FILE"
                             "  (FILE - for standard input)\n");
        return 2;
    }
    TQelDataLayer layer;
    // A shell without a window; the data module's error messages go to
    // standard error.
    IQelShellServices shell;
    TQelServiceRegistration<IQelShellServices> shellRegistration(QelShellServicesSlot, shell);
    return Run(options, shell);
}
