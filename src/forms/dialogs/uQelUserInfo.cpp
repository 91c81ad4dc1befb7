// This file contains the data module's need-info answers (see uQelUserInfo.h).
#include "uQelUserInfo.h"

#include "dmMain.h"
#include "uStringIniFile.h"

// Answers a request by name from the data module, comparing exactly, so the caller must lower the
// name first. An unknown name keeps what AInfo held, whereas a known one overwrites it: "usrini"
// and "ini" give an empty text when their settings file or the key is missing.
void QelAnswerUserInfo(const QString &ALowerName, const QString &AParam, QString &AInfo)
{
    if (!dataMain)
        return;
    if (ALowerName == u"usrid") {
        AInfo = dataMain->GetUserInfo(QStringLiteral("usrid"), AParam);
    } else if (ALowerName == u"rightusrid") {
        AInfo = dataMain->RightUserId;
    } else if (ALowerName == u"root") {
        AInfo = dataMain->Root();
    } else if (ALowerName == u"usrroot") {
        AInfo = dataMain->UserRoot();
    } else if (ALowerName == u"usrini") {
        const TStringIniFile *user = dataMain->UserIni();
        AInfo = user ? user->ReadString(QStringLiteral("Userdata"), AParam, QString()) : QString();
    } else if (ALowerName == u"ini") {
        const TStringIniFile *ini = dataMain->Ini();
        AInfo = ini ? ini->ReadString(QStringLiteral("Data"), AParam, QString()) : QString();
    }
}
