// This file contains the document number check.
#include "uQelCheckString.h"

#include "uQelCustomInterpreter.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <QStringList>

namespace {

constexpr int KLength = 9;
// QString::contains compares with regard to case here, so a lower-case "c" is not part of the
// alphabet.
const QString KLetters = QStringLiteral("CFGHJKLMNPRTVWXYZ");

bool IsAllowed(QChar AChar)
{
    return (AChar >= u'0' && AChar <= u'9') || KLetters.contains(AChar);
}

// Lower-casing leaves it as it is, and it is no digit ("-" and blanks too).
bool CountsAsLowerCase(QChar AChar)
{
    // QelLower takes a string, so the character is wrapped first. "a" and "-" come back unchanged
    // and count; "A" becomes "a" and does not; "7" comes back unchanged but is ruled out by the
    // digit test.
    const QString text(AChar);
    return QelLower(text) == text && !(AChar >= u'0' && AChar <= u'9');
}

} // namespace

// Each test adds its own part to AMessage, and a failing test does not end the check, so one call
// reports all faults. Every part ends with " - ", the last one too: "C01X00T4a" with AFirst "C"
// gives "Zeichen in Kleinschreibung: a - " and false.
bool QelCheckDocumentNumber(const QString &ANumber, QChar AFirst, QString &AMessage)
{
    bool valid = true;
    AMessage.clear();
    if (ANumber.size() != KLength) {
        AMessage = QStringLiteral("Länge %1 Zeichen - ").arg(ANumber.size());
        valid = false;
    }
    // The empty test guards at(0); an empty number reports its length alone, "Länge 0 Zeichen - ".
    if (!ANumber.isEmpty() && ANumber.at(0) != AFirst) {
        AMessage += QStringLiteral("Erstes Zeichen nicht \"") + AFirst + QStringLiteral("\" - ");
        valid = false;
    }
    QStringList lowerCase;
    QStringList forbidden;
    for (const QChar c : ANumber) {
        // The order decides the wording: what lower-casing leaves alone is taken here, so the
        // forbidden list gets only characters that lower-casing changes, such as "A" or "O". A
        // repeated character is listed again each time.
        if (CountsAsLowerCase(c))
            lowerCase.append(QString(c));
        else if (!IsAllowed(c))
            forbidden.append(QString(c));
    }
    if (!lowerCase.isEmpty())
        AMessage += QStringLiteral("Zeichen in Kleinschreibung: ") +
                    lowerCase.join(QStringLiteral(", ")) + QStringLiteral(" - ");
    if (!forbidden.isEmpty())
        AMessage += QStringLiteral("Unzulässige Zeichen: ") + forbidden.join(QStringLiteral(", ")) +
                    QStringLiteral(" - ");
    return valid && lowerCase.isEmpty() && forbidden.isEmpty();
}

namespace {

// Only numbers above 0 are positional values here.
void WriteTarget(TQelVarModule &AModule, const QString &ATarget, const QString &AValue)
{
    // "2" writes positional value 2 and "ok" the variable "ok". "0" is not above 0, so it is taken
    // as a variable name.
    if (ATarget.isEmpty())
        return;
    const int position = StrToIntDef(ATarget, 0);
    if (position > 0)
        AModule.ExecInter()->SetValues(position, AValue);
    else
        AModule.SetVariable(ATarget, AValue);
}

} // namespace

void TQelCheckString::CheckString(TQelVarModule &AModule, int)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    // All parameters are resolved before the first target is written, so storing "suc" cannot
    // change what "msg" names.
    const QString number = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    const QString kind = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
    const QString success = AModule.FindParamStringReplaced(QStringLiteral("suc"), QString());
    const QString messageTarget = AModule.FindParamStringReplaced(QStringLiteral("msg"), QString());
    bool valid = true;
    QString message;
    // A kind other than these two runs no check: valid stays true and message empty.
    if (kind == QLatin1String("qm_de_rp"))
        valid = QelCheckDocumentNumber(number, u'C', message);
    else if (kind == QLatin1String("qm_de_pa"))
        valid = QelCheckDocumentNumber(number, u'L', message);
    WriteTarget(AModule, success, BoolToYN(valid));
    // Written on success too, which empties a message left by an earlier check. When both targets
    // are the same, the message replaces the "Y" or "N".
    WriteTarget(AModule, messageTarget, message);
}
