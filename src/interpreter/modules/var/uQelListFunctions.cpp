// This file contains the variable and list functions.
#include "uQelListFunctions.h"

#include "uQelError.h"
#include "uQelFunctionParams.h"
#include "uQelTextFunctions.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarLists.h"
#include "uQelVarModule.h"

#include <limits>

namespace {

// Answers the functions that look up variables, text lists, CSV records and separated-line values
// held by the module. Each takes its parameters as text, turns list numbers and indexes into
// integers with a default that marks unreadable input, and then reads the matching container. Two
// of them also write: Var stores a counted value, and SepLine lengthens its list. The code after a
// QelFunctionParamError call relies on that call not returning.
constexpr int KMaxLength = std::numeric_limits<int>::max();

// "$VAR" and "$GVAR" counting: the step, the value before and the result.
QString CountVariable(TQelStringList &AVars, const QString &AName, const QString &AStep)
{
    const QString value = AVars.Value(AName);
    // The first letter gives the direction and the second the answer: "ib" and "db" return the new
    // value, "ia" and "da" the old one. An empty or unknown step is a plain read and stores
    // nothing.
    const bool increase = AStep == QLatin1String("ib") || AStep == QLatin1String("ia");
    const bool after = AStep == QLatin1String("ia") || AStep == QLatin1String("da");
    if (!increase && AStep != QLatin1String("db") && AStep != QLatin1String("da"))
        return value;
    // Text that is no integer counts as 0, so "ib" on "abc" stores "1". The sum is made in 64 bits
    // so that 2147483647 + 1 can be compared with the 32-bit limit; the error is raised before
    // anything is stored.
    const qint64 changed = qint64(StrToIntDef(value, 0)) + (increase ? 1 : -1);
    if (changed > std::numeric_limits<qint32>::max() ||
        changed < std::numeric_limits<qint32>::min())
        throw EQelError(QStringLiteral("Integer overflow"));
    const QString stored = IntToStr(changed);
    AVars.SetValue(AName, stored);
    // With "5" stored, "ia" returns "5" and "ib" returns "6", and both leave "6" behind. The old
    // value is returned as the text it was, even when it was no number.
    return after ? value : stored;
}

int IndexOfText(const QStringList &AList, const QString &AText)
{
    // The first match wins, so of two columns with the same caption only the left one can be
    // reached by name.
    for (qsizetype i = 0; i < AList.size(); ++i)
        if (QelSameText(AList.at(i), AText))
            return int(i);
    return -1;
}

// The field AIndex of a list of fields: an index outside is the list's error.
const QString &FieldAt(const QStringList &AFields, int AIndex)
{
    if (AIndex < 0 || AIndex >= AFields.size())
        throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return AFields.at(AIndex);
}

} // namespace

bool QelIsNumericName(const QString &AName)
{
    qsizetype i = 0;
    // Blanks are skipped only in front: " -12" is numeric, but "12 " is not, because the loop
    // below meets the blank. A lone sign is not numeric either.
    while (i < AName.size() && AName.at(i) == u' ')
        ++i;
    if (i < AName.size() && (AName.at(i) == u'+' || AName.at(i) == u'-'))
        ++i;
    if (i == AName.size())
        return false;
    for (; i < AName.size(); ++i)
        if (AName.at(i) < u'0' || AName.at(i) > u'9')
            return false;
    return true;
}

QString TQelListFunctions::Var(TQelVarModule &AModule, const QString &ACommand, TArgs AParams)
{
    // Lower-casing makes names independent of case. The trimmed copy serves only the test for
    // emptiness; blanks around a name stay part of it.
    const QString name = QelLower(QelParam(AParams, 0));
    if (QelTrim(name).isEmpty())
        QelFunctionParamError(AModule, QStringLiteral("$VAR(name) - name ist leer"));
    if (QelIsNumericName(name))
        QelFunctionParamError(AModule, QStringLiteral("$VAR(name) - name is numeric"));
    TQelStringList &vars =
        ACommand == QLatin1String("$GVAR") ? GlobalVariables() : AModule.NamedVariables();
    return CountVariable(vars, name, QelLower(QelParamOr(AParams, 1, QString())));
}

QString TQelListFunctions::Text(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    // A list number that cannot be read selects list 1, unlike TextTr, where it is an error.
    const TQelStringList &list = AModule.TextList(StrToIntDef(QelParam(AParams, 0), 1));
    if (AParams.size() < 2)
        return list.Text();
    const QString selector = QelLower(AParams.at(1));
    if (selector == QLatin1String("cnt") || selector == QLatin1String("count"))
        return IntToStr(list.Count());
    if (selector == QLatin1String("last"))
        return list.IsEmpty() ? QString() : list.Get(list.Count() - 1);
    if (selector == QLatin1String("ix")) {
        // No third parameter and no match both give the empty text, so the answer "0" always means
        // the first line.
        const int index = AParams.size() > 2 ? list.IndexOf(AParams.at(2)) : -1;
        return index < 0 ? QString() : IntToStr(index);
    }
    // Each CR LF is replaced by the third parameter, or dropped when there is none.
    if (selector == QLatin1String("as_line") || selector == QLatin1String("asline"))
        return list.Text().replace(QStringLiteral("\r\n"), QelParamOr(AParams, 2, QString()));
    // A selector that is neither a known word nor a number becomes -1 and gives the empty text, as
    // does an index past the end: with 3 lines, 0 to 2 return a line and 3 returns nothing.
    const int index = StrToIntDef(selector, -1);
    if (index == -1 || index >= list.Count())
        return QString();
    return list.Get(index); // below -1: the list's index error
}

QString TQelListFunctions::TextTr(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    const int number = StrToIntDef(QelParam(AParams, 0), -1);
    if (number < 0)
        QelFunctionParamError(AModule, QStringLiteral("$TEXT(ix) - ix missing or less 0"));
    return QelTrimRight(AModule.TextList(number).Text());
}

QString TQelListFunctions::TextCompare(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    if (AParams.size() < 2)
        return QString();
    // Trimming both texts lets lists that differ only in surrounding white space count as equal;
    // case and inner blanks still matter.
    const QString first = QelTrim(AModule.TextList(StrToIntDef(AParams.at(0), 1)).Text());
    const QString second = QelTrim(AModule.TextList(StrToIntDef(AParams.at(1), 1)).Text());
    return BoolToYN(first == second);
}

QString TQelListFunctions::TextHasLine(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$TEXT_HASLINE - number of params too low");
    const TQelStringList &list = AModule.TextList(StrToIntDef(AParams.at(0), 1));
    // The third and fourth parameters replace the answers "Y" and "N".
    if (list.IndexOf(AParams.at(1)) >= 0)
        return QelParamOr(AParams, 2, QStringLiteral("Y"));
    return QelParamOr(AParams, 3, QStringLiteral("N"));
}

QString TQelListFunctions::Vtvl(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 3, "$VTVL - number of params too low");
    const int number = StrToIntDef(AParams.at(2), -1);
    if (number < 0)
        QelFunctionParamError(AModule,
                              QStringLiteral("$VTVL(ix) - id of text not numeric or less 0"));
    const TQelStringList &list = AModule.TextList(number);
    const int index = list.IndexOfName(AParams.at(0));
    if (index < 0)
        return AParams.at(1);
    const QString &line = list.Get(index);
    // Cuts at the first "=", so the line "a=b=c" gives "b=c" for the name "a".
    return line.mid(line.indexOf(u'=') + 1);
}

QString TQelListFunctions::Csv(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$CSV(ix, n) - number of params low");
    const int number = StrToIntDef(AParams.at(0), -1);
    if (number < 0)
        QelFunctionParamError(AModule, QStringLiteral("$CSV(ix, n) - ix missing or lower 0"));
    const QStringList &fields = AModule.GetCsvLineList(number).Fields;
    const int column = StrToIntDef(AParams.at(1), -1);
    QString result;
    // A number is taken as a zero-based column and anything else as a header caption, so a column
    // whose caption is "2" cannot be reached by that name. The text "-1" is also looked up as a
    // caption.
    if (column == -1) {
        const int index =
            IndexOfText(AModule.GetCsvHeaderList(number).Fields, QelLower(QelTrim(AParams.at(1))));
        // The header may have more columns than the current line; a caption found beyond the
        // line's last field is reported as not found.
        if (index < 0 || index >= fields.size())
            QelFunctionParamError(AModule, QStringLiteral("$CSV(ix, n) - Column n not found: ") +
                                               AParams.at(1));
        result = fields.at(index);
    } else if (column < fields.size()) {
        result = FieldAt(fields, column); // below -1: the list's index error
    } else {
        QelFunctionParamError(
            AModule, QStringLiteral("$CSV(ix, n) - n must be less then the number of columns"));
    }
    if (AParams.size() > 2) {
        // The start counts from 1: "abcdef" with 2 and 3 gives "bcd". A start that is missing,
        // unreadable or below 1 keeps the whole field, and a missing length runs to its end.
        const int start = StrToIntDef(AParams.at(2), -1);
        if (start > 0)
            result =
                QelCopy(result, start, StrToIntDef(QelParamOr(AParams, 3, QString()), KMaxLength));
    }
    return result;
}

QString TQelListFunctions::CsvLine(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    QelNeedParams(AModule, AParams, 2, "$CSV_LINE(ix, n) - number of params low");
    const int number = StrToIntDef(AParams.at(0), -1);
    if (number < 0)
        QelFunctionParamError(AModule, QStringLiteral("$CSV_LINE(ix, n) - ix missing or lower 0"));
    // Any second parameter other than "header", in whatever case, returns the current line.
    if (QelLower(AParams.at(1)) == QLatin1String("header"))
        return AModule.GetCsvHeaderList(number).Joined();
    return AModule.GetCsvLineList(number).Joined();
}

QString TQelListFunctions::SepLine(TQelVarModule &AModule, const QString &, TArgs AParams)
{
    const int index = StrToIntDef(QelParam(AParams, 0), -1);
    if (index < 0)
        QelFunctionParamError(AModule, QStringLiteral("$SEPLINE(ix) - ix missed or below 0"));
    TQelStringList &values = AModule.SepLineValues();
    // Fills up with empty entries instead of raising an index error. Asking for index 3 of a list
    // with 2 values adds two entries, and the list then keeps 4.
    while (values.Count() <= index)
        values.Add(QString());
    return values.Get(index);
}
