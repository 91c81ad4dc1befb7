// This file contains the form builder's page-event handlers (see
// uQelFrmPageEvents.h).
#include "uQelFrmPageEvents.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "uQelControls.h"
#include "uQelDataLayer.h"
#include "uQelFrmCellEvents.h"
#include "uQelFrmModule.h"
#include "uQelFrmHintPanel.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmPageStatus.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSgCell.h"
#include "uQelSimpleGrid.h"
#include "uQelSimpleGridWidget.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uStringIniFile.h"

#include <QFontMetrics>

// Turns what happens on a page into commands, hints and saved settings. Bind installs the handlers
// on the page and leaves Unbind with the module as FUnbindPage, so that they can be taken off
// again. Segment buttons and the "+" header button hand their command to CommandOnTimer, while a
// link is executed at once. The handlers hold a plain pointer to the module, which therefore has
// to outlive the binding. The hint panel must exist before Bind is called, since its callbacks are
// set only here.
void TQelFrmPageEvents::Bind(TQelFrmModule &AModule, TQelPage &APage)
{
    AModule.FUnbindPage = &Unbind;
    TQelFrmModule *module = &AModule;
    APage.OnSegButtonClick = [module](const TQelPageParents &AParents) {
        SegButtonClick(*module, AParents);
    };
    APage.OnOpenClose = [](const TQelPageParents &AParents) { OpenClose(AParents); };
    APage.OnStatus = [module](QObject *ASender, TQelGridStatus AStatus) {
        TQelFrmPageStatus::PageStatus(*module, ASender, AStatus);
    };
    APage.OnHintMouseEnter = [module](QObject *ASender) {
        if (auto *control = qobject_cast<QWidget *>(ASender))
            HintMouseEnter(*module, control);
    };
    APage.OnHintMouseLeave = [module](QObject *) { HintMouseLeave(*module); };
    APage.OnHeaderButtonClickedEvent = [module](const TQelPageParents &AParents, QChar AButton) {
        HeaderButtonClick(*module, AParents, AButton);
    };
    APage.OnLinkClick = [module](const TQelPageParents &AParents, const QString &ACommand) {
        LinkClick(*module, AParents, ACommand);
    };
    // Controls watched by the panel share the hover handlers of the page, so both kinds of hint
    // look and behave alike.
    if (auto *panel = dynamic_cast<TQelHintPanel *>(AModule.FPanelHint.data())) {
        panel->OnControlEnter = [module](QWidget *AControl) { HintMouseEnter(*module, AControl); };
        panel->OnControlLeave = [module](QWidget *) { HintMouseLeave(*module); };
    }
    TQelFrmCellEvents::Bind(AModule, APage);
}

// Counterpart of Bind: a handler added there needs its reset here, or it would keep pointing to
// the module after the page is released.
void TQelFrmPageEvents::Unbind(TQelPage &APage)
{
    APage.OnSegButtonClick = nullptr;
    APage.OnOpenClose = nullptr;
    APage.OnStatus = nullptr;
    APage.OnHintMouseEnter = nullptr;
    APage.OnHintMouseLeave = nullptr;
    APage.OnHeaderButtonClickedEvent = nullptr;
    APage.OnLinkClick = nullptr;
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
    // Command and question both come from the button's own line, and both are resolved before the
    // dialog opens. After the answer, neither the button nor AParents is used again.
    const QString command = AModule.FindParamStringReplaced(line, QStringLiteral("cmd"), QString());
    const QString question =
        AModule.FindParamStringReplaced(line, QStringLiteral("cnf"), QString());
    // A question that is missing or consists of blanks means the command goes ahead unasked.
    if (!question.trimmed().isEmpty()) {
        const QString title = dataMain ? dataMain->ProgName() : QStringLiteral("QEL Client");
        if (!TfrmQelDialog::DialogYesNow(title, question))
            return;
    }
    AModule.FInter->CommandOnTimer(OneLine(command));
}

// Works on its own copy and replaces character by character, so the length stays the same:
// "a\r\nb" becomes "a", two spaces and "b".
QString TQelFrmPageEvents::OneLine(QString ACommand)
{
    ACommand.replace(u'\r', u' ');
    ACommand.replace(u'\n', u' ');
    return ACommand;
}

void TQelFrmPageEvents::HintMouseEnter(TQelFrmModule &AModule, QWidget *AControl)
{
    auto *panel = dynamic_cast<TQelHintPanel *>(AModule.FPanelHint.data());
    QWidget *parent = AModule.FInter->ParentPanel();
    // Stored before the checks, so FHintText also becomes empty when a control without a hint is
    // entered.
    AModule.FHintText = AControl->toolTip();
    if (AModule.FHintText.isEmpty() || !panel || !parent)
        return;
    QRect area(QPoint(0, 0), AControl->size()); // the control, in its own pixels
    // In a grid the hint belongs to the cell under the mouse, not to the whole widget. Between
    // cells there is nothing to point at, so a panel still showing is hidden.
    if (auto *grid = dynamic_cast<TQelSimpleGridWidget *>(AControl)) {
        const TQelSgCell *cell = grid->HoverCell();
        if (!cell) {
            panel->hide();
            return;
        }
        area = grid->CellWidgetRect(cell);
    }
    // Adds width and height instead of using QRect::bottomRight, which lies one pixel further in:
    // an area at (10, 20) of 100 by 30 gives (110, 50), not (109, 49). Going through global
    // coordinates works wherever the control is nested.
    const QPoint corner = parent->mapFromGlobal(
        AControl->mapToGlobal(area.topLeft() + QPoint(area.width(), area.height())));
    const QRect box = QelHintPanelRect(corner, area.width(), AControl->height(), parent->size(),
                                       AModule.FHintText, QFontMetrics(panel->font()));
    panel->Text = AModule.FHintText;
    panel->setGeometry(box);
    panel->show();
    // Raising puts the panel above its siblings. The explicit update is needed when the panel was
    // already visible with the same geometry and only Text changed.
    panel->raise();
    panel->update();
}

void TQelFrmPageEvents::HintMouseLeave(TQelFrmModule &AModule)
{
    if (AModule.FPanelHint)
        AModule.FPanelHint->hide();
}

void TQelFrmPageEvents::HeaderButtonClick(TQelFrmModule &AModule, const TQelPageParents &AParents,
                                          QChar AButton)
{
    TQelPageSegment *segment = AParents.Segment;
    if (!segment)
        return;
    switch (AButton.unicode()) {
    case u'+':
        // A segment without a simple grid has no command to offer, so "+" does nothing there.
        if (TQelSimpleGrid *grid = segment->SimpleGrid())
            AModule.FInter->CommandOnTimer(grid->AddCommand);
        break;
    case u'X':
        AModule.FInter->ExportSegmentXls(segment->Object());
        break;
    case u'Y':
        AModule.FInter->ExportSegmentPdf(segment->Object());
        break;
    default:
        break;
    }
}

void TQelFrmPageEvents::LinkClick(TQelFrmModule &AModule, const TQelPageParents &AParents,
                                  const QString &ACommand)
{
    // Set before the functions are replaced, so the clicked row is already known while they are
    // evaluated; -1 stands for a link outside a row.
    AModule.FLinkRow = AParents.Row ? AParents.Row->RowIndex : -1;
    // Functions are replaced first, so line breaks that come from their results are flattened too.
    const QString command = OneLine(AModule.FInter->ReplaceFunctions(ACommand));
    AModule.FInter->Execute(command, false);
}

// Saves the state the category has at the time of the call, "O" or "C", under the category's own
// key. A category without a key is not remembered, and without a user ini nothing is written.
void TQelFrmPageEvents::OpenClose(const TQelPageParents &AParents)
{
    const TQelPageCategory *category = AParents.Category;
    if (!category || category->OpenCloseIni.isEmpty())
        return;
    if (TStringIniFile *ini = QelUserIni())
        ini->WriteString(TQelFrmPageCommands::COpenCloseSection, category->OpenCloseIni,
                         category->Opened() ? QStringLiteral("O") : QStringLiteral("C"));
}
