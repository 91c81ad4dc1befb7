#include "foQelListsPage.h"

#include "uQelClipboard.h"
#include "uQelListTools.h"
#include "uQelShellGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A tool page's controls stand in a column at the top of the page.
QVBoxLayout *PageColumn(QWidget *APage)
{
    auto *column = new QVBoxLayout(APage);
    column->setAlignment(Qt::AlignTop);
    return column;
}

// A text with CR LF and CR as memo line breaks.
QString MemoForm(const QString &AText)
{
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

TfrmQelListsPage::TfrmQelListsPage(QWidget *AParent) : QWidget(AParent)
{
    auto *layout = new QHBoxLayout(this);
    auto *memos = new QVBoxLayout;
    memUpper = new QPlainTextEdit(this);
    memLower = new QPlainTextEdit(this);
    for (QPlainTextEdit *memo : {memUpper, memLower})
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memos->addWidget(memUpper);
    memos->addWidget(memLower);
    layout->addLayout(memos, 3);

    auto *side = new QVBoxLayout;
    cmbList = new QComboBox(this);
    cmbList->addItems(ToolPageNames());
    tcList = new QTabWidget(this);
    tcList->addTab(CreateListAndLinePage(), ToolPageNames().at(0));
    tcList->addTab(CreateDatabasePage(), ToolPageNames().at(1));
    tcList->addTab(CreateSortPage(), ToolPageNames().at(2));
    tcList->addTab(CreateCropPage(), ToolPageNames().at(3));
    tcList->addTab(CreateCombinePage(), ToolPageNames().at(4));
    tcList->addTab(CreateEncodePage(), ToolPageNames().at(5));
    tcList->addTab(CreateCasePage(), ToolPageNames().at(6));
    btnListsFlip =
        AddButton(this, QStringLiteral("Flip Top <-> Bottom"), [this] { btnListsFlipClick(); });
    cbListsClipboard = new QCheckBox(QStringLiteral("result -> Clipboard"), this);
    cbListsClipboard->setChecked(true);
    side->addWidget(cmbList);
    side->addWidget(tcList, 1);
    side->addWidget(btnListsFlip);
    side->addWidget(cbListsClipboard);
    layout->addLayout(side, 2);

    connect(cmbList, &QComboBox::currentIndexChanged, this, [this] { cmbListChange(); });
    connect(tcList, &QTabWidget::currentChanged, this, [this] { tcListChange(); });
    tcList->setCurrentIndex(0);
    cmbList->setCurrentIndex(0);
}

QStringList TfrmQelListsPage::ToolPageNames()
{
    return {QStringLiteral("List and Line"),  QStringLiteral("Database"),
            QStringLiteral("Sort"),           QStringLiteral("Crop"),
            QStringLiteral("Combine"),        QStringLiteral("Encode / Decode"),
            QStringLiteral("Upper, Lower...")};
}

void TfrmQelListsPage::SetMemoFontSize(int APointSize)
{
    for (QPlainTextEdit *memo : {memUpper, memLower}) {
        QFont font = memo->font();
        font.setPointSize(APointSize);
        memo->setFont(font);
    }
}

QStringList TfrmQelListsPage::MemoLines(const QPlainTextEdit &AMemo)
{
    const QString text = AMemo.toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TfrmQelListsPage::SetMemoLines(QPlainTextEdit &AMemo, const QStringList &ALines)
{
    QStringList lines;
    lines.reserve(ALines.size());
    for (const QString &line : ALines)
        lines << MemoForm(line);
    AMemo.setPlainText(lines.join(u'\n'));
}

void TfrmQelListsPage::SetMemoText(QPlainTextEdit &AMemo, const QString &AText)
{
    QString text = MemoForm(AText);
    if (text.endsWith(u'\n'))
        text.chop(1);
    AMemo.setPlainText(text);
}

QPushButton *TfrmQelListsPage::AddButton(QWidget *AParent, const QString &ACaption,
                                         std::function<void()> AClick)
{
    auto *button = new QPushButton(ACaption, AParent);
    QelConnectGuarded(button, &QPushButton::clicked, this, std::move(AClick));
    return button;
}

QWidget *TfrmQelListsPage::CreateListAndLinePage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout;
    edtListSeparator = new QLineEdit(QStringLiteral(","), page);
    edtListQuote = new QLineEdit(QStringLiteral("'"), page);
    grid->addWidget(new QLabel(QStringLiteral("Separator"), page), 0, 0);
    grid->addWidget(edtListSeparator, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Quote"), page), 1, 0);
    grid->addWidget(edtListQuote, 1, 1);
    cbListIgnoreEmpty = new QCheckBox(QStringLiteral("Ignore empty Lines"), page);
    cbListIgnoreEmpty->setChecked(true);
    btnListLs2Ln = AddButton(page, QStringLiteral("List -> Line"), [this] { btnListLs2LnClick(); });
    btnListLn2Ls = AddButton(page, QStringLiteral("Line -> List"), [this] { btnListLn2LsClick(); });
    QVBoxLayout *column = PageColumn(page);
    column->addLayout(grid);
    column->addWidget(cbListIgnoreEmpty);
    column->addWidget(btnListLs2Ln);
    column->addWidget(btnListLn2Ls);
    return page;
}

QWidget *TfrmQelListsPage::CreateDatabasePage()
{
    auto *page = new QWidget;
    btnListsDb1 =
        AddButton(page, QStringLiteral("-> ('item1','item2',...)"), [this] { btnListsDb1Click(); });
    btnListsDbSelect =
        AddButton(page, QStringLiteral("-> select"), [this] { btnListsDbSelectClick(false); });
    btnListsDbSelectCr =
        AddButton(page, QStringLiteral("-> select CR"), [this] { btnListsDbSelectClick(true); });
    btnListsDbUpsert =
        AddButton(page, QStringLiteral("-> upsert "), [this] { btnListsDbUpsertClick(); });
    btnListsDbUpsertData =
        AddButton(page, QStringLiteral("-> upsert $DATA"), [this] { btnListsDbUpsertDataClick(); });
    edtListsDbUpsertData = new QLineEdit(QStringLiteral("dat"), page);
    btnListsDbUpsertCsv =
        AddButton(page, QStringLiteral("-> upsert $CSV"), [this] { btnListsDbUpsertCsvClick(); });
    spnListsDbUpsertCsv = new QSpinBox(page);
    spnListsDbUpsertCsv->setRange(1, 99);
    spnListsDbUpsertCsv->setValue(1);
    QVBoxLayout *column = PageColumn(page);
    column->addWidget(btnListsDb1);
    column->addWidget(btnListsDbSelect);
    column->addWidget(btnListsDbSelectCr);
    column->addWidget(btnListsDbUpsert);
    auto *dataRow = new QHBoxLayout;
    dataRow->addWidget(btnListsDbUpsertData);
    dataRow->addWidget(edtListsDbUpsertData);
    column->addLayout(dataRow);
    auto *csv = new QHBoxLayout;
    csv->addWidget(btnListsDbUpsertCsv);
    csv->addWidget(spnListsDbUpsertCsv);
    column->addLayout(csv);
    return page;
}

QWidget *TfrmQelListsPage::CreateSortPage()
{
    auto *page = new QWidget;
    btnListSortInvert =
        AddButton(page, QStringLiteral("Invert"), [this] { btnListSortInvertClick(); });
    btnListSortAlpha =
        AddButton(page, QStringLiteral("Sort alpha"), [this] { btnListSortAlphaClick(0); });
    btnListSortNumber =
        AddButton(page, QStringLiteral("Sort number"), [this] { btnListSortAlphaClick(1); });
    btnListSortDate =
        AddButton(page, QStringLiteral("Sort date"), [this] { btnListSortAlphaClick(2); });
    QVBoxLayout *column = PageColumn(page);
    for (QPushButton *button :
         {btnListSortInvert, btnListSortAlpha, btnListSortNumber, btnListSortDate})
        column->addWidget(button);
    return page;
}

QWidget *TfrmQelListsPage::CreateCropPage()
{
    auto *page = new QWidget;
    cbListCropTrimLeft = new QCheckBox(QStringLiteral("Trim left"), page);
    cbListCropTrimRight = new QCheckBox(QStringLiteral("Trim right"), page);
    cbListCropAddEmpty = new QCheckBox(QStringLiteral("Add empty Lines"), page);
    for (QCheckBox *box : {cbListCropTrimLeft, cbListCropTrimRight, cbListCropAddEmpty})
        box->setChecked(true);
    cmbListCropVon = new QComboBox(page);
    cmbListCropBis = new QComboBox(page);
    cmbListCropVon->addItems(QelCropRuleNames());
    cmbListCropBis->addItems(QelCropRuleNames());
    edtListCropVon = new QLineEdit(page);
    edtListCropBis = new QLineEdit(page);
    btnListCrop = AddButton(page, QStringLiteral("Crop"), [this] { btnListCropClick(); });
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("von"), page), 0, 0);
    grid->addWidget(cmbListCropVon, 0, 1);
    grid->addWidget(edtListCropVon, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("bis"), page), 1, 0);
    grid->addWidget(cmbListCropBis, 1, 1);
    grid->addWidget(edtListCropBis, 1, 2);
    QVBoxLayout *column = PageColumn(page);
    column->addWidget(cbListCropTrimLeft);
    column->addWidget(cbListCropTrimRight);
    column->addLayout(grid);
    column->addWidget(cbListCropAddEmpty);
    column->addWidget(btnListCrop);
    return page;
}

QWidget *TfrmQelListsPage::CreateCombinePage()
{
    auto *page = new QWidget;
    memListCombine = new QPlainTextEdit(page);
    memListCombine->setLineWrapMode(QPlainTextEdit::NoWrap);
    btnListCombine = AddButton(page, QStringLiteral("Combine"), [this] { btnListCombineClick(); });
    auto *column = new QVBoxLayout(page);
    column->addWidget(memListCombine, 1);
    column->addWidget(btnListCombine);
    return page;
}

QWidget *TfrmQelListsPage::CreateEncodePage()
{
    auto *page = new QWidget;
    btnListBase64E =
        AddButton(page, QStringLiteral("Base64 Encode"), [this] { btnListBase64EClick(); });
    btnListBase64D =
        AddButton(page, QStringLiteral("Base64 Decode"), [this] { btnListBase64DClick(); });
    QVBoxLayout *column = PageColumn(page);
    column->addWidget(btnListBase64E);
    column->addWidget(btnListBase64D);
    return page;
}

QWidget *TfrmQelListsPage::CreateCasePage()
{
    auto *page = new QWidget;
    btnListsUpper = AddButton(page, QStringLiteral("UPPER"), [this] { btnListsUpperClick(true); });
    btnListsLower = AddButton(page, QStringLiteral("lower"), [this] { btnListsUpperClick(false); });
    QVBoxLayout *column = PageColumn(page);
    column->addWidget(btnListsUpper);
    column->addWidget(btnListsLower);
    return page;
}

QStringList TfrmQelListsPage::UpperLines() const
{
    return MemoLines(*memUpper);
}

void TfrmQelListsPage::CopyLowerLines()
{
    if (cbListsClipboard->isChecked())
        QelClipboard().SetAsText(QelLinesAsText(MemoLines(*memLower)));
}

void TfrmQelListsPage::ShowLines(const QStringList &ALines)
{
    SetMemoLines(*memLower, ALines);
    CopyLowerLines();
}

void TfrmQelListsPage::ShowText(const QString &AText)
{
    SetMemoText(*memLower, AText);
    CopyLowerLines();
}

void TfrmQelListsPage::ShowTextCopiedAsIs(const QString &AText)
{
    SetMemoText(*memLower, AText);
    if (cbListsClipboard->isChecked())
        QelClipboard().SetAsText(AText);
}

void TfrmQelListsPage::btnListsFlipClick()
{
    const QString upper = memUpper->toPlainText();
    memUpper->setPlainText(memLower->toPlainText());
    memLower->setPlainText(upper);
    CopyLowerLines();
}

void TfrmQelListsPage::btnListLs2LnClick()
{
    ShowTextCopiedAsIs(QelListToLine(UpperLines(), QelListSeparator(edtListSeparator->text()),
                                     edtListQuote->text(), cbListIgnoreEmpty->isChecked()));
}

void TfrmQelListsPage::btnListLn2LsClick()
{
    ShowLines(QelLineToList(QelLinesAsText(UpperLines()),
                            QelListSeparator(edtListSeparator->text()), edtListQuote->text()));
}

void TfrmQelListsPage::btnListsDb1Click()
{
    ShowTextCopiedAsIs(QelSqlInList(UpperLines()));
}

void TfrmQelListsPage::btnListsDbSelectClick(bool ACrLf)
{
    ShowText(QelSelectFromTableDef(UpperLines(), ACrLf));
}

void TfrmQelListsPage::btnListsDbUpsertClick()
{
    ShowLines(QelUpsertFromTableDef(UpperLines(), TQelUpsertValues::uvEmpty, QString()));
}

void TfrmQelListsPage::btnListsDbUpsertDataClick()
{
    ShowLines(QelUpsertFromTableDef(UpperLines(), TQelUpsertValues::uvData,
                                    edtListsDbUpsertData->text()));
}

void TfrmQelListsPage::btnListsDbUpsertCsvClick()
{
    ShowLines(QelUpsertFromTableDef(UpperLines(), TQelUpsertValues::uvCsv,
                                    QString::number(spnListsDbUpsertCsv->value())));
}

void TfrmQelListsPage::btnListSortInvertClick()
{
    ShowLines(QelInvertLines(UpperLines()));
}

void TfrmQelListsPage::btnListSortAlphaClick(int AKind)
{
    switch (AKind) {
    case 1:
        ShowLines(QelSortNumber(UpperLines()));
        break;
    case 2:
        ShowLines(QelSortDate(UpperLines()));
        break;
    default:
        ShowLines(QelSortAlpha(UpperLines()));
    }
}

void TfrmQelListsPage::btnListCropClick()
{
    TQelCropSettings settings;
    settings.TrimLeft = cbListCropTrimLeft->isChecked();
    settings.TrimRight = cbListCropTrimRight->isChecked();
    settings.Start = TQelCropRule(std::max(cmbListCropVon->currentIndex(), 0));
    settings.StartText = edtListCropVon->text();
    settings.End = TQelCropRule(std::max(cmbListCropBis->currentIndex(), 0));
    settings.EndText = edtListCropBis->text();
    settings.AddEmpty = cbListCropAddEmpty->isChecked();
    ShowLines(QelCropLines(UpperLines(), settings));
}

void TfrmQelListsPage::btnListCombineClick()
{
    ShowText(QelCombineLines(UpperLines(), MemoLines(*memListCombine)));
}

void TfrmQelListsPage::btnListBase64EClick()
{
    SetMemoText(*memLower, QelBase64EncodeLines(UpperLines()));
}

void TfrmQelListsPage::btnListBase64DClick()
{
    SetMemoText(*memLower, QelBase64DecodeLines(UpperLines()));
}

void TfrmQelListsPage::btnListsUpperClick(bool AUpper)
{
    ShowLines(AUpper ? QelUpperLines(UpperLines()) : QelLowerLines(UpperLines()));
}

void TfrmQelListsPage::cmbListChange()
{
    if (cmbList->currentIndex() >= 0 && tcList->currentIndex() != cmbList->currentIndex())
        tcList->setCurrentIndex(cmbList->currentIndex());
}

void TfrmQelListsPage::tcListChange()
{
    if (cmbList->currentIndex() != tcList->currentIndex()) {
        const QSignalBlocker blocker(cmbList);
        cmbList->setCurrentIndex(tcList->currentIndex());
    }
}
