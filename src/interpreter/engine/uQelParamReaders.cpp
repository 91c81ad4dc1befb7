// This file contains the parameter readers of the interpreter: the scanning
// rule FindParam, the typed members of its family and the combined readers
// (rights, primary key, data source, "v_" variables).
//
// In «a=1 b="x y" A=3»: a is «1» (the first match; «A=3» is never seen),
// b is «x y», c is absent; in «x= y=2» x is present and empty, in «y=2 x=»
// x is absent; in «c="a b=1"» b is absent (inside quotes).
#include "uQelCustomInterpreter.h"
#include "uQelSecretMask.h"

#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uStringIniFile.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

namespace {

// Only the letters A to Z move, by 32: «Q» (81) becomes «q» (113). Digits, signs and characters
// outside ASCII come back unchanged.
char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + 32) : AChar;
}

// Whether the line holds AKey at APos without regard to case.  Two ASCII
// characters are compared here; any other pair goes to the library's
// comparison (some characters outside ASCII fold to ASCII letters).
bool KeyAt(const QString &ALine, qsizetype APos, QStringView AKey)
{
    // No length check here: the caller must ensure that APos plus the key's length stays inside
    // the line. The loop condition in FindParamIn does so.
    for (qsizetype i = 0; i < AKey.size(); ++i) {
        const char16_t c = ALine.at(APos + i).unicode();
        const char16_t k = AKey.at(i).unicode();
        // At the first pair with a character outside ASCII, the library compares the whole
        // remaining piece at once, so its answer is final and the loop does not resume.
        if (c >= 0x80 || k >= 0x80)
            return QStringView(ALine)
                       .mid(APos + i, AKey.size() - i)
                       .compare(AKey.mid(i), Qt::CaseInsensitive) == 0;
        if (AsciiLower(c) != AsciiLower(k))
            return false;
    }
    return true;
}

// An empty text counts as ASCII, so FindParamIn takes an empty name on its path without
// lower-casing.
bool IsAscii(const QString &AText)
{
    for (const QChar LChar : AText)
        if (LChar.unicode() > 0x7F)
            return false;
    return true;
}

// Text that is no number gives ADefault, so for the integer readers «n=abc» ends like an absent n.
int ToInteger(const QString &AText, int ADefault)
{
    return StrToIntDef(AText, ADefault);
}

// The text is parsed as a double and then narrowed to float, so digits beyond float precision are
// lost.
float ToSingle(const QString &AText, float ADefault)
{
    const std::optional<double> LValue = TryStrToFloat(AText);
    return LValue ? float(*LValue) : ADefault;
}

// The value of AName in ALine converted by AConvert, its functions replaced
// first when AReplaced (a secret's without a trace in the debug log);
// ADefault when the parameter is absent.
template <class TResult, class TConvert>
TResult ReadParam(TQelCustomInterpreter &AInter, const QString &ALine, const QString &AName,
                  bool AReplaced, TResult ADefault, TConvert AConvert)
{
    QString value;
    // An absent parameter leaves here before any function runs, and ADefault is passed back
    // neither converted nor replaced.
    if (!TQelCustomInterpreter::FindParamIn(ALine, AName, value))
        return ADefault;
    if (!AReplaced)
        return AConvert(value);
    // The parameter's name, not its value, decides whether the replacement stays out of the trace.
    // Conversion comes last, so it sees the function's result and not its call.
    return AConvert(QelIsSecretName(AName) ? AInter.ReplaceFunctionsUntraced(value)
                                           : AInter.ReplaceFunctions(value));
}

} // namespace

// AParam is written only when the answer is true. On false it keeps what the caller had in it, so
// callers must test the answer or preset the text.
bool TQelCustomInterpreter::FindParamIn(const QString &AZeile, const QString &AName,
                                        QString &AParam)
{
    // The key is the name and "=", compared without regard to case; an
    // ASCII name compares the same whether lower-cased or not, so only
    // other names are lower-cased first.
    QString LLowerKey;
    // The added «=» keeps LLowerKey from being empty once it is set, which is how the next
    // statement tells the two cases apart.
    if (!IsAscii(AName))
        LLowerKey = QelLower(AName) + u'=';
    // LKey is a view without the «=» into AName or LLowerKey; it owns no text, so LLowerKey has to
    // be declared outside the branch and outlive the loop.
    const QStringView LKey =
        LLowerKey.isEmpty() ? QStringView(AName) : QStringView(LLowerKey).chopped(1);
    const qsizetype LKeyLength = LKey.size() + 1;
    const qsizetype LCount = AZeile.size();
    bool LQuote = false;
    // The bound keeps both the «=» test and KeyAt inside the line. For b in «a=1 b=2» the key
    // length is 2: at I = 4 the character before is a blank, position 5 holds «=», and the value
    // starts at 6.
    for (qsizetype I = 0; I + LKeyLength <= LCount; ++I) {
        const QChar LChar = AZeile.at(I);
        // A key must open the line or follow a blank, so looking for b does not match inside
        // «ab=1». The cheap tests for blank and «=» run first and spare most positions the
        // comparison in KeyAt.
        if (!LQuote && (I == 0 || AZeile.at(I - 1) == u' ') &&
            AZeile.at(I + LKeyLength - 1) == u'=' && KeyAt(AZeile, I, LKey)) {
            const qsizetype LValue = I + LKeyLength;
            if (LValue >= LCount)
                return false; // the key at the very end of the line
            if (AZeile.at(LValue) == u'"') {
                const qsizetype LClose = AZeile.indexOf(u'"', LValue + 1);
                if (LClose < 0)
                    return false; // an unclosed quote
                // In «b="x y"» the value position is 2 and the closing quote is at 6, so mid(3, 3)
                // takes «x y». For «b=""» the result is present but empty.
                AParam = AZeile.mid(LValue + 1, LClose - LValue - 1);
                return true;
            }
            // A bare value ends at the first blank, even after a quote within it: «a=x"y z"» gives
            // «x"y». A blank directly after the «=» gives a present, empty value.
            const qsizetype LBlank = AZeile.indexOf(u' ', LValue);
            AParam = LBlank < 0 ? AZeile.mid(LValue) : AZeile.mid(LValue, LBlank - LValue);
            return true;
        }
        // Toggled after the key test, for quotes that belong to parameters other than the wanted
        // one. Between an opening and a closing quote nothing can match, so text inside a value is
        // not mistaken for a parameter.
        if (LChar == u'"')
            LQuote = !LQuote;
    }
    return false;
}

bool TQelCustomInterpreter::FindParam(const QString &AZeile, const QString &AName, QString &AParam)
{
    return FindParamIn(AZeile, AName, AParam);
}

bool TQelCustomInterpreter::FindParam(const QString &AName, QString &AParam)
{
    return FindParamIn(FLineP, AName, AParam);
}

QString TQelCustomInterpreter::FindParamString(const QString &AName, const QString &ADefault)
{
    return FindParamString(FLineP, AName, ADefault);
}

// ADefault stands for an absent parameter only; «x=""» gives the empty text. Functions in the
// value stay as written.
QString TQelCustomInterpreter::FindParamString(const QString &LineP, const QString &AName,
                                               const QString &ADefault)
{
    QString LValue;
    return FindParamIn(LineP, AName, LValue) ? LValue : ADefault;
}

// The default is lower-cased together with the value, so a caller gets lower case on both paths.
QString TQelCustomInterpreter::FindParamStringLower(const QString &AName, const QString &ADefault)
{
    return QelLower(FindParamString(FLineP, AName, ADefault));
}

QString TQelCustomInterpreter::FindParamStringLower(const QString &ALineP, const QString &AName,
                                                    const QString &ADefault)
{
    return QelLower(FindParamString(ALineP, AName, ADefault));
}

QString TQelCustomInterpreter::FindParamStringReplaced(const QString &LineP, const QString &AName,
                                                       const QString &ADefault)
{
    QString LValue;
    if (!FindParamIn(LineP, AName, LValue))
        return ADefault;
    // Replacement happens after the value has been cut out, so blanks or quotes in a function's
    // result cannot shift the limits of the parameter.
    return QelIsSecretName(AName) ? ReplaceFunctionsUntraced(LValue) : ReplaceFunctions(LValue);
}

int TQelCustomInterpreter::FindParamInteger(const QString &AName, int ADefault)
{
    return FindParamInteger(FLineP, AName, ADefault);
}

// ADefault is handed over twice: ReadParam returns it when the parameter is absent, the lambda
// when the text is no integer.
int TQelCustomInterpreter::FindParamInteger(const QString &AZeile, const QString &AName,
                                            int ADefault)
{
    return ReadParam(*this, AZeile, AName, false, ADefault,
                     [ADefault](const QString &AValue) { return ToInteger(AValue, ADefault); });
}

int TQelCustomInterpreter::FindParamIntegerReplaced(const QString &AZeile, const QString &AName,
                                                    int ADefault)
{
    return ReadParam(*this, AZeile, AName, true, ADefault,
                     [ADefault](const QString &AValue) { return ToInteger(AValue, ADefault); });
}

bool TQelCustomInterpreter::FindParamBoolean(const QString &AName, bool ADefault)
{
    return FindParamBoolean(FLineP, AName, ADefault);
}

bool TQelCustomInterpreter::FindParamBoolean(const QString &AZeile, const QString &AName,
                                             bool ADefault)
{
    // StrToBoolJN does not receive ADefault, so the default covers absence only; for a present
    // value, even an empty one, the converter alone decides.
    return ReadParam(*this, AZeile, AName, false, ADefault, StrToBoolJN);
}

// Absent: ADefault itself (as the text "Y" or "N" it would replace to the same).
bool TQelCustomInterpreter::FindParamBooleanReplaced(const QString &ALineP, const QString &AName,
                                                     bool ADefault)
{
    return ReadParam(*this, ALineP, AName, true, ADefault, StrToBoolJN);
}

float TQelCustomInterpreter::FindParamSingle(const QString &AName, float ADefault)
{
    return FindParamSingle(FLineP, AName, ADefault);
}

float TQelCustomInterpreter::FindParamSingle(const QString &AZeile, const QString &AName,
                                             float ADefault)
{
    return ReadParam(*this, AZeile, AName, false, ADefault,
                     [ADefault](const QString &AValue) { return ToSingle(AValue, ADefault); });
}

float TQelCustomInterpreter::FindParamSingleReplaced(const QString &AZeile, const QString &AName,
                                                     float ADefault)
{
    return ReadParam(*this, AZeile, AName, true, ADefault,
                     [ADefault](const QString &AValue) { return ToSingle(AValue, ADefault); });
}

TColor TQelCustomInterpreter::FindParamColor(const QString &AName, TColor ADefault)
{
    return FindParamColor(FLineP, AName, ADefault);
}

TColor TQelCustomInterpreter::FindParamColor(const QString &AZeile, const QString &AName,
                                             TColor ADefault)
{
    // As with the booleans, ADefault covers only an absent parameter; what a present text means is
    // left to StrToColor.
    return ReadParam(*this, AZeile, AName, false, ADefault, StrToColor);
}

TQelPageCellType TQelCustomInterpreter::FindParamCelltype(const QString &AName)
{
    return FindParamCelltype(FLineP, AName);
}

// There is no default to pass: an absent parameter reaches StrToCellType as empty text, the same
// as one that is present and empty.
TQelPageCellType TQelCustomInterpreter::FindParamCelltype(const QString &ALineP,
                                                          const QString &AName)
{
    return StrToCellType(FindParamStringLower(ALineP, AName, QString()));
}

TQelAlignment TQelCustomInterpreter::FindParamAlignment(const QString &AZeileP,
                                                        const QString &AParamName,
                                                        TQelAlignment ADefault)
{
    QString LValue;
    // ADefault also goes into StrToAlignment, which chooses the result for a present value.
    return FindParamIn(AZeileP, AParamName, LValue) ? StrToAlignment(LValue, ADefault) : ADefault;
}

// --- Combined readers ------------------------------------------------------------------

TQelRight TQelCustomInterpreter::GetRight(const QString &AZeile, const QString &APostfix)
{
    // The whole line is lower-cased, including values and the arguments of functions that the «ro»
    // parameter may hold.
    const QString LLine = QelLower(AZeile);
    const bool LReadOnly = FindParamBooleanReplaced(LLine, QStringLiteral("ro") + APostfix, false);
    // With the postfix «2» the parameters are «ro2» and «r2». Functions are replaced in the first
    // but not in the second, and a missing right definition is read as «frm».
    const QString LDef =
        FindParamStringLower(LLine, QStringLiteral("r") + APostfix, QStringLiteral("frm"));
    const TQelRight LRight = FInter->GetRightOfDef(LDef);
    // The read-only flag can only lower write to read. It leaves the other rights alone and never
    // grants one.
    return LReadOnly && LRight == qrWrite ? qrRead : LRight;
}

TQelRight TQelCustomInterpreter::GetRight(const QString &APostfix)
{
    return GetRight(FLineP, APostfix);
}

// An explicit, non-empty key wins. Otherwise the key is derived from the table name, and with
// neither the answer is empty.
QString TQelCustomInterpreter::GetPrimaryKey(const QString &ALineP, const QString &APostfix)
{
    const QString LKey = FindParamStringReplaced(ALineP, QStringLiteral("k") + APostfix, QString());
    if (!LKey.isEmpty())
        return LKey;
    QString LTable = FindParamStringReplaced(ALineP, QStringLiteral("t") + APostfix, QString());
    const qsizetype LDot = LTable.indexOf(u'.');
    // Only the part up to the first dot is dropped. «t=main.person» has its dot at 4, so mid(5)
    // leaves «person», which becomes «person_id» with the fallback extension.
    if (LDot >= 0)
        LTable = LTable.mid(LDot + 1);
    if (LTable.isEmpty())
        return QString();
    // The query service decides the extension when one is registered; the fallback keeps the
    // derivation working without it.
    IQelQueryService *LData = QelQueryServiceSlot.Get();
    return LTable + (LData ? LData->DefaultIdExt() : QStringLiteral("_id"));
}

TQelDataQuelle TQelCustomInterpreter::FindParamQuelle(const QString &ALineP,
                                                      TQelDataQuelle ADefault, int &AIndex,
                                                      const QString &APostfix)
{
    // Reset first, because only the «y» and «thread» forms with an index set it; the other results
    // leave 0.
    AIndex = 0;
    const QString LValue = FindParamStringLower(ALineP, QStringLiteral("q") + APostfix, QString());
    struct TRow {
        const char *Word;
        TQelDataQuelle Quelle;
    };
    // The value was lower-cased above and is compared exactly, so words added to these tables must
    // be lower case.
    static const TRow KFirst[] = {
        {"t", dqTable},           {"tbl", dqTable},     {"tab", dqTable},
        {"table", dqTable},       {"s", dqSQL},         {"sql", dqSQL},
        {"add", dqSqlAdd},        {"sqladd", dqSqlAdd}, {"merge", dqSqlMerge},
        {"sqlmerge", dqSqlMerge}, {"d", dqData},        {"data", dqData},
        {"dat", dqData},          {"l", dqLink},        {"link", dqLink},
        {"linked", dqLink},
    };
    for (const TRow &LRow : KFirst)
        if (LValue == QLatin1String(LRow.Word))
            return LRow.Quelle;
    // Takes every value that begins with y, so a word with that initial in a later table would not
    // be reached. «y12» gives 12, a plain «y» gives 0.
    if (LValue.startsWith(u'y')) {
        AIndex = StrToIntDef(LValue.mid(1), 0);
        return dqY;
    }
    static const TRow KSecond[] = {
        {"j", dqJoin},    {"join", dqJoin},  {"f", dqFile},  {"file", dqFile},
        {"http", dqHttp}, {"https", dqHttp}, {"xml", dqXML},
    };
    for (const TRow &LRow : KSecond)
        if (LValue == QLatin1String(LRow.Word))
            return LRow.Quelle;
    // Exactly one character may follow the word: «thread3» has 7 characters and gives the index 3.
    // The bare «thread» has 6 and is matched by the last table with index 0.
    if (LValue.size() == 7 && LValue.startsWith(QLatin1String("thread"))) {
        AIndex = StrToIntDef(LValue.mid(6), 0);
        return dqThread;
    }
    static const TRow KThird[] = {
        {"thread", dqThread},         {"xmlthread", dqXMLThread}, {"json", dqJSON},
        {"jsonthread", dqJSONThread}, {"text", dqText},           {"none", dqNone},
    };
    for (const TRow &LRow : KThird)
        if (LValue == QLatin1String(LRow.Word))
            return LRow.Quelle;
    // Reached for an absent parameter as well as for a word that no table knows.
    return ADefault;
}

void TQelCustomInterpreter::Vars2Strings(const QString &ALine, QStringList &AVars)
{
    // One pass with a blank appended: "v_" outside quotes starts a name up to
    // "=", the value runs to the next blank outside quotes (a quoted value
    // to the next quote, taken without the quotes).
    const QString LLine = ALine + u' ';
    bool LQuote = false;
    qsizetype I = 0;
    const qsizetype LCount = LLine.size();
    while (I < LCount) {
        const QChar LChar = LLine.at(I);
        if (LChar == u'"') {
            LQuote = !LQuote;
            ++I;
            continue;
        }
        // The name needs no blank before it and the «v» must be lower case: «inv_a=1» also yields
        // a=1.
        if (LQuote || LChar != u'v' || I + 1 >= LCount || LLine.at(I + 1) != u'_') {
            ++I;
            continue;
        }
        const qsizetype LEq = LLine.indexOf(u'=', I + 2);
        if (LEq < 0)
            break;
        const QString LName = LLine.mid(I + 2, LEq - I - 2);
        qsizetype LEnd;
        QString LValue;
        if (LEq + 1 < LCount && LLine.at(LEq + 1) == u'"') {
            LEnd = LLine.indexOf(u'"', LEq + 2);
            if (LEnd < 0)
                LEnd = LCount;
            LValue = LLine.mid(LEq + 2, LEnd - LEq - 2);
            // Steps over the closing quote; otherwise the loop would take it for an opening one
            // and ignore the variables behind it.
            ++LEnd;
        } else {
            LEnd = LLine.indexOf(u' ', LEq + 1);
            LValue = LLine.mid(LEq + 1, LEnd - LEq - 1);
        }
        // AVars is extended, not cleared, and a name that occurs twice gets two entries in line
        // order.
        AVars.append(LName + u'=' + ReplaceFunctions(LValue));
        // Scanning resumes behind the value, so a «v_» within it starts no variable: «v_a=v_b=1»
        // gives a single entry, a with the value «v_b=1».
        I = LEnd;
    }
}

// --- Field collectors ---------------------------------------------------------------------

void TQelCustomInterpreter::Fields2Ini(TStringIniFile &AIni)
{
    Fields2Ini(FLineP, AIni);
}

void TQelCustomInterpreter::Fields2Ini(const QString &ALine, TStringIniFile &AIni)
{
    // «f_name="Mr X" f_age=$VAL(0) x=1» writes name=Mr X and age=<value 0>.
    const QString LLine = ALine + u' ';
    const qsizetype LCount = LLine.size();
    // One pass with three states: look for «f_», collect the name up to «=», collect the value up
    // to a blank outside quotes. LQuote is false at each change of state, so looking and value can
    // share it.
    enum { sLook, sName, sValue } LState = sLook;
    bool LQuote = false;
    qsizetype LNameStart = 0;
    qsizetype LValueStart = 0;
    QString LName;
    for (qsizetype I = 0; I < LCount; ++I) {
        const QChar LChar = LLine.at(I);
        switch (LState) {
        case sLook:
            // Here «f_» must open the line or follow a blank, so «ref_x=1» is no field, unlike in
            // Fields2IniData.
            if (LChar == u'"')
                LQuote = !LQuote;
            else if (!LQuote && LChar == u'f' && I + 1 < LCount && LLine.at(I + 1) == u'_' &&
                     (I == 0 || LLine.at(I - 1) == u' ')) {
                LNameStart = I + 2;
                LState = sName;
                ++I;
            }
            break;
        case sName:
            if (LChar == u'=') {
                LName = LLine.mid(LNameStart, I - LNameStart);
                LValueStart = I + 1;
                LState = sValue;
            }
            break;
        case sValue:
            if (LChar == u'"') {
                LQuote = !LQuote;
            } else if (LChar == u' ' && !LQuote) {
                QString LValue = LLine.mid(LValueStart, I - LValueStart);
                // The value still carries its quotes: «"Mr X"» has 6 characters, and mid(1, 4)
                // leaves «Mr X». Functions are replaced only afterwards, so blanks in their
                // results do not end the field.
                if (LValue.startsWith(u'"'))
                    LValue = LValue.mid(1, LValue.size() - 2);
                AIni.WriteString(QStringLiteral("Data"), LName, ReplaceFunctions(LValue));
                LState = sLook;
            }
            break;
        }
    }
}

// For tables and SQL the value text is tried as a field name of the source; for JSON it is AName.
// Given «f_a=b», the first two ask for b and JSON asks for a. Without a source, or when it has no
// such field, the value text is used with its functions replaced. Other kinds give empty text.
QString TQelCustomInterpreter::FieldLookup(const IQelFieldSource *ADataObject,
                                           TQelDataQuelle AQuelle, const QString &AName,
                                           const QString &AValueText, const QString &ASep)
{
    QString LValue;
    switch (AQuelle) {
    case dqTable:
    case dqSQL:
        if (ADataObject && ADataObject->FieldValue(AValueText, ASep, LValue))
            return LValue;
        return ReplaceFunctions(AValueText);
    case dqJSON:
        if (ADataObject && ADataObject->FieldValue(AName, ASep, LValue))
            return LValue;
        return ReplaceFunctions(AValueText);
    default:
        return QString();
    }
}

void TQelCustomInterpreter::Fields2IniData(const QString &AZeile, const QString &ASep,
                                           TStringIniFile &AIni, const IQelFieldSource *ADataObject,
                                           bool AAutoKey, TQelDataQuelle AQuelle)
{
    const QString KData = QStringLiteral("Data");
    const QString KDb = QStringLiteral("DB");
    // Both sections receive the same value, so they agree on whatever this method writes.
    const auto LWrite = [&](const QString &AName, const QString &AValue) {
        AIni.WriteString(KData, AName, AValue);
        AIni.WriteString(KDb, AName, AValue);
    };
    // "f_" outside quotes starts a field wherever it stands («ref_x=1» is x).
    const qsizetype LCount = AZeile.size();
    bool LQuote = false;
    qsizetype I = 0;
    while (I < LCount) {
        const QChar LChar = AZeile.at(I);
        if (LChar == u'"') {
            LQuote = !LQuote;
            ++I;
            continue;
        }
        if (LQuote || LChar != u'f' || I + 1 >= LCount || AZeile.at(I + 1) != u'_') {
            ++I;
            continue;
        }
        const qsizetype LEq = AZeile.indexOf(u'=', I + 2);
        if (LEq < 0)
            break;
        const QString LName = AZeile.mid(I + 2, LEq - I - 2);
        QString LValue;
        qsizetype LEnd;
        if (LEq + 1 < LCount && AZeile.at(LEq + 1) == u'"') {
            LEnd = AZeile.indexOf(u'"', LEq + 2);
            if (LEnd < 0)
                LEnd = LCount;
            LValue = AZeile.mid(LEq + 2, LEnd - LEq - 2);
            ++LEnd;
        } else {
            LEnd = AZeile.indexOf(u' ', LEq + 1);
            if (LEnd < 0)
                LEnd = LCount;
            LValue = AZeile.mid(LEq + 1, LEnd - LEq - 1);
        }
        // Moved on before the empty-name test: its «continue» would otherwise meet the same «f_=»
        // again and never end. After an unclosed quote LEnd lies beyond the line, which ends the
        // loop.
        I = LEnd;
        if (LName.isEmpty())
            continue;
        // «!» is short for the field's own name, so «f_city=!» is looked up like «f_city=city».
        if (LValue == u"!")
            LValue = LName;
        LWrite(LName, FieldLookup(ADataObject, AQuelle, LName, LValue, ASep));
    }
    if (!AAutoKey)
        return;
    const QString KAdditional = QStringLiteral("Additional");
    // The automatic fields come from the «Additional» section, which the caller must have filled
    // in AIni beforehand.
    const QString LKey = AIni.ReadString(KAdditional, QStringLiteral("k"), QString());
    // Runs after the loop so that a non-empty key value given in the line is kept. The name serves
    // as value text too, so table, SQL and JSON sources are asked for the same field.
    if (!LKey.isEmpty() && AIni.ReadString(KData, LKey, QString()).isEmpty())
        LWrite(LKey, FieldLookup(ADataObject, AQuelle, LKey, LKey, ASep));
    // Unlike the key, these two columns are written without checking whether the line already
    // supplied them.
    for (const QString &LColumnKey : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        const QString LColumn = AIni.ReadString(KAdditional, LColumnKey, QString());
        if (!LColumn.isEmpty())
            LWrite(LColumn, FieldLookup(ADataObject, AQuelle, LColumn, LColumn, ASep));
    }
}
