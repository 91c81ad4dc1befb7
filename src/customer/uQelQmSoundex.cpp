// This file contains the phonetic codes (see uQelQmSoundex.h).
#include "uQelQmSoundex.h"

#include "uQelFunctionParams.h"
#include "uQelQmData.h"
#include "uQelQmDialect.h"
#include "uQelQmModule.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

// Gets a phonetic code for a text by letting the connection's database compute it. FnSoundex reads
// the call's parameters, ModeLetter reduces the mode to one of two letters, and DbSoundex picks
// the statement for the database kind, runs it and turns the first field into an integer.
QChar TQelQmSoundex::ModeLetter(const QString &AMode)
{
    return QelUpper(AMode).startsWith(u'O') ? QChar(u'O') : QChar(u'N');
}

int TQelQmSoundex::DbSoundex(const QString &AConName, const QString &AText, QChar AMode,
                             int ALength)
{
    TQelDbCon &con = QelQmConnection(AConName);
    const TQelQmDialect &dialect = QelQmDialectOf(con.Kind());
    const QChar mode = AMode == u'O' ? QChar(u'O') : QChar(u'N');
    QString sql = QString::fromLatin1(dialect.Soundex);
    // A dialect that does not bind the mode takes it as lower-case statement text; it is already
    // narrowed to O or N here, whatever letter the caller passed.
    if (!dialect.SoundexBindsMode)
        sql = sql.arg(mode.toLower());
    const QString name = QStringLiteral("soundex");
    TQelParams &query = QelQmPrepare(con, name, sql);
    query.ParamAsString(QStringLiteral("txt"), AText);
    query.ParamAsInteger(QStringLiteral("len"), ALength);
    if (dialect.SoundexBindsMode)
        query.ParamAsString(QStringLiteral("mode"), QString(mode));
    TQelDatasetPtr rows;
    if (!QelQmOpen(con, name, rows) || rows->IsNull(0))
        return 0;
    return StrToInt(rows->AsString(0));
}

QString TQelQmSoundex::FnSoundex(TQelQmModule &AModule, const QString &, const QStringList &AParams)
{
    // This check must stay ahead of the at() calls below, which need three entries.
    if (AParams.size() < 3)
        AModule.Fail(QStringLiteral("$QM_SOUNDEX Anzahl der Parameter zu gering"));
    const int code = DbSoundex(QelParamOr(AParams, 3, QStringLiteral("default")), AParams.at(2),
                               ModeLetter(AParams.at(0)), StrToIntDef(AParams.at(1), 5));
    return IntToStr(code);
}
