// This file contains the text forms of the "qm" module (see uQelQmTexts.h).
#include "uQelQmTexts.h"

#include "uQelFunctionParams.h"
#include "uQelQmModule.h"
#include "uQelTextRules.h"

// Formats address numbers in groups of three, splits street lines at the first digit and escapes
// ampersands. The Fn methods return their text, while CmdSplitStreet stores two parts through the
// module.
QString TQelQmTexts::PrintedAdrNr(const QString &AAdrNr)
{
    return QStringLiteral("qm ") + AAdrNr.mid(0, 3) + u' ' + AAdrNr.mid(3, 3) + u' ' +
           AAdrNr.mid(6, 3);
}

void TQelQmTexts::SplitStreet(const QString &ALine, QString &AStreet, QString &AHouseNumber)
{
    qsizetype digit = 0;
    // Without a digit the index stops at the line's size, where left gives the whole line and mid
    // an empty string.
    while (digit < ALine.size() && (ALine.at(digit) < u'0' || ALine.at(digit) > u'9'))
        ++digit;
    AStreet = QelTrim(ALine.left(digit));
    AHouseNumber = ALine.mid(digit);
}

QString TQelQmTexts::FnAdrNr(TQelQmModule &, const QString &, const QStringList &AParams)
{
    return PrintedAdrNr(QelParam(AParams, 0));
}

QString TQelQmTexts::FnAnsi2Utf8(TQelQmModule &, const QString &, const QStringList &AParams)
{
    QString text = QelParam(AParams, 0);
    // An ampersand that already begins an entity is replaced too, so a second call escapes the
    // text again.
    return text.replace(u'&', QStringLiteral("&amp;"));
}

void TQelQmTexts::CmdSplitStreet(TQelQmModule &AModule, int)
{
    QString street;
    QString houseNumber;
    SplitStreet(AModule.FindParamStringReplaced(QStringLiteral("z"), QString()), street,
                houseNumber);
    AModule.SetVarOrValue(QStringLiteral("str"), street);
    AModule.SetVarOrValue(QStringLiteral("hnr"), houseNumber);
}
