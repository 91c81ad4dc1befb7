// This file contains the "xls" module's two words of the customer's
// reports (see uQelXlsModule.h): the module keeps the workbook's life, the
// customer module registered with QelXlsReportsSlot (uQelExchangeServices.h)
// writes the sheet through a view of the module.
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelExchangeServices.h"
#include "uQelXlsModule.h"

namespace {

class TQelXlsModuleReportView : public IQelXlsReportView {
public:
    explicit TQelXlsModuleReportView(TQelXlsModule &AModule) : FModule(AModule) {}

    void AppendSheet(const QString &ATitle) override { FModule.AppendSheet(ATitle); }
    void AppendRow(float AHeight) override { FModule.AppendRow().Height = AHeight; }
    int AppendCell(const QString &AText, TQelPageCellType AType,
                   const TQelXlsStyle &AStyle) override
    {
        return FModule.XlsCellValue(AText, AType, -1, AStyle);
    }
    void SetCellSpan(int AColumn, int AColumns, int ARows) override
    {
        FModule.SetCellSpan(AColumn, AColumns, ARows);
    }
    void SetCellWidth(int AColumn, double APixels) override
    {
        FModule.SetCellWidth(AColumn, APixels);
    }

private:
    TQelXlsModule &FModule; // not owned
};

} // namespace

void TQelXlsModule::CmdFlugtabelle(TQelXlsModule &AModule, int)
{
    AModule.Report(xrFlugtabelle, QStringLiteral("#qm_flugtabelle"), QStringLiteral("flugtabelle"));
}

void TQelXlsModule::CmdBusroutenPrint(TQelXlsModule &AModule, int)
{
    AModule.Report(xrBusroutenPrint, QStringLiteral("#qm_busrouten_print"),
                   QStringLiteral("bustabelle"));
}

void TQelXlsModule::Report(int AReport, const QString &AWord, const QString &AProposedName)
{
    IQelXlsReports *reports = QelXlsReportsSlot.Get();
    if (!reports)
        Fail(AWord + QStringLiteral(": customer module not linked"));
    RefuseDuringExport(AWord);
    NewWorkbook();
    TDiscardGuard discard(*this);
    QString message;
    try {
        TQelXlsModuleReportView view(*this);
        reports->WriteReport(TQelXlsReport(AReport), *FExecInter, view);
        OfferWorkbook(AProposedName, true);
        return;
    } catch (const EQelError &error) {
        // An error a line already logged passes as it is.
        if (error.Message().startsWith(QLatin1String("Error: ")))
            throw;
        message = error.Message();
    }
    Fail(message);
}
