/*
 * Builds the page's groups of controls inside a scroll area and runs the tool behind each button.
 * The constructor calls the Create functions, each of which makes its controls, lays them out in a
 * grid and connects its buttons to a click handler. A handler reads the controls, hands their
 * values to a helper, and puts the outcome into an edit, a message or the clipboard. The handlers
 * share no state besides the controls and use the member pointers unchecked, so they depend on the
 * constructor having created every group.
 */
#include "foQelToolsPage.h"

#include "dmMain.h"
#include "foQelDialog.h"
#include "uQelClipboard.h"
#include "uQelCrypt.h"
#include "uQelShellGuard.h"
#include "uQelTextTools.h"
#include "uQelTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Blocks typing only: the text can still be selected and copied, and setText from a handler still
// works.
QLineEdit *ReadOnlyEdit(QWidget *AParent)
{
    auto *edit = new QLineEdit(AParent);
    edit->setReadOnly(true);
    return edit;
}

// Starts the option switched on, so the first Go already copies or formats unless the user unticks
// the box.
QCheckBox *TickedBox(const QString &ACaption, QWidget *AParent)
{
    auto *box = new QCheckBox(ACaption, AParent);
    box->setChecked(true);
    return box;
}

} // namespace

TfrmQelToolsPage::TfrmQelToolsPage(QWidget *AParent) : QWidget(AParent)
{
    auto *scroll = new QScrollArea(this);
    // Lets the content follow the width of the viewport; otherwise it would keep its own size and
    // the edits would not stretch with the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Keeps the groups at their natural height at the top; without it a tall page would spread the
    // spare height among them.
    column->setAlignment(Qt::AlignTop);
    // The content was created without a parent; from here the scroll area owns it.
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // A braced list is evaluated from left to right, so this order is both the order of creation
    // and the order on the page.
    for (QGroupBox *group : {CreateHashGroup(), CreateColumnConvertGroup(), CreateGuidGroup(),
                             CreateCryptGroup(), CreateBasicAuthGroup()}) {
        // The Create functions return groups without a parent; this makes the content widget their
        // owner, so they are deleted with the page.
        group->setParent(content);
        column->addWidget(group);
    }
}

QGroupBox *TfrmQelToolsPage::CreateHashGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Hash"));
    edtHashSource = new QLineEdit(group);
    cmbHash = new QComboBox(group);
    // The handler passes the chosen caption itself to QelHashTool, so these items must be names
    // which that function knows.
    cmbHash->addItems(QelHashToolItems());
    cmbHash->setCurrentIndex(0);
    btnHashGo = new QPushButton(QStringLiteral("Go"), group);
    edtHashResult = ReadOnlyEdit(group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(edtHashSource, 0, 0);
    grid->addWidget(cmbHash, 0, 1);
    grid->addWidget(btnHashGo, 0, 2);
    grid->addWidget(edtHashResult, 1, 0, 1, 3);
    // Connected through the guarded helper because a Qt slot must not let an exception escape into
    // the event loop.
    QelConnectGuarded(btnHashGo, &QPushButton::clicked, this, &TfrmQelToolsPage::btnHashGoClick);
    return group;
}

QGroupBox *TfrmQelToolsPage::CreateColumnConvertGroup()
{
    auto *group = new QGroupBox(QStringLiteral("DB Column Convert"));
    edtColumnConvertIndex = new QLineEdit(group);
    edtColumnConvertColumn = new QLineEdit(group);
    edtColumnConvertTable = new QLineEdit(group);
    cmbColumnConvert = new QComboBox(group);
    // The handler passes the position of the entry, not its text: this one is conversion 0.
    // Inserting an entry before it would shift the numbers that ColumnConvert receives.
    cmbColumnConvert->addItem(QStringLiteral("TDateTime -> yyyy-mm-dd hh:mm:ss"));
    btnColumnConvertGo = new QPushButton(QStringLiteral("Go"), group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Indexfieldname"), group), 0, 0);
    grid->addWidget(edtColumnConvertIndex, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Columnname"), group), 1, 0);
    grid->addWidget(edtColumnConvertColumn, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tablename"), group), 2, 0);
    grid->addWidget(edtColumnConvertTable, 2, 1);
    grid->addWidget(cmbColumnConvert, 3, 0, 1, 2);
    grid->addWidget(btnColumnConvertGo, 3, 2);
    QelConnectGuarded(btnColumnConvertGo, &QPushButton::clicked, this,
                      &TfrmQelToolsPage::btnColumnConvertGoClick);
    return group;
}

QGroupBox *TfrmQelToolsPage::CreateGuidGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Create GUID"));
    btnCreateGuid = new QPushButton(QStringLiteral("Go"), group);
    // Left editable, unlike the hash result; the next Go replaces whatever was typed here.
    edtGuid = new QLineEdit(group);
    cbGuidClipboard = TickedBox(QStringLiteral("Copy to clipboard"), group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(btnCreateGuid, 0, 0);
    grid->addWidget(edtGuid, 0, 1);
    grid->addWidget(cbGuidClipboard, 0, 2);
    QelConnectGuarded(btnCreateGuid, &QPushButton::clicked, this,
                      &TfrmQelToolsPage::btnCreateGuidClick);
    return group;
}

QGroupBox *TfrmQelToolsPage::CreateCryptGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Encrypt"));
    edtCryptSource = new QLineEdit(group);
    edtCryptSource->setEchoMode(QLineEdit::Password);
    spnCryptKey = new QSpinBox(group);
    // The spin box holds its value within these bounds, so the handler never passes a key outside
    // them; setValue(5), for example, would give 111.
    spnCryptKey->setRange(111, 999);
    spnCryptKey->setValue(111);
    btnCryptGo = new QPushButton(QStringLiteral("Go"), group);
    edtCryptResult = ReadOnlyEdit(group);
    // The caption is only the starting text; each Go replaces it with the outcome of the check.
    lblCryptCheck = new QLabel(QStringLiteral("Decrypt"), group);
    cbCryptClipboard = TickedBox(QStringLiteral("Copy to clipboard"), group);
    btnCryptCreateUnit = new QPushButton(QStringLiteral("Create Unit to Clipboard"), group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(edtCryptSource, 0, 0);
    grid->addWidget(spnCryptKey, 0, 1);
    grid->addWidget(btnCryptGo, 0, 2);
    grid->addWidget(edtCryptResult, 1, 0, 1, 3);
    grid->addWidget(lblCryptCheck, 2, 0);
    grid->addWidget(cbCryptClipboard, 2, 1, 1, 2);
    grid->addWidget(btnCryptCreateUnit, 3, 0);
    QelConnectGuarded(btnCryptGo, &QPushButton::clicked, this, &TfrmQelToolsPage::btnCryptGoClick);
    QelConnectGuarded(btnCryptCreateUnit, &QPushButton::clicked, this,
                      &TfrmQelToolsPage::btnCryptCreateUnitClick);
    return group;
}

QGroupBox *TfrmQelToolsPage::CreateBasicAuthGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Basic Auth Header"));
    edtBasicAuthUser = new QLineEdit(group);
    edtBasicAuthUser->setPlaceholderText(QStringLiteral("Username"));
    edtBasicAuthPassword = new QLineEdit(group);
    edtBasicAuthPassword->setPlaceholderText(QStringLiteral("Password"));
    edtBasicAuthPassword->setEchoMode(QLineEdit::Password);
    btnBasicAuthGo = new QPushButton(QStringLiteral("Go"), group);
    edtBasicAuthResult = new QLineEdit(group);
    edtBasicAuthResult->setPlaceholderText(QStringLiteral("Authorization"));
    cbBasicAuthQelField = TickedBox(QStringLiteral("In QEL Field-Format"), group);
    cbBasicAuthClipboard = TickedBox(QStringLiteral("Copy to clipboard"), group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Username"), group), 0, 0);
    grid->addWidget(edtBasicAuthUser, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password"), group), 1, 0);
    grid->addWidget(edtBasicAuthPassword, 1, 1);
    grid->addWidget(btnBasicAuthGo, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Authorization"), group), 2, 0);
    grid->addWidget(edtBasicAuthResult, 2, 1, 1, 2);
    grid->addWidget(cbBasicAuthQelField, 3, 1);
    grid->addWidget(cbBasicAuthClipboard, 3, 2);
    QelConnectGuarded(btnBasicAuthGo, &QPushButton::clicked, this,
                      &TfrmQelToolsPage::btnBasicAuthGoClick);
    return group;
}

// The result is computed from the controls as they stand at the click; changing the source or
// algorithm afterwards leaves the old result until the next Go.
void TfrmQelToolsPage::btnHashGoClick()
{
    edtHashResult->setText(QelHashTool(cmbHash->currentText(), edtHashSource->text()));
    // setText leaves the cursor at the end, which would scroll a long hash to its tail; position 0
    // shows its beginning.
    edtHashResult->setCursorPosition(0);
}

void TfrmQelToolsPage::btnColumnConvertGoClick()
{
    TdataMain &dm = QelRequireDataMain();
    // The arguments go table, index, column, while the page shows index, column, table. All three
    // are strings, so a swap would still compile.
    const int rows =
        dm.ColumnConvert(edtColumnConvertTable->text(), edtColumnConvertIndex->text(),
                         edtColumnConvertColumn->text(), cmbColumnConvert->currentIndex());
    // Passes the top-level window, since the page itself is only an embedded part of it.
    TfrmQelDialog::ShowMessage(dm.ProgName(), QelColumnConvertMessage(rows), window());
}

void TfrmQelToolsPage::btnCreateGuidClick()
{
    edtGuid->setText(NewGuidString());
    // Selects the whole value so that it can be copied by keyboard even when the clipboard box is
    // not ticked.
    edtGuid->selectAll();
    if (cbGuidClipboard->isChecked())
        QelClipboard().SetAsText(edtGuid->text());
}

void TfrmQelToolsPage::btnCryptGoClick()
{
    // Read once, so that the encryption and the check below work on the same text.
    const QString source = edtCryptSource->text();
    edtCryptResult->setText(QelEncrypt(spnCryptKey->value(), source));
    // Must follow the line above: the check reads the value back from the result edit, so it tests
    // what the user sees and what may be copied.
    lblCryptCheck->setText(QelDecryptCheck(edtCryptResult->text(), source));
    if (cbCryptClipboard->isChecked())
        QelClipboard().SetAsText(edtCryptResult->text());
}

void TfrmQelToolsPage::btnCryptCreateUnitClick()
{
    // Takes neither the source nor the key from the page, and copies whatever the state of the
    // clipboard box, because the clipboard is its only output.
    QelClipboard().SetAsText(QelCryptKeyTableText());
}

void TfrmQelToolsPage::btnBasicAuthGoClick()
{
    // The format box is read at the click, so ticking it later does not change a header already
    // shown. The clipboard receives the text of the edit and thus the same format.
    edtBasicAuthResult->setText(QelBasicAuthHeader(
        edtBasicAuthUser->text(), edtBasicAuthPassword->text(), cbBasicAuthQelField->isChecked()));
    if (cbBasicAuthClipboard->isChecked())
        QelClipboard().SetAsText(edtBasicAuthResult->text());
}
