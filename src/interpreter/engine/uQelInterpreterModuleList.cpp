// This file contains the module registry.
#include "uQelInterpreterModuleList.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterCustomModule.h"

#include <array>

namespace {

struct TQelModuleSlot {
    const char *Name;
    TQelModuleFactory Create = nullptr; // null: the base module
};

// The table is a function-local static, built on the first call, so a factory can be set even
// during static initialisation. The reference lets a write in QelSetModuleFactory reach later
// CreateModule calls.
std::array<TQelModuleSlot, 10> &ModuleSlots()
{
    static std::array<TQelModuleSlot, 10> table{{{"var"},
                                                 {"db"},
                                                 {"frm"},
                                                 {"trans"},
                                                 {"xls"},
                                                 {"pdf"},
                                                 {"web"},
                                                 {"xml"},
                                                 {"json"},
                                                 {"qm"}}};
    return table;
}

// The null check runs at each creation, so a slot without a factory still yields a working module
// object.
std::unique_ptr<TQelInterpreterCustomModule> NewModuleOf(const TQelModuleSlot &ASlot)
{
    if (ASlot.Create)
        return ASlot.Create();
    return std::make_unique<TQelInterpreterCustomModule>();
}

} // namespace

// Each call makes new module objects and moves their ownership to AInter, which must not be null.
// Factories set afterwards don't change a root already filled.
void TQelInterpreterModuleList::CreateModule(TQelInterpreter *AInter)
{
    for (const TQelModuleSlot &slot : ModuleSlots())
        AInter->RegisterModule(QString::fromLatin1(slot.Name), NewModuleOf(slot));
}

void QelSetModuleFactory(const QString &AName, TQelModuleFactory AFactory)
{
    for (TQelModuleSlot &slot : ModuleSlots()) {
        // "DB" matches the slot "db", for example; a match ends the search, so the throw below is
        // reached only with the table unchanged.
        if (AName.compare(QLatin1String(slot.Name), Qt::CaseInsensitive) == 0) {
            slot.Create = AFactory;
            return;
        }
    }
    throw EQelError(QStringLiteral("Unknown interpreter module: ") + AName);
}

std::unique_ptr<TQelInterpreter>
QelNewRootInterpreter(TQelInterType AKind, const QString &AName,
                      const std::function<void(TQelInterpreter &)> &ASetup)
{
    auto root = std::make_unique<TQelInterpreter>(AKind);
    root->SetInter(root.get());
    root->SetName(AName);
    // Setup precedes CreateModule, so modules register with a root that already has its Inter,
    // name and bindings.
    if (ASetup)
        ASetup(*root);
    TQelInterpreterModuleList::CreateModule(root.get());
    return root;
}
