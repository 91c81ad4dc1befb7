// The "Tools" and "Lists" pages offscreen: what toolsrun does not drive
// (the cipher's round trip and its check label, GUIDs, the key table, the
// column conversion on SQLite, flipping the memos, the page choice, an
// unticked clipboard box), the controls' defaults and a screenshot.
#include "foQelListsPage.h"
#include "foQelToolsPage.h"
#include "uQelClipboard.h"
#include "uQelCrypt.h"
#include "uQelFormsServices.h"
#include "uQelInterpreterServices.h"
#include "uQelTextTools.h"
#include "uScratchDbTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace qeltest;

namespace {

// Drives the two pages as a user would: a test fills their controls, clicks a button and reads the
// result from the controls, the recorded clipboard writes or the database. The page tests share a
// fixture whose clipboard service appends each write to a list, so the list's size tells how many
// clicks copied something. That list grows within a test, so the counts expected later depend on
// the clicks before them. The column conversion needs a scratch database, and there a recorder
// stands in for the message boxes.
class TMemoryClipboard : public TQelClipboardService {
public:
    explicit TMemoryClipboard(QStringList &AWrites) : FWrites(AWrites) {}
    QString Text() const override { return FWrites.isEmpty() ? QString() : FWrites.last(); }
    void SetText(const QString &AText) override { FWrites << AText; }

private:
    // Refers to the fixture's list, so the service must be gone before the fixture is destroyed.
    QStringList &FWrites;
};

// Every page test writes to a clipboard of its own and leaves the key table
// it set behind it no further.
class ToolsPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        QelClipboard().SetService(std::make_unique<TMemoryClipboard>(FClip));
        QelCryptSetKeyTableText(QelCryptKeyTableText());
    }
    // Runs before the members are destroyed, so the service is removed while FClip, which it
    // refers to, still exists.
    void TearDown() override { QelClipboard().SetService(nullptr); }
    QStringList FClip;
    // Must stay declared before the two pages, whose initializers take its address. The pages are
    // built before SetUp puts the recording clipboard in place.
    QWidget FHost;
    TfrmQelToolsPage *FTools = new TfrmQelToolsPage(&FHost);
    TfrmQelListsPage *FLists = new TfrmQelListsPage(&FHost);
};

} // namespace

TEST_F(ToolsPages, EncryptShowsOnlyWhetherTheValueComesBack)
{
    EXPECT_EQ(FTools->edtCryptSource->echoMode(), QLineEdit::Password);
    EXPECT_EQ(FTools->edtBasicAuthPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(FTools->lblCryptCheck->text(), "Decrypt");
    EXPECT_EQ(FTools->spnCryptKey->minimum(), 111);
    EXPECT_EQ(FTools->spnCryptKey->maximum(), 999);
    EXPECT_EQ(FTools->spnCryptKey->value(), 111);

    // The euro sign lies outside Latin-1, so a cipher that handled only 8-bit characters would
    // lose it here.
    FTools->edtCryptSource->setText("geheim €");
    FTools->spnCryptKey->setValue(999);
    FTools->btnCryptGo->click();
    const QString stored = FTools->edtCryptResult->text();
    // The key number leads the stored text, which is why QelDecrypt on the next line needs no key
    // argument.
    EXPECT_TRUE(stored.startsWith("999"));
    EXPECT_EQ(QelDecrypt(stored), "geheim €");
    EXPECT_EQ(FTools->lblCryptCheck->text(), "Decrypt OK");
    EXPECT_EQ(FClip, QStringList{stored});

    FTools->cbCryptClipboard->setChecked(false);
    // A lone surrogate has no UTF-8 form, so the stored text cannot give it back.
    FTools->edtCryptSource->setText(QString("a") + QChar(0xD800));
    FTools->btnCryptGo->click();
    EXPECT_EQ(FTools->lblCryptCheck->text(), "Decrypt failed");
    EXPECT_EQ(FClip.size(), 1) << "nothing copied with the box unticked";
}

TEST_F(ToolsPages, GuidAndKeyTableGoToTheClipboard)
{
    FTools->btnCreateGuid->click();
    const QString guid = FTools->edtGuid->text();
    // Upper-case hex digits without braces, in groups of 8, 4, 4, 4 and 12; the anchors refuse
    // anything around them.
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(guid).hasMatch())
        << guid.toStdString();
    EXPECT_EQ(FTools->edtGuid->selectedText(), guid);
    FTools->btnCreateGuid->click();
    EXPECT_NE(FTools->edtGuid->text(), guid);
    FTools->cbGuidClipboard->setChecked(false);
    FTools->btnCreateGuid->click();
    // Three clicks but two copies, as the box was unticked before the third. It asserts because
    // at(0) would be out of range on an empty list.
    ASSERT_EQ(FClip.size(), 2);
    EXPECT_EQ(FClip.at(0), guid);

    FTools->btnCryptCreateUnit->click();
    ASSERT_EQ(FClip.size(), 3);
    const QString table = FClip.last();
    // The keys run from 111 to 999, which makes 999 - 111 + 1 = 889 lines, the last one ending in
    // a line break too.
    EXPECT_EQ(table.count("\r\n"), 889);
    EXPECT_TRUE(table.startsWith("    111 = '"));
    EXPECT_NO_THROW(QelCryptSetKeyTableText(table)) << "a key table the cipher reads";
    // Checked after the table was read back, so a reader that gave neighbouring keys the same
    // entry would fail here.
    EXPECT_NE(QelCryptKey(111), QelCryptKey(112));
}

TEST_F(ToolsPages, DigestItemsAndBasicAuthDefaults)
{
    ASSERT_EQ(FTools->cmbHash->count(), 16);
    EXPECT_EQ(FTools->cmbHash->currentText(), "SHA512");
    EXPECT_EQ(FTools->cmbHash->itemText(15), "(unsave) MD5 Upper");
    EXPECT_TRUE(FTools->edtHashResult->isReadOnly());
    EXPECT_TRUE(FTools->cbBasicAuthQelField->isChecked());
    EXPECT_TRUE(FTools->cbBasicAuthClipboard->isChecked());
    FTools->edtHashSource->setText("abc");
    FTools->btnHashGo->click();
    // SHA-512 gives 512 bits, that is 64 bytes or 128 hex digits.
    EXPECT_EQ(FTools->edtHashResult->text().size(), 128);
    EXPECT_TRUE(FClip.isEmpty()) << "digests are not copied";
}

TEST_F(ToolsPages, ListsPageChoiceFlipAndClipboardBox)
{
    EXPECT_EQ(FLists->cmbList->count(), 7);
    EXPECT_EQ(FLists->tcList->count(), 7);
    EXPECT_EQ(FLists->tcList->currentIndex(), 0) << "\"List and Line\" first";
    // The combo box and the tabs follow each other: first the combo moves the tab, then the tab
    // moves the combo. Both use the same index, so their entries must keep the same order.
    FLists->cmbList->setCurrentIndex(3);
    EXPECT_EQ(FLists->tcList->tabText(FLists->tcList->currentIndex()), "Crop");
    FLists->tcList->setCurrentIndex(5);
    EXPECT_EQ(FLists->cmbList->currentText(), "Encode / Decode");

    EXPECT_TRUE(FLists->cbListsClipboard->isChecked());
    EXPECT_TRUE(FLists->cbListIgnoreEmpty->isChecked());
    EXPECT_TRUE(FLists->cbListCropTrimLeft->isChecked() &&
                FLists->cbListCropTrimRight->isChecked());
    EXPECT_TRUE(FLists->cbListCropAddEmpty->isChecked());
    EXPECT_EQ(FLists->edtListsDbUpsertData->text(), "dat");
    EXPECT_EQ(FLists->spnListsDbUpsertCsv->minimum(), 1);
    EXPECT_EQ(FLists->spnListsDbUpsertCsv->maximum(), 99);
    EXPECT_EQ(FLists->spnListsDbUpsertCsv->value(), 1);
    EXPECT_EQ(FLists->cmbListCropVon->count(), 7);

    FLists->memUpper->setPlainText("top");
    FLists->memLower->setPlainText("b1\nb2");
    FLists->btnListsFlip->click();
    EXPECT_EQ(FLists->memUpper->toPlainText(), "b1\nb2");
    EXPECT_EQ(FLists->memLower->toPlainText(), "top");
    // The flip copies the new lower text, with a CRLF after its line, and not the upper one.
    EXPECT_EQ(FClip, QStringList{"top\r\n"});

    FLists->cbListsClipboard->setChecked(false);
    FLists->btnListSortInvert->click();
    FLists->btnListLs2Ln->click();
    // The order b1, b2 shows that the conversion starts from the upper memo and not from the
    // inverted list of the click before.
    EXPECT_EQ(FLists->memLower->toPlainText(), "'b1','b2'");
    EXPECT_EQ(FClip.size(), 1) << "nothing copied with the box unticked";

    FLists->SetMemoFontSize(18);
    EXPECT_EQ(FLists->memUpper->font().pointSize(), 18);
    EXPECT_EQ(FLists->memLower->font().pointSize(), 18);
}

TEST_F(ToolsPages, Screenshot)
{
    // A window of its own with fresh pages, so both can lie side by side, the lists twice as wide
    // as the tools. Copies made by the clicks still land in the fixture's list.
    QWidget window;
    window.resize(1400, 620);
    auto *row = new QHBoxLayout(&window);
    auto *tools = new TfrmQelToolsPage(&window);
    auto *lists = new TfrmQelListsPage(&window);
    row->addWidget(tools, 1);
    row->addWidget(lists, 2);
    tools->edtHashSource->setText("abc");
    tools->cmbHash->setCurrentIndex(tools->cmbHash->findText("SHA512_256"));
    tools->btnHashGo->click();
    tools->edtBasicAuthUser->setText("user");
    tools->edtBasicAuthPassword->setText("pass");
    tools->btnBasicAuthGo->click();
    lists->memUpper->setPlainText(
        "create table kunde (\n  kunde_id varchar(36),\n  name varchar(80),\n"
        "  ort varchar(80),\n  datechg timestamp\n)");
    lists->cmbList->setCurrentIndex(1);
    lists->btnListsDbSelectCr->click();
    window.show();
    // Lets the pending show and layout events run before the window is grabbed.
    QCoreApplication::processEvents();
    // QPixmap::save does not create missing directories. The test checks only that the picture was
    // written, not what it shows.
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
    EXPECT_TRUE(
        window.grab().save(QCoreApplication::applicationDirPath() + "/artifacts/tools_lists.png"));
}

namespace {

// Message boxes and error messages are recorded, not shown.
class TRecordedMessages : public IQelDialogService, public IQelMessageBoxService {
public:
    void ShowError(const QString &AText) override { Errors << AText; }
    // Answers at once without running the dialog, so no modal loop can block the test.
    TQelDialogAnswer ExecModal(QDialog &, TQelDialogKind, const QString &ATitle,
                               const QString &AText) override
    {
        Messages << ATitle + ": " + AText;
        return daOk;
    }
    void ShowProgress(QDialog &) override {}
    QStringList Messages;
    QStringList Errors;
};

class ColumnConvertTool : public ScratchDbTest {};
QEL_ON_BACKENDS(ColumnConvertTool, Backend::Sqlite);

} // namespace

TEST_P(ColumnConvertTool, RewritesTheDateTextsAndSaysHowMany)
{
    StartPlatform(Generation::qg303);
    // One text with a time, one that is no date and one date without a time.
    Exec({"create table termin (termin_id varchar(10), wann varchar(30))",
          "insert into termin values ('a', '31.12.2024 13:45:00')",
          "insert into termin values ('b', 'kein Datum')",
          "insert into termin values ('c', '01.02.2025')"});
    // Declared before the two registrations that refer to it, so it is destroyed after them. One
    // object fills both slots.
    TRecordedMessages messages;
    TQelServiceRegistration<IQelDialogService> registration(QelDialogServiceSlot, messages);
    TQelServiceRegistration<IQelMessageBoxService> errors(QelMessageBoxServiceSlot, messages);
    QWidget host;
    auto *tools = new TfrmQelToolsPage(&host);
    tools->edtColumnConvertTable->setText("termin");
    tools->edtColumnConvertIndex->setText("termin_id");
    tools->edtColumnConvertColumn->setText("wann");
    tools->btnColumnConvertGo->click();
    // Two of the three rows count, since 'kein Datum' cannot be converted and stays as it is.
    EXPECT_EQ(messages.Messages, QStringList{"QEL Client: Conversion read, 2 rows changed"});
    QStringList rows;
    const TQelDatasetPtr ds = [&] {
        FDm->QueryPrepare(FDm->DefaultCon(), "check", "select wann from termin order by termin_id");
        return FDm->QueryOpen(FDm->DefaultCon(), "check");
    }();
    for (int row = 0; row < ds->RecordCount(); ++row)
        rows << ds->TextAt(row, 0);
    // The day comes first in the source, so 01.02.2025 becomes 1 February, and a missing time is
    // written as midnight.
    EXPECT_EQ(rows, QStringList({"2024-12-31 13:45:00", "kein Datum", "2025-02-01 00:00:00"}));

    tools->edtColumnConvertTable->setText("termin; drop table termin");
    tools->btnColumnConvertGo->click();
    // Still the one message of the first run: the refused table name reports no conversion, only
    // an error that quotes the name.
    EXPECT_EQ(messages.Messages.size(), 1);
    ASSERT_EQ(messages.Errors.size(), 1) << "a table name that is no identifier is refused";
    EXPECT_TRUE(messages.Errors.at(0).contains("termin; drop table termin"))
        << messages.Errors.at(0).toStdString();
}
