// This file contains the lookup sources of columns and value lines (see
// uQelFrmLookupHelper.h).
#include "uQelFrmLookupHelper.h"

#include "dmMain.h"
#include "uQelDataCache.h"
#include "uQelDbCon.h"
#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelStringList.h"

namespace {

// Turns a missing cache into an error with a readable message instead of a null access; the "ld"
// and "ls" sources both go through here.
TQelDataCache &RequireDataCache()
{
    if (!DataCache)
        throw EQelError(QStringLiteral("The data cache is not available"));
    return *DataCache;
}

} // namespace

// The module's grid object list takes ownership, so callers must not delete the helper.
// LookupLiveClear() also finds the lists there.
TQelFrmComboHelper *TQelFrmLookupHelper::NewOwnedHelper(TQelFrmModule &AModule, bool AFirstLeer)
{
    auto *helper = new TQelFrmComboHelper(AFirstLeer);
    AModule.AddGridObjectList(helper);
    return helper;
}

// Tries "ld", then "ls", then "llc", and the first one present wins; null means the line names no
// source. ADescription is set for the cache lookups only, so the caller has to give it a starting
// value.
TQelComboHelper *TQelFrmLookupHelper::CreateLookupHelper(TQelFrmModule &AModule,
                                                         const QString &ALine,
                                                         const QString &ASuffix,
                                                         QString &ADescription)
{
    QString value;
    if (AModule.FindParam(ALine, QStringLiteral("ld") + ASuffix, value)) {
        // Three letters decide: "sql2" means SQL buffer 2 and "tvl3" text list 3. A cache lookup
        // whose name starts with either prefix cannot be reached through "ld".
        const QString kind = value.left(3).toLower();
        if (kind == u"sql")
            return FromSqlBuffer(AModule, value.mid(3).trimmed());
        if (kind == u"tvl")
            return FromTextList(AModule, value.mid(3).trimmed());
        const QString name = TQelFrmPageCommands::Exec(AModule).ReplaceFunctions(value);
        ADescription = QStringLiteral("ld=") + name;
        return RequireDataCache().GetLookup(name);
    }
    if (AModule.FindParam(ALine, QStringLiteral("ls") + ASuffix, value)) {
        const QString name = TQelFrmPageCommands::Exec(AModule).ReplaceFunctions(value);
        ADescription = QStringLiteral("ls=") + name;
        return RequireDataCache().GetSpecial(name);
    }
    if (AModule.FindParam(ALine, QStringLiteral("llc") + ASuffix, value)) {
        TQelFrmComboHelper *helper = NewOwnedHelper(AModule, false);
        // The command is stored as written, with no functions replaced; PageFillLookupLive() runs
        // it when a cell needs the list.
        helper->Command = value;
        return helper;
    }
    return nullptr;
}

// The captions came from data: their functions run in the restricted mode.
TQelComboHelper *TQelFrmLookupHelper::FromSqlBuffer(TQelFrmModule &AModule, const QString &ANumber)
{
    TQelInterpreter *root = AModule.FInter;
    const QString sql = root->GetSqlAndClear(StrToIntDef(ANumber, 0));
    const TQelGeneration generation = QelRequireDataMain().RequireDefaultCon().QelGen;
    // The generation of the default connection decides the field names the statement must deliver.
    const bool prefixed = generation == qg302 || generation == qg303;
    TQelFrmComboHelper *helper = NewOwnedHelper(AModule, false);
    helper->OnSetValue = [root](TQelComboHelper *, QString &ACaption) {
        ACaption = root->ReplaceFunctionsRestricted(ACaption);
    };
    helper->FillFromQuery(sql, prefixed ? QStringLiteral("ckey") : QStringLiteral("key"),
                          prefixed ? QStringLiteral("cvalue") : QStringLiteral("value"), QString());
    // The handler is needed during the fill only. Removing it keeps later changes to the list from
    // calling into the interpreter it captured.
    helper->OnSetValue = nullptr;
    return helper;
}

TQelComboHelper *TQelFrmLookupHelper::FromTextList(TQelFrmModule &AModule, const QString &ANumber)
{
    const int number = StrToIntDef(TQelFrmPageCommands::Exec(AModule).ReplaceFunctions(ANumber), 1);
    TQelStringList *list = AModule.FInter->GetTextStringList(number);
    TQelFrmComboHelper *helper = NewOwnedHelper(AModule, false);
    // An unknown list number still gives a helper, just an empty one, so the column keeps a
    // lookup.
    if (list)
        helper->FillFromValueList(list->Lines());
    return helper;
}
