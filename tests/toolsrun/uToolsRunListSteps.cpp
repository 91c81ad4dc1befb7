// The steps of the text, hash and list tools, the generators and the
// command templates:
//
//   hash ALGO TEXT              the "Hash" group; prints the result edit
//   basicauth USER PW yes|no    "Basic Auth Header" (yes: QEL field form)
//   lists TOOL ARGS... TEXT     the upper memo TEXT, "result -> Clipboard"
//                               ticked, one tool run; prints the lower
//                               memo's lines.  TOOL ARGS: ls2ln SEP QUOTE
//                               yes|no (ignore empty lines), ln2ls SEP QUOTE,
//                               sqllist, select, selectcr, upsert,
//                               upsertdata NAME, upsertcsv N, invert, alpha,
//                               number, date, crop TRIML TRIMR VON VONTEXT
//                               BIS BISTEXT ADDEMPTY (yes|no and combo
//                               texts), combine TEMPLATE, b64e, b64d, upper,
//                               lower
//   templates                   the wizard's template list, one per line
//   template T N                "Command Wizard" of the code editor with the
//                               wizard answered: the entry T (case aside),
//                               the new name N, "Ok"; then "selected=" and
//                               the name of the item the tree selects (the
//                               "tree" and "item" steps show what it made;
//                               its message, such as a template that refers
//                               to itself, prints as "MSG")
//   gencsv SEP CON SQL PARAMS FIELDS, genxlsx CON SQL PARAMS FIELDS
//                               the generated script (PARAMS: lines
//                               "name=value", FIELDS: lines
//                               "used;field;caption", used "True")
//
// Every clipboard write prints "CLIP", tab and the text when it happens.
#include "foQelCode.h"
#include "foQelCommandWizard.h"
#include "foQelListsPage.h"
#include "foQelToolsPage.h"
#include "uQelClipboard.h"
#include "uQelCodeItem.h"
#include "uQelCsvXlsGenerator.h"
#include "uQelError.h"
#include "uQelListTools.h"
#include "dmMain.h"
#include "uToolsRunSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

class TPrintingClipboard : public TQelClipboardService {
public:
    QString Text() const override { return FText; }
    void SetText(const QString &AText) override
    {
        FText = AText;
        ToolsRunPrintLine({QStringLiteral("CLIP"), AText});
    }

private:
    QString FText;
};

// The pages the steps drive, made at the first use and freed with the
// application object.
struct TPages {
    QWidget Host;
    TfrmQelToolsPage *Tools = new TfrmQelToolsPage(&Host);
    TfrmQelListsPage *Lists = new TfrmQelListsPage(&Host);
};
TPages *GPages = nullptr;

TPages &Pages()
{
    if (!GPages) {
        GPages = new TPages;
        qAddPostRoutine([] {
            delete GPages;
            GPages = nullptr;
        });
    }
    return *GPages;
}

bool YesNo(const QString &AStep, const QString &AWord)
{
    if (AWord != u"yes" && AWord != u"no")
        throw EQelError(AStep + QStringLiteral(": yes or no"));
    return AWord == u"yes";
}

void HashStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("hash"), AArgs, 2);
    TfrmQelToolsPage &tools = *Pages().Tools;
    const int index = tools.cmbHash->findText(AArgs.at(0));
    if (index < 0)
        throw EQelError(QStringLiteral("hash: unknown digest: ") + AArgs.at(0));
    tools.cmbHash->setCurrentIndex(index);
    tools.edtHashSource->setText(AArgs.at(1));
    tools.btnHashGo->click();
    ToolsRunPrint(tools.edtHashResult->text());
}

void BasicAuthStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("basicauth"), AArgs, 3);
    TfrmQelToolsPage &tools = *Pages().Tools;
    tools.edtBasicAuthUser->setText(AArgs.at(0));
    tools.edtBasicAuthPassword->setText(AArgs.at(1));
    tools.cbBasicAuthQelField->setChecked(YesNo(QStringLiteral("basicauth"), AArgs.at(2)));
    tools.btnBasicAuthGo->click();
    ToolsRunPrint(tools.edtBasicAuthResult->text());
}

// One tool of the "Lists" page: how many words it takes before the text,
// and how it sets its controls from them and runs.
struct TListTool {
    int ArgCount;
    std::function<void(TfrmQelListsPage &, const QStringList &)> Run;
};

void SelectCropRule(QComboBox &ACombo, const QString &AName)
{
    ACombo.setCurrentIndex(int(QelCropRuleOf(AName)));
}

const QHash<QString, TListTool> &ListTools()
{
    using P = TfrmQelListsPage;
    using A = const QStringList &;
    static const QHash<QString, TListTool> tools{
        {QStringLiteral("ls2ln"),
         {3,
          [](P &p, A a) {
              p.edtListSeparator->setText(a.at(0));
              p.edtListQuote->setText(a.at(1));
              p.cbListIgnoreEmpty->setChecked(YesNo(QStringLiteral("lists"), a.at(2)));
              p.btnListLs2Ln->click();
          }}},
        {QStringLiteral("ln2ls"),
         {2,
          [](P &p, A a) {
              p.edtListSeparator->setText(a.at(0));
              p.edtListQuote->setText(a.at(1));
              p.btnListLn2Ls->click();
          }}},
        {QStringLiteral("sqllist"), {0, [](P &p, A) { p.btnListsDb1->click(); }}},
        {QStringLiteral("select"), {0, [](P &p, A) { p.btnListsDbSelect->click(); }}},
        {QStringLiteral("selectcr"), {0, [](P &p, A) { p.btnListsDbSelectCr->click(); }}},
        {QStringLiteral("upsert"), {0, [](P &p, A) { p.btnListsDbUpsert->click(); }}},
        {QStringLiteral("upsertdata"),
         {1,
          [](P &p, A a) {
              p.edtListsDbUpsertData->setText(a.at(0));
              p.btnListsDbUpsertData->click();
          }}},
        {QStringLiteral("upsertcsv"),
         {1,
          [](P &p, A a) {
              bool ok = false;
              const int number = a.at(0).toInt(&ok);
              if (!ok || number < p.spnListsDbUpsertCsv->minimum() ||
                  number > p.spnListsDbUpsertCsv->maximum())
                  throw EQelError(QStringLiteral("lists: upsertcsv takes 1 to 99"));
              p.spnListsDbUpsertCsv->setValue(number);
              p.btnListsDbUpsertCsv->click();
          }}},
        {QStringLiteral("invert"), {0, [](P &p, A) { p.btnListSortInvert->click(); }}},
        {QStringLiteral("alpha"), {0, [](P &p, A) { p.btnListSortAlpha->click(); }}},
        {QStringLiteral("number"), {0, [](P &p, A) { p.btnListSortNumber->click(); }}},
        {QStringLiteral("date"), {0, [](P &p, A) { p.btnListSortDate->click(); }}},
        {QStringLiteral("crop"),
         {7,
          [](P &p, A a) {
              p.cbListCropTrimLeft->setChecked(YesNo(QStringLiteral("lists"), a.at(0)));
              p.cbListCropTrimRight->setChecked(YesNo(QStringLiteral("lists"), a.at(1)));
              SelectCropRule(*p.cmbListCropVon, a.at(2));
              p.edtListCropVon->setText(a.at(3));
              SelectCropRule(*p.cmbListCropBis, a.at(4));
              p.edtListCropBis->setText(a.at(5));
              p.cbListCropAddEmpty->setChecked(YesNo(QStringLiteral("lists"), a.at(6)));
              p.btnListCrop->click();
          }}},
        {QStringLiteral("combine"),
         {1,
          [](P &p, A a) {
              P::SetMemoText(*p.memListCombine, a.at(0));
              p.btnListCombine->click();
          }}},
        {QStringLiteral("b64e"), {0, [](P &p, A) { p.btnListBase64E->click(); }}},
        {QStringLiteral("b64d"), {0, [](P &p, A) { p.btnListBase64D->click(); }}},
        {QStringLiteral("upper"), {0, [](P &p, A) { p.btnListsUpper->click(); }}},
        {QStringLiteral("lower"), {0, [](P &p, A) { p.btnListsLower->click(); }}},
    };
    return tools;
}

void ListsStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("lists"), AArgs, 2);
    const auto tool = ListTools().constFind(AArgs.at(0));
    if (tool == ListTools().constEnd())
        throw EQelError(QStringLiteral("lists: unknown tool: ") + AArgs.at(0));
    ToolsRunNeedArgs(QStringLiteral("lists"), AArgs, tool->ArgCount + 2);
    TfrmQelListsPage &lists = *Pages().Lists;
    TfrmQelListsPage::SetMemoText(*lists.memUpper, AArgs.last());
    lists.memLower->clear();
    lists.cbListsClipboard->setChecked(true);
    tool->Run(lists, AArgs.mid(1, tool->ArgCount));
    ToolsRunPrintLines(TfrmQelListsPage::MemoLines(*lists.memLower));
}

void TemplatesStep(const QStringList &)
{
    TfrmCommandWizard dialog(nullptr);
    dialog.FormShow();
    for (int row = 0; row < dialog.ListBox1->count(); ++row)
        ToolsRunPrint(dialog.ListBox1->item(row)->text());
}

// Answers the command wizard with template T and the new name N, as a user
// would pick them, and clicks "Command Wizard" in the code editor, which
// expands the template into its tree.
void TemplateStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("template"), AArgs, 2);
    const QString name = AArgs.at(0);
    const QString newName = AArgs.at(1);
    ToolsRunAnswerNextDialog([name, newName](QDialog &ADialog) {
        auto &wizard = dynamic_cast<TfrmCommandWizard &>(ADialog);
        const QList<QListWidgetItem *> found =
            wizard.ListBox1->findItems(name, Qt::MatchFixedString);
        wizard.ListBox1->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        wizard.Edit1->setText(newName);
        return daOk;
    });
    TfrmQelCode &code = ToolsRunCodeWindow();
    code.SetActivePage(QStringLiteral("Code"));
    code.btnProjectClick();
    ToolsRunPrint(QStringLiteral("selected=") +
                  (code.SelectedData() ? code.SelectedData()->Name() : QString()));
}

std::vector<TQelGenParam> GenParams(const QString &AText)
{
    std::vector<TQelGenParam> params;
    for (const QString &line : AText.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            throw EQelError(QStringLiteral("parameter without \"=\": ") + line);
        params.push_back({line.left(equals), line.mid(equals + 1)});
    }
    return params;
}

std::vector<TQelGenField> GenFields(const QString &AText)
{
    std::vector<TQelGenField> fields;
    for (const QString &line : AText.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u';');
        if (parts.size() != 3)
            throw EQelError(QStringLiteral("field line is not used;field;caption: ") + line);
        fields.push_back({parts.at(0) == u"True", parts.at(1), parts.at(2)});
    }
    return fields;
}

void GenCsvStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("gencsv"), AArgs, 5);
    ToolsRunPrint(TQelCsvXlsGenerator::CreateCsv(GenFields(AArgs.at(4)), GenParams(AArgs.at(3)),
                                                 AArgs.at(2), AArgs.at(1), AArgs.at(0)));
}

void GenXlsxStep(const QStringList &AArgs)
{
    ToolsRunNeedArgs(QStringLiteral("genxlsx"), AArgs, 4);
    ToolsRunPrint(TQelCsvXlsGenerator::CreateXlsx(GenFields(AArgs.at(3)), GenParams(AArgs.at(2)),
                                                  AArgs.at(1), AArgs.at(0)));
}

} // namespace

void ToolsRunRegisterListSteps()
{
    QelClipboard().SetService(std::make_unique<TPrintingClipboard>());
    ToolsRunRegisterStep(QStringLiteral("hash"), HashStep);
    ToolsRunRegisterStep(QStringLiteral("basicauth"), BasicAuthStep);
    ToolsRunRegisterStep(QStringLiteral("lists"), ListsStep);
    ToolsRunRegisterStep(QStringLiteral("templates"), TemplatesStep);
    ToolsRunRegisterStep(QStringLiteral("template"), TemplateStep);
    ToolsRunRegisterStep(QStringLiteral("gencsv"), GenCsvStep);
    ToolsRunRegisterStep(QStringLiteral("genxlsx"), GenXlsxStep);
}
