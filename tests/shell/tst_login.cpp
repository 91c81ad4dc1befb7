// Tests of the login dialog: the database list, the published values, the
// fallback user name, the password pre-fill and the dialog's scale.
#include "foLogin.h"
#include "uOsStuff.h"
#include "uQelCrypt.h"
#include "uQelLoginResults.h"
#include "uShellTestDriver.h"
#include "uTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Feeds the login dialog with settings files written to a temporary folder and checks what it
// displays and publishes. Some tests fill a TfrmLogin directly through LoadLoginSettings and read
// its widgets and Result. Others run the modal TfrmLogin::Login, for which a TModalDriver must
// have the user's actions queued beforehand, and then read LoginDbNumber, LoginName and
// LoginPasswordHash. The digest here is the one an empty password gives, so an empty box publishes
// a full digest and not an empty string.
const QString KEmptyDigest =
    QStringLiteral("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                   "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");

// TfrmLogin::Login takes no paths, so the fixture redirects both root folders into the temporary
// folder and clears them afterwards for later tests. The two settings files share one file name,
// which is why the user's file needs the separate "user" folder.
class Login : public qeltest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetRootFolder(FDir->path());
        SetUserRootFolder(FDir->path() + "/user/");
    }
    void TearDown() override
    {
        SetRootFolder(QString());
        SetUserRootFolder(QString());
    }
    void Settings(const QByteArray &AText) { writeFile("QelClientFM.ini", AText); }
    QString UserFile() const { return FDir->path() + "/user/QelClientFM.ini"; }
};

// Each db_n names a section, and that section's Name is the text in the list. db_1 holds only
// blanks, so list positions and key numbers drift apart: Alpha is at position 0 but has number 2.
const QByteArray KThreeEntries = "[DB]\r\ncount=3\r\ndb_1=  \r\ndb_2=A\r\ndb_3=B\r\n"
                                 "[A]\r\nName=Alpha\r\n[B]\r\nName=Beta\r\n";

} // namespace

TEST_F(Login, BlankEntriesAreSkippedAndTheChosenEntryPublishesItsKeyNumber)
{
    Settings(KThreeEntries);
    TfrmLogin dialog;
    dialog.LoadLoginSettings(path("QelClientFM.ini"), FDir->path() + "/user/");
    ASSERT_EQ(dialog.cmbDatabase->count(), 2);
    EXPECT_EQ(dialog.cmbDatabase->itemText(0), QStringLiteral("Alpha"));
    EXPECT_EQ(dialog.cmbDatabase->itemText(1), QStringLiteral("Beta"));
    EXPECT_EQ(dialog.cmbDatabase->currentIndex(), 0); // DB/default missing: position 0
    // DbNumber is the n of the chosen db_n key and not the list position: position 1 gives 3,
    // position 0 gives 2, and no selection gives 0.
    dialog.cmbDatabase->setCurrentIndex(1);
    EXPECT_EQ(dialog.Result().DbNumber, 3);
    dialog.cmbDatabase->setCurrentIndex(0);
    EXPECT_EQ(dialog.Result().DbNumber, 2);
    dialog.cmbDatabase->setCurrentIndex(-1);
    EXPECT_EQ(dialog.Result().DbNumber, 0);
}

TEST_F(Login, PasswordsPublishTheirLowerCaseSha512DigestTheEmptyOneToo)
{
    EXPECT_EQ(QelPasswordHash(QString()), KEmptyDigest);
    // A fixed, well-known digest checks the result independently of the hash class that the next
    // check uses.
    EXPECT_EQ(QelPasswordHash(QStringLiteral("abc")),
              QStringLiteral("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                             "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"));
    // UTF-8 bytes, not UTF-16 code units.
    EXPECT_EQ(
        QelPasswordHash(QStringLiteral("\u00e4")).left(16),
        QString::fromLatin1(
            QCryptographicHash::hash("\xc3\xa4", QCryptographicHash::Sha512).toHex().left(16)));
}

TEST_F(Login, TheDialogScaleSizesTheClientArea)
{
    // A missing scale counts as 100. At 150 the height is 251 * 1.5 = 376.5 and 376 is expected,
    // so the half pixel is not rounded up here.
    struct {
        const char *scale;
        QSize size;
    } cases[] = {{"", {218, 251}},
                 {"scale=100\r\n", {218, 251}},
                 {"scale=150\r\n", {327, 376}},
                 {"scale=200\r\n", {436, 502}}};
    for (const auto &c : cases) {
        Settings(QByteArray("[LOGIN]\r\nusername=x\r\n") + c.scale);
        TfrmLogin dialog;
        dialog.LoadLoginSettings(path("QelClientFM.ini"), QString());
        EXPECT_EQ(dialog.size(), c.size) << c.scale;
    }
    // The panel's controls follow: the password box at (8, 82) scaled by 1.5.
    Settings("[DB]\r\ncount=1\r\ndb_1=A\r\n[A]\r\nName=Alpha\r\n[LOGIN]\r\nscale=150\r\n");
    TfrmLogin dialog;
    dialog.LoadLoginSettings(path("QelClientFM.ini"), QString());
    EXPECT_EQ(dialog.edtPassword->geometry(), QRect(12, 123, 290, 33));
    // A reviewer's look at the scaled dialog.
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
    EXPECT_TRUE(dialog.grab().save(
        QCoreApplication::applicationDirPath() + "/artifacts/login_dialog_150.png", "PNG"));
}

TEST_F(Login, TheStoredPasswordIsDecipheredIntoTheBoxAndTheFocusGoesThere)
{
    // The key table is set before QelEncrypt produces the stored password, so that enciphering
    // here and deciphering in the dialog use the same table.
    QelCryptSetKeyTableText(QelCryptKeyTableText());
    Settings(
        ("[LOGIN]\r\nusername=anna\r\npassword=" + QelEncrypt(345, "geheim") + "\r\n").toUtf8());
    TfrmLogin dialog;
    dialog.LoadLoginSettings(path("QelClientFM.ini"), FDir->path() + "/user/");
    EXPECT_EQ(dialog.edtUsername->text(), QStringLiteral("anna"));
    EXPECT_EQ(dialog.edtPassword->text(), QStringLiteral("geheim"));
    // The box holds the deciphered text itself; only the echo mode keeps it from being readable on
    // the screen.
    EXPECT_EQ(dialog.edtPassword->echoMode(), QLineEdit::Password);
    // The settings file names the user: the user settings file is not used.
    dialog.RememberUserName();
    EXPECT_FALSE(QFile::exists(UserFile()));
}

TEST_F(Login, AbortStillPublishesAndRemembersTheUserNameInTheUserSettingsFile)
{
    // These settings have no username, which brings the user settings file into play for
    // remembering the name.
    Settings(KThreeEntries);
    TModalDriver driver;
    // Login blocks until its dialog closes, so the answer is queued first: user "bert", an empty
    // password, list position 1, and false for leaving by abort.
    driver.QueueLogin("bert", "", 1, false);
    EXPECT_FALSE(TfrmLogin::Login());
    EXPECT_EQ(driver.LoginCount(), 1);
    // Position 1 is db_3, hence 3. The false result of Login tells the abort, but the values are
    // published all the same.
    EXPECT_EQ(LoginDbNumber, 3);
    EXPECT_EQ(LoginName, QStringLiteral("bert"));
    EXPECT_EQ(LoginPasswordHash, KEmptyDigest);
    QFile f(UserFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("username=bert"));

    // The next dialog takes the remembered name; "Ok" answers true.
    driver.QueueLoginAction([](TfrmLogin &ADialog) {
        EXPECT_EQ(ADialog.edtUsername->text(), QStringLiteral("bert"));
        // The name is already filled in, so the dialog starts in the password box; without a name
        // it starts in the user name box.
        EXPECT_EQ(ADialog.focusWidget(), ADialog.edtPassword);
        ADialog.edtPassword->setText("pw");
        ADialog.btnOk->click();
    });
    EXPECT_TRUE(TfrmLogin::Login());
    EXPECT_EQ(LoginPasswordHash, QelPasswordHash("pw"));
    // The remembered file brings back the name but not the database: the new dialog starts at
    // position 0 again, which is db_2.
    EXPECT_EQ(LoginDbNumber, 2);
}

TEST_F(Login, AMissingSettingsFileStillOpensTheDialog)
{
    TModalDriver driver;
    driver.QueueLoginAction([](TfrmLogin &ADialog) {
        EXPECT_EQ(ADialog.cmbDatabase->count(), 0);
        EXPECT_EQ(ADialog.focusWidget(), ADialog.edtUsername); // no user name yet
        ADialog.btnOk->click();
    });
    EXPECT_TRUE(TfrmLogin::Login());
    // Without any entry there is no selection, so the number is 0 although "Ok" was accepted.
    EXPECT_EQ(LoginDbNumber, 0);
}

TEST_F(Login, TheFixedDialogHasTheSystemMenuButtonOnly)
{
    TfrmLogin dialog;
    Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)); // else the platform adds more
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(Login, AnEmptyDatabaseListSaysThatTheSettingsFileListsNone)
{
    // The garbled bytes are given with a length of 15, which takes in the zero byte that ends the
    // literal. In "no count" the entry itself is complete, but without count it is not listed.
    struct {
        const char *name;
        QByteArray settings; // empty: no settings file
        bool listed;
    } cases[] = {{"no settings file", QByteArray(), false},
                 {"garbled", QByteArray("\x01\x02garbage\n==\n[", 15), false},
                 {"no count", "[DB]\r\ndb_1=A\r\n[A]\r\nName=Alpha\r\n", false},
                 {"listed", KThreeEntries, true}};
    for (const auto &c : cases) {
        // The cases share one temporary folder, so the file of the case before has to go, or "no
        // settings file" would depend on the order.
        QFile::remove(path("QelClientFM.ini"));
        if (!c.settings.isEmpty())
            Settings(c.settings);
        TfrmLogin dialog;
        dialog.LoadLoginSettings(path("QelClientFM.ini"), FDir->path() + "/user/");
        QLabel *note = nullptr;
        // The note is looked up by its text among the dialog's labels, so rewording it means
        // changing this search as well.
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->text().contains("lists no database"))
                note = label;
        if (c.listed) {
            // The dialog is never shown, so isVisible would be false for any label; isHidden tells
            // the note's own state. With databases listed the note may be absent or merely hidden.
            EXPECT_TRUE(!note || note->isHidden()) << c.name;
            continue;
        }
        ASSERT_NE(note, nullptr) << c.name;
        EXPECT_FALSE(note->isHidden()) << c.name;
        // The tool tip has to name the full path, so that the user learns which file was
        // consulted.
        EXPECT_TRUE(dialog.cmbDatabase->toolTip().contains(path("QelClientFM.ini")))
            << c.name << ": " << dialog.cmbDatabase->toolTip().toStdString();
        // The height the wrapped text needs at this width must fit into the label, or its last
        // lines would be cut off.
        EXPECT_LE(note->heightForWidth(note->width()), note->height()) << c.name; // whole
        if (c.settings.isEmpty()) {
            // A reviewer's look at the dialog without a settings file.
            QDir().mkpath(QCoreApplication::applicationDirPath() + "/artifacts");
            EXPECT_TRUE(dialog.grab().save(QCoreApplication::applicationDirPath() +
                                           "/artifacts/login_no_database.png"));
        }
    }
}
