// The directory loop against a slapd on loopback: both query dialects, the
// maximum (also on the only row), the user's abort, the GUID bytes and a
// value too short for one, the parameter messages, paged results beyond
// one page, the refused clear simple bind and a StartTLS simple bind with
// the test's certificate; a directory that stops answering (the time limit
// and the user's abort), and a connection that serves its own host only.
#include "dmMain.h"
#include "dmWD.h"
#include "uQelCrypt.h"
#include "uQelDataServices.h"
#include "uQelQmLdap.h"
#include "uQslTestSupport.h"
#include "uScratchDbTest.h"
#include "uSlapd.h"
#include "uStringIniFile.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace qeltest;
using namespace qmtest;

namespace {

// Gives a test its own slapd with three persons, a scratch database whose settings point to that
// slapd, and a script root to run lines in. Tests change the settings or the server's state and
// then look at the returned error and the log.
class QmLdap : public ScratchDbTest {
protected:
    void SetUp() override
    {
        ScratchDbTest::SetUp();
        // The base may have skipped or failed and still return here; without this check the server
        // would be started for nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        FSlapd = std::make_unique<Slapd>();
        ASSERT_FALSE(FSlapd->Uri.isEmpty()) << FSlapd->Error.toStdString();
        QByteArray guid, shortGuid;
        // The bytes 01 to 10 hex are all different, so a swapped pair shows in the formatted GUID.
        for (char b = 1; b <= 16; ++b)
            guid += b;
        shortGuid = guid.left(15);
        const QString base = Slapd::Base;
        // In this format a blank line ends an entry and "::" marks a base64 value. Bert has a
        // second sn, of which the loop shows the first, Carl has no testGuid, and his sn holds
        // characters with a meaning in filters.
        ASSERT_TRUE(FSlapd->Add("dn: cn=Anna," + base +
                                "\nobjectClass: person\nobjectClass: testGuidHolder\ncn: Anna\n"
                                "sn: Adler\ntestGuid:: " +
                                guid.toBase64() + "\n\n" + "dn: cn=Bert," + base +
                                "\nobjectClass: person\nobjectClass: testGuidHolder\ncn: Bert\n"
                                "sn: Berg\nsn: Zweitname\ntestGuid:: " +
                                shortGuid.toBase64() + "\n\n" + "dn: cn=Carl," + base +
                                "\nobjectClass: person\ncn: Carl\nsn: C(a)*rl\n\n"))
            << FSlapd->Error.toStdString();
        const QString ini =
            WriteIni("[DB]\ncount=1\ndefault=1\ndb_1=testdb\n" + SectionText("testdb", "QG=303") +
                     "[qm_ldap]\nUri=" + FSlapd->Uri + "\nBind=anonymous\nBase=" + base + "\n");
        QelShellServices().SetLoginValues(1, QString(), QString());
        FDm = NewDataMain(ini);
        FDm->InitWithoutLogin();
        FQsl = std::make_unique<QslRoot>();
    }
    // Undoes the set-up backwards: the script root goes before the data module, and the server
    // ends last.
    void TearDown() override
    {
        FQsl.reset();
        ScratchDbTest::TearDown();
        FSlapd.reset();
    }
    // Buffer 1 and the loop line, run; the error or "".
    QString Loop(const QString &AQuery, const QString &ALine)
    {
        return FQsl->run("#sql " + AQuery + "\n" + ALine);
    }
    // Has no port. The server listens on the one in the Uri setting, which is therefore what leads
    // the connection to it.
    QString Address() const { return "LDAP://127.0.0.1/" + QString(Slapd::Base); }
    // The lines #logi wrote, together with the loop's own messages on maximum and abort, since the
    // last clearing of the log.
    QStringList Info() const { return FQsl->Log->texts("I"); }
    // Switches the bind and connects anew at the next loop.
    void SetBind(const QString &ABind, const QString &ACaFile)
    {
        // The settings are changed in memory, in the object the data module already uses, so no
        // file has to be written again.
        TStringIniFile &ini = *FDm->Ini();
        ini.WriteString("qm_ldap", "Bind", ABind);
        ini.WriteString("qm_ldap", "User", Slapd::Admin);
        ini.WriteString("qm_ldap", "Password", QelEncrypt(123, Slapd::AdminPassword));
        // A file that does not exist stands for having no trusted certificate, which makes
        // StartTLS fail.
        ini.WriteString("qm_ldap", "CaFile", ACaFile.isEmpty() ? "/nonexistent/ca.pem" : ACaFile);
        // Without this the loop would go on with the connection bound under the old settings.
        QelRequireDataWD().InitWD();
    }
    std::unique_ptr<Slapd> FSlapd;
    std::unique_ptr<QslRoot> FQsl;
};

struct TLoopCase {
    const char *Name;
    const char *Query; // ADDR stands for the address
    const char *Line;
    // Compared in order and in full, so an extra row or a missing message fails the case as well.
    QStringList Info;
};

TEST_P(QmLdap, LoopRunsTheRowCommandPerEntry)
{
    // Several cases expect Anna, Bert, Carl in the order they were added to the directory; the
    // queries themselves ask for no sorting.
    const TLoopCase cases[] = {
        {"SQL dialect, all columns, case of the names ignored",
         "SELECT cn, SN FROM 'ADDR' WHERE objectClass='person'",
         "#qm_ldap_open ern=\"#logi $LDAP_DATA(CN) $LDAP_DATA(sn)\"",
         {"Anna Adler", "Bert Berg", "Carl C(a)*rl"}},
        {"SQL dialect with OR, NOT and a wildcard",
         "SELECT cn FROM 'ADDR' WHERE (cn='A*' OR cn='C*') AND NOT cn='Anna'",
         "#qm_ldap_open er=\"#logi $LDAP_DATA(cn)\"",
         {"Carl"}},
        {"special characters of a value are escaped, not a filter",
         "SELECT cn FROM 'ADDR' WHERE sn='C(a)*'",
         "#qm_ldap_open er=\"#logi $LDAP_DATA(cn)\"",
         {"Carl"}},
        {"angle dialect with its filter and scope",
         "<ADDR>;(&(objectClass=person)(cn=B*));cn;subtree",
         "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn)\"",
         {"Bert"}},
        {"angle dialect, base scope finds the base only",
         "<ADDR>;(objectClass=*);ou;base",
         "#qm_ldap_open ern=\"#logi $LDAP_DATA(ou)\"",
         {"people"}},
        {"m 1 stops after the first row",
         "SELECT cn FROM 'ADDR' WHERE objectClass='person'",
         "#qm_ldap_open m=1 ern=\"#logi $LDAP_DATA(cn)\"",
         {"Anna", "#qm_ldap_open, Max (1) reached, loop aborted"}},
        {"m 1 on the only row still logs the maximum",
         "SELECT cn FROM 'ADDR' WHERE cn='Bert'",
         "#qm_ldap_open m=1 ern=\"#logi $LDAP_DATA(cn)\"",
         {"Bert", "#qm_ldap_open, Max (1) reached, loop aborted"}},
        {"GUID bytes 01..10 and a 15-byte value",
         "SELECT cn, testGuid FROM 'ADDR' WHERE testGuid='*'",
         "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn) [$LDAP_GUID(TESTGUID)]\"",
         {"Anna [{04030201-0605-0807-090A-0B0C0D0E0F10}]", "Bert []"}},
        {"cnd false does nothing",
         "SELECT cn FROM 'ADDR'",
         "#qm_ldap_open cnd=N ern=\"#logi $LDAP_DATA(cn)\"",
         {}},
    };
    for (const TLoopCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Info reads the whole log, so the lines of the previous case have to go first.
        FQsl->Log->clear();
        const QString query = QString::fromUtf8(c.Query).replace("ADDR", Address());
        ASSERT_EQ(Loop(query, c.Line), "") << FQsl->Log->dump().toStdString();
        EXPECT_EQ(Info(), c.Info);
    }
}

TEST_P(QmLdap, UserAbortEndsTheLoopAfterTheRow)
{
    // Set before the loop starts, and the first row still runs: between rows the flag is looked at
    // after the row command. The loop then ends with a message and without an error.
    FQsl->Root->SetProgressAborted(true);
    ASSERT_EQ(Loop("SELECT cn FROM '" + Address() + "' WHERE objectClass='person'",
                   "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn)\""),
              "");
    // Fatal because first and last must not be called on an empty list.
    ASSERT_EQ(Info().size(), 2) << FQsl->Log->dump().toStdString();
    EXPECT_EQ(Info().first(), "Anna");
    EXPECT_EQ(Info().last(), "#qm_ldap_open, loop by user aborted");
}

TEST_P(QmLdap, FailingRowsAndFunctions)
{
    const QString query = "SELECT cn FROM '" + Address() + "' WHERE objectClass='person'";
    // Without "nex" the error of a row command ends the loop and comes back to the caller with the
    // prefix of the loop.
    EXPECT_EQ(Loop(query, "#qm_ldap_open ern=\"#logi [$LDAP_DATA()]\""),
              "Error: #sql_open - exception raised: Error: $LDAP_DATA Anzahl der Parameter zu "
              "gering");
    FQsl->Log->clear();
    // With "nex" a failing row is a warning and the loop goes on.
    ASSERT_EQ(Loop("SELECT cn, testGuid FROM '" + Address() + "' WHERE objectClass='person'",
                   "#qm_ldap_open nex=Y ern=\"#logi $LDAP_GUID(testGuid)\""),
              "");
    // One warning for three rows: Anna has a GUID, Bert's short value gives an empty text without
    // an error, and Carl lacks the attribute.
    EXPECT_EQ(FQsl->Log->texts("W").size(), 1) << FQsl->Log->dump().toStdString();
    EXPECT_TRUE(FQsl->Log->texts("W").value(0).contains("Field 'testGuid' not found"));
    // Run outside a loop, the missing parameter is what gets reported, not the missing row.
    EXPECT_EQ(FQsl->run("#logi [$LDAP_GUID()]"),
              "Error: $LDAP_GUID Anzahl der Parameter zu gering");
    // With a parameter given, the function still fails here because there is no current entry to
    // read from.
    EXPECT_NE(FQsl->run("#logi [$LDAP_DATA(cn)]"), "");
}

TEST_P(QmLdap, PagesBeyondTheFirstAreRead)
{
    ASSERT_TRUE(FSlapd->Add(Slapd::People(1203))) << FSlapd->Error.toStdString();
    ASSERT_EQ(Loop("SELECT cn FROM '" + Address() + "' WHERE cn='p*'",
                   "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn)\""),
              "");
    // The exact count matters: a page left out gives fewer lines, a page read twice gives more.
    // The filter p* keeps the three fixed persons out of it.
    EXPECT_EQ(Info().size(), 1203);
}

TEST_P(QmLdap, SimpleBindOnlyOverTls)
{
    const QString query = "SELECT cn FROM '" + Address() + "' WHERE cn='Anna'";
    const QString line = "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn)\"";
    SetBind("simple", QString()); // the server's certificate is not trusted
    // The loop stops with this error instead of sending the password over the unencrypted
    // connection.
    EXPECT_EQ(Loop(query, line), "Error: #qm_ldap_open: simple bind needs TLS");
    SetBind("simple", FSlapd->CaFile);
    FQsl->Log->clear();
    ASSERT_EQ(Loop(query, line), "") << FQsl->Log->dump().toStdString();
    EXPECT_EQ(Info(), QStringList{"Anna"});
    // The full log is searched, not just the information lines, so a password in a debug or error
    // text would be found too.
    EXPECT_FALSE(FQsl->Log->dump().contains(Slapd::AdminPassword));
}

struct TSilentCase {
    const char *Name;
    const char *Bind;  // "anonymous" or "simple" (StartTLS first)
    bool ConnectFirst; // a query answered before the server stops answering
    const char *Error; // after "Error: #qm_ldap_open: "
};

// A directory that accepts the connection and then answers nothing: each
// operation ends after the settings' time limit, whichever it is waiting in.
TEST_P(QmLdap, ASilentDirectoryEndsByTheTimeLimit)
{
    const QString query = "SELECT cn FROM '" + Address() + "' WHERE cn='Anna'";
    const QString line = "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn)\"";
    const TSilentCase cases[] = {
        {"bind", "anonymous", false, "LDAP bind: no answer within 1 s"},
        {"StartTLS", "simple", false, "LDAP StartTLS: no answer within 1 s"},
        {"search", "anonymous", true, "LDAP search: no answer within 1 s"},
    };
    for (const TSilentCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before SetBind, whose InitWD makes the next loop connect with the new limit.
        FDm->Ini()->WriteString("qm_ldap", "TimeLimit", "1");
        SetBind(c.Bind, FSlapd->CaFile);
        // The bind is done while the server still answers, so that after the pause the search is
        // the step left waiting.
        if (c.ConnectFirst) {
            ASSERT_EQ(Loop(query, line), "") << FQsl->Log->dump().toStdString();
        }
        FSlapd->Pause();
        QElapsedTimer clock;
        clock.start();
        // Not a fatal check, so that a failing case still reaches Resume and the next one finds a
        // server that answers.
        EXPECT_EQ(Loop(query, line), "Error: #qm_ldap_open: " + QString(c.Error));
        // Far above the limit of 1 s to allow for a slow machine, yet it catches a wait that
        // ignores the limit.
        EXPECT_LT(clock.elapsed(), 10000);
        FSlapd->Resume();
    }
}

// The user's "Abbrechen" while the directory is silent ends the wait.
TEST_P(QmLdap, AbortEndsTheWaitForASilentDirectory)
{
    SetBind("anonymous", QString());
    FSlapd->Pause();
    // The timer fires inside the call of Loop below, which works because the wait for the
    // directory keeps handling events.
    QTimer::singleShot(300, [this] { FQsl->Root->SetProgressAborted(true); });
    QElapsedTimer clock;
    clock.start();
    // The error names the bind because no connection existed yet when the server was paused.
    EXPECT_EQ(Loop("SELECT cn FROM '" + Address() + "' WHERE cn='Anna'",
                   "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn)\""),
              "Error: #qm_ldap_open: LDAP bind: aborted by the user");
    EXPECT_LT(clock.elapsed(), 10000);
}

// Without an address in the settings, each query's host is asked: a
// connection open to one host never answers a query to another.
TEST_P(QmLdap, AConnectionServesOnlyItsOwnHost)
{
    FDm->Ini()->WriteString("qm_ldap", "Uri", QString());
    QelRequireDataWD().InitWD();
    // The server's port is the part after the last colon of its address; with the setting empty
    // the query has to carry it.
    const QString port = FSlapd->Uri.section(u':', -1);
    const QString line = "#qm_ldap_open ern=\"#logi $LDAP_DATA(cn)\"";
    auto query = [&](const QString &AHost) {
        return "SELECT cn FROM 'LDAP://" + AHost + ":" + port + "/" + QString(Slapd::Base) +
               "' WHERE cn='Anna'";
    };
    ASSERT_EQ(Loop(query("127.0.0.1"), line), "") << FQsl->Log->dump().toStdString();
    EXPECT_EQ(Info(), QStringList{"Anna"});
    FQsl->Log->clear();
    // Nothing listens on 127.0.0.2.
    EXPECT_TRUE(Loop(query("127.0.0.2"), line).startsWith("Error: #qm_ldap_open: LDAP bind: "));
    // Anna here would mean that the first host had answered the query meant for the second.
    EXPECT_TRUE(Info().isEmpty());
}

TEST(QmLdapGuid, BytesInRegistryForm)
{
    QByteArray bytes;
    // An int counter, since a signed char cannot hold 0xFF and the loop would not end properly.
    for (int b = 0xF0; b <= 0xFF; ++b)
        bytes += char(b);
    // The first three groups are stored with the lowest byte first, so F0 F1 F2 F3 reads F3F2F1F0;
    // the last eight bytes keep their order.
    EXPECT_EQ(TQelQmLdap::GuidText(bytes), "{F3F2F1F0-F5F4-F7F6-F8F9-FAFBFCFDFEFF}");
    // Bytes after the sixteenth are ignored, while fewer than sixteen give an empty text.
    EXPECT_EQ(TQelQmLdap::GuidText(bytes + "x"), "{F3F2F1F0-F5F4-F7F6-F8F9-FAFBFCFDFEFF}");
    EXPECT_EQ(TQelQmLdap::GuidText(bytes.left(15)), "");
}

} // namespace

QEL_ON_BACKENDS(QmLdap, ::qeltest::Backend::Sqlite);
