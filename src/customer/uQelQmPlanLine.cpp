// This file contains the line of a seat plan (see uQelQmPlanLine.h).
#include "uQelQmPlanLine.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelQmData.h"
#include "uQelValues.h"

#include <QRegularExpression>

namespace {

// Reads the parameters of one plan line through the interpreter that runs it, turns them into
// texts, checked numbers and colours, and opens the seat query. Lengths and sizes share one range
// check with different limits, and warnings and failures go to the log of the root interpreter.
constexpr float KMaxMillimetres = 100000;
constexpr float KMaxPoints = 1000;

} // namespace

// Root() runs inside the initialiser list and uses FInter and FWord, so both must stay declared
// before FSeatSql.
TQelQmPlanLine::TQelQmPlanLine(TQelCustomInterpreter &AExecInter, QString AWord)
    : FInter(AExecInter), FWord(std::move(AWord)), FSeatSql(Root().GetSqlAndClear(1))
{
}

TQelInterpreter &TQelQmPlanLine::Root() const
{
    // The check comes first because the pointer is turned into a reference below, which must not
    // be done with null.
    if (!FInter.Inter())
        throw EQelError(FWord + QStringLiteral(": the line has no root interpreter"));
    return *FInter.Inter();
}

QString TQelQmPlanLine::Text(const char *AName, const QString &ADefault) const
{
    return FInter.FindParamStringReplaced(FInter.LineP(), QLatin1String(AName), ADefault);
}

bool TQelQmPlanLine::Bool(const char *AName, bool ADefault) const
{
    return FInter.FindParamBooleanReplaced(FInter.LineP(), QLatin1String(AName), ADefault);
}

int TQelQmPlanLine::Integer(const QString &AName, int ADefault) const
{
    QString raw;
    if (!FInter.FindParam(FInter.LineP(), AName, raw))
        return ADefault;
    const QString text = FInter.ReplaceFunctions(raw).trimmed();
    // 12 is returned here, 12x falls through to the default, and 3000000000 matches the digit
    // pattern below and fails the line.
    if (const std::optional<qint32> value = TryStrToInt(text))
        return *value;
    // Digits that no integer holds are refused, not taken as the default.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (digits.match(text).hasMatch())
        Fail(FWord + QStringLiteral(", value out of range: ") + AName);
    return ADefault;
}

float TQelQmPlanLine::Number(const char *AName, float ADefault, float ALow, float AHigh) const
{
    const float value =
        FInter.FindParamSingleReplaced(FInter.LineP(), QLatin1String(AName), ADefault);
    if (!(value >= ALow && value <= AHigh)) // NaN fails too
        Fail(FWord + QStringLiteral(", value out of range: ") + QLatin1String(AName));
    return value;
}

float TQelQmPlanLine::Millimetres(const char *AName, float ADefault) const
{
    return Number(AName, ADefault, -KMaxMillimetres, KMaxMillimetres);
}

float TQelQmPlanLine::Points(const char *AName, float ADefault) const
{
    return Number(AName, ADefault, 0, KMaxPoints);
}

QColor TQelQmPlanLine::Colour(const QString &AName, QRgb ADefault) const
{
    const int value = Integer(AName, int(ADefault));
    // The alpha bits are forced on, so 0xffff00 becomes opaque yellow. A negative value still
    // gives a colour from its lower 24 bits: -1 is white.
    return QColor::fromRgb(QRgb(value) | 0xff000000u);
}

TQelDatasetPtr TQelQmPlanLine::OpenSeatQuery() const
{
    const QString db = Text("db", QStringLiteral("default"));
    TQelDbCon &con = QelQmConnection(db);
    TQelInterpreter &root = Root();
    const QString name = root.Name() + u'~' + db;
    QelQmSqlAndParams(FInter, con, name, FSeatSql);
    return QelRequireDataMain().QueryOpen(&con, name);
}

void TQelQmPlanLine::Warn(const QString &AText) const
{
    Root().DoLog(QStringLiteral("W"), AText);
}

void TQelQmPlanLine::Fail(const QString &AText) const
{
    // LogError has to raise here: Fail is declared noreturn, and Integer and Number have no branch
    // of their own for going on after a refused value.
    Root().LogError(AText);
}
