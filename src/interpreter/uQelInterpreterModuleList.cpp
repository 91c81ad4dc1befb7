// This file contains the module registry.
#include "uQelInterpreterModuleList.h"

#include "uQelInterpreter.h"

namespace {

// Ties each module's registration name to the function that makes it. CreateModule walks the rows
// from first to last and passes each new instance straight to the root, while Classes lends the
// same rows to other code.
const TQelModuleClass KModuleClasses[] = {
    {"var", &NewQelVarModule},   {"db", &NewQelDbModule},     {"frm", &NewQelFrmModule},
    {"trans", &NewQelTranslationModule}, {"xls", &NewQelXlsModule}, {"pdf", &NewQelPdfModule},
    {"web", &NewQelWebModule},   {"xml", &NewQelXmlModule},   {"json", &NewQelJsonModule},
    {"qm", &NewQelQmModule},
};

} // namespace

void TQelInterpreterModuleList::CreateModule(TQelInterpreter *AInter)
{
    for (const TQelModuleClass &LClass : KModuleClasses)
        AInter->RegisterModule(QString::fromLatin1(LClass.Name), LClass.Create());
}

const TQelModuleClass *TQelInterpreterModuleList::Classes(int &ACount)
{
    // ACount is only written, so its value on entry does not matter.
    ACount = int(std::size(KModuleClasses));
    return KModuleClasses;
}
