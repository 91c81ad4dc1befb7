// This file contains the data-access layer's life (see uQelDataLayer.h).
#include "uQelDataLayer.h"

#include "uQelNamedQueries.h"
#include "uQelStartup.h"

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
            // The program ends; a settings file that cannot be written
            // keeps its last saved state.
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
