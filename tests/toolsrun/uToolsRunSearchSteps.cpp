// The steps of the code export and import and of the search and replace,
// on the code editor window of the code steps:
//
//   export FILE           "Export" with the save dialog answering FILE
//   import FILE           "Import" with the open dialog answering FILE
//                         (an empty FILE: the dialog is cancelled)
//   search T1 T2 [fav]    "Search" of the first search page; prints the
//                         result rows: name, line, code
//   replace FROM TO       "Replace with" over the results
//   open ROW              double click on result row ROW (from 1); prints
//                         name= and line= of the caret (from 1)
#include "foQelCode.h"
#include "foQelSearch.h"
#include "uQelCodeMemo.h"
#include "uQelError.h"
#include "uQelInterpreterServices.h"
#include "uQelToolGrid.h"
#include "uToolsRunSteps.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Open and save dialogs that answer one file, or cancel for none.
class TAnsweredFileDialog : public IQelFileDialogService {
public:
    explicit TAnsweredFileDialog(QString AFile) : FFile(std::move(AFile)) {}
    TOutcome ChooseFile(bool, const QString &, const QString &, QString &AFileName) override
    {
        if (FFile.isEmpty())
            return fdCancelled;
        AFileName = FFile;
        return fdChosen;
    }

private:
    QString FFile;
};

void WithFile(const QString &AStep, const QStringList &AArgs, void (TfrmQelCode::*AClick)())
{
    ToolsRunNeedArgs(AStep, AArgs, 1);
    TAnsweredFileDialog dialog(AArgs.at(0));
    const TQelServiceRegistration<IQelFileDialogService> answer(QelFileDialogServiceSlot, dialog);
    (ToolsRunCodeWindow().*AClick)();
}

TfrmQelSearch &SearchPage()
{
    return *ToolsRunCodeWindow().Search(1);
}

void SearchStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("search"), AArgs, 2);
    TfrmQelSearch &search = SearchPage();
    search.edtSearch1->setText(AArgs.at(0));
    search.edtSearch2->setText(AArgs.at(1));
    search.cbFav->setChecked(AArgs.size() > 2 && AArgs.at(2) == u"fav");
    search.btnSearchClick();
    for (int row = 0; row < search.sgSearch->DataRowCount(); ++row)
        ToolsRunPrintLine({search.sgSearch->Text(0, row), search.sgSearch->Text(1, row),
                           search.sgSearch->Text(2, row)});
}

void ReplaceStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("replace"), AArgs, 2);
    TfrmQelSearch &search = SearchPage();
    search.edtReplace->setText(AArgs.at(0));
    search.edtReplaceWith->setText(AArgs.at(1));
    search.btnReplaceClick();
}

void OpenStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("open"), AArgs, 1);
    bool ok = false;
    const int row = AArgs.at(0).toInt(&ok);
    if (!ok)
        throw EQelError(QStringLiteral("open: ROW is a number"));
    TfrmQelCode &code = ToolsRunCodeWindow();
    SearchPage().sgSearchCellDblClick(row - 1);
    ToolsRunPrint(QStringLiteral("name=") + code.edtCodeName->text());
    ToolsRunPrint(QStringLiteral("line=") + QString::number(code.memCode->CaretLine()));
}

} // namespace

void ToolsRunRegisterSearchSteps()
{
    ToolsRunRegisterStep(QStringLiteral("export"), [](const QStringList &AArgs) {
        WithFile(QStringLiteral("export"), AArgs, &TfrmQelCode::btnExportClick);
    });
    ToolsRunRegisterStep(QStringLiteral("import"), [](const QStringList &AArgs) {
        WithFile(QStringLiteral("import"), AArgs, &TfrmQelCode::btnImportClick);
    });
    ToolsRunRegisterStep(QStringLiteral("search"), SearchStep);
    ToolsRunRegisterStep(QStringLiteral("replace"), ReplaceStep);
    ToolsRunRegisterStep(QStringLiteral("open"), OpenStep);
}
