// This file contains the form builder's page-event handlers (see
// uQelFrmPageEvents.h).
#include "uQelFrmPageEvents.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "uQelControls.h"
#include "uQelDataLayer.h"
#include "uQelFrmCellEvents.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uStringIniFile.h"

// Connects a page's dock-button click and its category open/close event to static handlers, and
// binds the cell events along with them. The click handler needs the module, so its lambda holds a
// raw pointer to it, and Unbind has to run while that pointer is still valid. The open/close
// handler needs only the event's parents and stores the state through the user settings.
void TQelFrmPageEvents::Bind(TQelFrmModule &AModule, TQelPage &APage)
{
    TQelFrmModule *module = &AModule;
    APage.OnSegButtonClick = [module](const TQelPageParents &AParents) {
        SegButtonClick(*module, AParents);
    };
    APage.OnOpenClose = [](const TQelPageParents &AParents) { OpenClose(AParents); };
    TQelFrmCellEvents::Bind(AModule, APage);
}

void TQelFrmPageEvents::Unbind(TQelPage &APage)
{
    APage.OnSegButtonClick = nullptr;
    APage.OnOpenClose = nullptr;
    TQelFrmCellEvents::Unbind(APage);
}

// The page keeps the button disabled while this runs; errors of the
// replacement reach the page's event entry.
void TQelFrmPageEvents::SegButtonClick(TQelFrmModule &AModule, const TQelPageParents &AParents)
{
    const TQelButton *button = AParents.SegButton;
    if (!button)
        return;
    const QString line = button->LineP;
    // Both parameters are resolved before the question appears, so the command queued after a yes
    // is the one that was current at the click.
    const QString command = AModule.FindParamStringReplaced(line, QStringLiteral("cmd"), QString());
    const QString question =
        AModule.FindParamStringReplaced(line, QStringLiteral("cnf"), QString());
    if (!question.trimmed().isEmpty()) {
        const QString title = dataMain ? dataMain->ProgName() : QStringLiteral("QEL Client");
        if (!TfrmQelDialog::DialogYesNow(title, question))
            return;
    }
    AModule.FInter->CommandOnTimer(command);
}

void TQelFrmPageEvents::OpenClose(const TQelPageParents &AParents)
{
    const TQelPageCategory *category = AParents.Category;
    // A category without an ini key has no place to keep its state, so nothing is written for it.
    if (!category || category->OpenCloseIni.isEmpty())
        return;
    if (TStringIniFile *ini = QelUserIni())
        ini->WriteString(TQelFrmPageCommands::COpenCloseSection, category->OpenCloseIni,
                         category->Opened() ? QStringLiteral("O") : QStringLiteral("C"));
}
