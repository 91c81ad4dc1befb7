// This file contains the data-access layer's life (see uQelDataLayer.h).
#include "uQelDataLayer.h"

#include "uQelError.h"
#include "uQelNamedQueries.h"
#include "uQelDataServices.h"
#include "uQelInterpreterServices.h"
#include "uQelStartup.h"

#include <QtGlobal>

namespace {

std::unique_ptr<TStringIniFile> &UserIniSlot()
{
    static std::unique_ptr<TStringIniFile> ini;
    return ini;
}

} // namespace

TQelDataLayer::~TQelDataLayer()
{
    if (auto &ini = UserIniSlot()) {
        try {
            ini->UpdateFile();
        } catch (...) {
            // The program ends; the settings file keeps its last saved state.
            const QString text =
                QStringLiteral("The user settings could not be saved: ") + QelCurrentErrorMessage();
            qCritical("%s", qUtf8Printable(text));
            QelShowErrorMessage(text);
        }
        ini.reset();
    }
    NamedQueryList().Clear();
    StartupConnectionText.clear();
}

TStringIniFile *QelUserIni()
{
    return UserIniSlot().get();
}

void QelSetUserIni(std::unique_ptr<TStringIniFile> AIni)
{
    UserIniSlot() = std::move(AIni);
}
