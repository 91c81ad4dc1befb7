// The "web" module's mail words against a loopback SMTP peer
// (tests/support/smtp_peer.py): envelope and headers, TLS modes, the
// authentication exchange kept out of the log, refused logins and
// recipients, attachments, and the composition of the MIME message.
#include "uQStringPrint.h"
#include "uQelMimeMessage.h"
#include "uQelMailClient.h"
#include "uTransferPeers.h"
#include "uTransferTestBase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace {

// Dir is declared before Peer, so on deletion the peer object goes first and the directory it
// writes to afterwards. The certificate and key lie directly in Dir and the saved mails in its
// subfolder, which lets SetUp empty that subfolder without touching the TLS files.
struct TSmtpPeer {
    QTemporaryDir Dir;
    std::unique_ptr<qeltest::PythonPeer> Peer;
    QString Mails() const { return Dir.filePath(QStringLiteral("mail")); }
};

// Shared by the tests of the suite, so the peer process is started once. It is valid only between
// SetUpTestSuite and TearDownTestSuite.
TSmtpPeer *Smtp = nullptr;

// A test passes its script to Run, which returns an empty string on success or the error text. It
// then compares two records: the JSON files the peer wrote for the mails it received, read through
// Mails(), and the log lines by kind, read through Texts(). The peer outlives a test, so whatever
// it saved has to be swept between tests.
class MailTest : public qeltest::TransferTestBase {
protected:
    static void SetUpTestSuite()
    {
        Smtp = new TSmtpPeer;
        QDir(Smtp->Dir.path()).mkpath(QStringLiteral("mail"));
        // Without a certificate the peer is never created. Peer then stays null, and the assertion
        // in SetUp reports it for the tests that follow.
        if (!qeltest::MakeCertificate(Smtp->Dir.path()))
            return;
        Smtp->Peer = std::make_unique<qeltest::PythonPeer>(
            QStringLiteral(QEL_TEST_PEERS "/smtp_peer.py"),
            QStringList{QStringLiteral("--dir"), Smtp->Mails(), QStringLiteral("--cert"),
                        Smtp->Dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("--key"),
                        Smtp->Dir.filePath(QStringLiteral("key.pem"))});
    }
    static void TearDownTestSuite()
    {
        delete Smtp;
        Smtp = nullptr;
    }
    void SetUp() override
    {
        TransferTestBase::SetUp();
        // A fatal failure in SetUp keeps the test body from running. The size check also covers
        // the three index accesses below, whose order is that in which the peer reports its ports.
        ASSERT_TRUE(Smtp->Peer && Smtp->Peer->Ports().size() == 3) << "the SMTP peer did not start";
        // The keys are the names the scripts write in braces, so {SMTP} in a test stands for the
        // first port. Port numbers differ from run to run and can't be written into the scripts.
        Vars[QStringLiteral("SMTP")] = QString::number(Smtp->Peer->Ports()[0]);
        Vars[QStringLiteral("BARE")] = QString::number(Smtp->Peer->Ports()[1]);
        Vars[QStringLiteral("SMTPS")] = QString::number(Smtp->Peer->Ports()[2]);
        // Mails left by the previous test would be counted by the next one, since both use the
        // same peer and folder. The sweep happens only here, so several sends within one test add
        // up.
        for (const QString &name : QDir(Smtp->Mails()).entryList(QDir::Files))
            QFile::remove(QDir(Smtp->Mails()).filePath(name));
    }
    // The mails the peer saved since the test began, in order.
    QList<QJsonObject> Mails() const
    {
        // The map sorts by number. A directory listing sorts by name, which would put mail-10.json
        // before mail-2.json.
        QMap<int, QJsonObject> byNumber;
        const QDir dir(Smtp->Mails());
        for (const QString &name : dir.entryList({QStringLiteral("mail-*.json")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            // For "mail-12.json", mid(5) leaves "12.json" and chopped(5) leaves "12", which
            // becomes key 12. A file that can't be opened is left out, so it shows up as a missing
            // mail in the callers' size checks.
            if (file.open(QIODevice::ReadOnly))
                byNumber.insert(name.mid(5).chopped(5).toInt(),
                                QJsonDocument::fromJson(file.readAll()).object());
        }
        return byNumber.values();
    }
    static QString Content(const QJsonObject &AMail)
    {
        return AMail.value(QStringLiteral("content")).toString();
    }
    // These are the recipients of the SMTP envelope, not those in the header lines. That is why a
    // Bcc address appears here although the content must not mention it.
    static QStringList Recipients(const QJsonObject &AMail)
    {
        QStringList list;
        for (const QJsonValue &value : AMail.value(QStringLiteral("rcpt")).toArray())
            list << value.toString();
        return list;
    }
};

TEST_F(MailTest, EnvelopeHeadersAndClipboard)
{
    ASSERT_EQ(Run(QStringLiteral(
                  "#email_init host=smtp:127.0.0.1:{SMTP} tls=dtls usr=anna pw=secret\n"
                  "#email_send from=\"Jörg Bär <joerg@x.test>\" reply=r@x.test "
                  "to=\"a@x.test; Bob <b@x.test>\" cc=c@x.test bcc=hidden@x.test "
                  "subject=\"Grüße aus Köln und eine sehr lange Betreffzeile, die gefaltet wird\" "
                  "text=\"Zeile eins$CHR(13)$CHR(10)Zeile zwei = ä\" headers2clipboard=Y")),
              QString())
        << Dump();
    const QList<QJsonObject> mails = Mails();
    ASSERT_EQ(mails.size(), 1);
    // The envelope sender is the bare address. The display name given in from= appears only in the
    // From header checked below.
    EXPECT_EQ(mails[0].value(QStringLiteral("from")).toString(), QStringLiteral("joerg@x.test"));
    // The order is to, cc, bcc, with the to list split at its semicolon. The name "Bob" is
    // stripped for the envelope.
    EXPECT_EQ(Recipients(mails[0]),
              (QStringList{"a@x.test", "b@x.test", "c@x.test", "hidden@x.test"}));
    const QString content = Content(mails[0]);
    EXPECT_FALSE(content.contains(QStringLiteral("hidden"))) << content;
    EXPECT_FALSE(content.contains(QStringLiteral("Bcc"), Qt::CaseInsensitive)) << content;
    // Only the display name turns into an encoded word. The address after it has to stay plain
    // ASCII, or the header could not be read as an address.
    EXPECT_TRUE(
        content.contains(QStringLiteral("From: =?UTF-8?B?SsO2cmcgQsOkcg==?= <joerg@x.test>")))
        << content;
    EXPECT_TRUE(content.contains(QStringLiteral("Reply-To: r@x.test\r\n"))) << content;
    EXPECT_TRUE(content.contains(QStringLiteral("Subject: =?UTF-8?B?"))) << content;
    EXPECT_TRUE(content.contains(QStringLiteral("Content-Transfer-Encoding: quoted-printable")));
    // The line break made with $CHR(13)$CHR(10) stays a real one, while the equals sign becomes
    // =3D and the two UTF-8 bytes of ä become =C3=A4. The leading blank line anchors the match at
    // the start of the body.
    EXPECT_TRUE(content.contains(QStringLiteral("\r\n\r\nZeile eins\r\nZeile zwei =3D =C3=A4\r\n")))
        << content;
    // The long subject and the encoded body both have to be folded to meet this limit, so the loop
    // covers headers and text alike.
    for (const QString &line : content.split(QStringLiteral("\r\n")))
        EXPECT_LE(line.size(), 76) << line;
    // The clipboard holds the header lines as composed, the Bcc not among them.
    const QString clip = QelClipboard().AsText();
    // An empty clipboard would pass this check too, because every string starts with the empty
    // one. The To line tested next proves that something was copied, and shows one recipient per
    // folded line.
    EXPECT_TRUE(content.startsWith(clip)) << clip;
    EXPECT_TRUE(clip.contains(QStringLiteral("To: a@x.test,\r\n \"Bob\" <b@x.test>\r\n"))) << clip;
    EXPECT_TRUE(Texts("I").isEmpty()) << "log=N writes no event line";
}

TEST_F(MailTest, EventLogWithoutTheAuthenticationExchange)
{
    // The same session runs with both values of sasl, because each may log in through a different
    // exchange and neither may leave traces in the log.
    for (const char *sasl : {"N", "Y"}) {
        // The checks below use the first and last line and an exact count, so lines of the
        // previous pass must be gone.
        ClearLog();
        ASSERT_EQ(Run(QStringLiteral("#email_init host=127.0.0.1 port={SMTP} tls=dtls usr=anna "
                                     "pw=secret log=Y sasl=") +
                      QLatin1String(sasl) +
                      QStringLiteral("\n#email_send from=a@x.test to=b@x.test subject=s text=t\n"
                                     "#email_disconnect")),
                  QString())
            << Dump();
        // Only the "I" lines are examined, and their order matters: the connection comes first,
        // then the server's 220 greeting, and the explicit #email_disconnect produces the last
        // one.
        const QStringList lines = Texts("I");
        const QString all = lines.join(u'\n');
        EXPECT_EQ(lines.value(0), QStringLiteral("email_send connected")) << all.toStdString();
        EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("email_send reply: 220 "))) << all;
        EXPECT_TRUE(all.contains(QStringLiteral("email_send send command: MAIL FROM:<a@x.test>")))
            << all;
        EXPECT_TRUE(lines.contains(QStringLiteral("email_send send command: RCPT TO:<b@x.test>")));
        EXPECT_EQ(lines.last(), QStringLiteral("email_send disconnected")) << all;
        // Exactly one connection per pass shows that the login did not reconnect and that the
        // event was not logged twice.
        EXPECT_EQ(lines.count(QStringLiteral("email_send connected")), 1);
        // Neither the mechanism nor the credentials in any form.
        for (const char *secret : {"command: AUTH", "235", "334", "secret", "c2VjcmV0", "YW5uYQ",
                                   "AGFubmEAc2VjcmV0", "anna"})
            EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret << "\n" << all;
        // ClearLog empties the log but not the mail folder, so the count runs on: one mail after
        // the first pass, two after the second.
        EXPECT_EQ(Mails().size(), sasl[0] == 'N' ? 1 : 2);
    }
}

TEST_F(MailTest, TlsModes)
{
    // Init is appended to an #email_init that already has user and password, so each row logs in
    // as well. Sent tells whether the script ends without an error.
    struct TCase {
        const char *Init;
        bool Sent;
        // On the port without STARTTLS, retls fails while aetls goes on and sends. That fallback
        // is the only row that warns, since the login then travels without TLS.
        const char *Warning; // expected "W" line, "" for none
    } cases[] = {
        {"host=127.0.0.1:{SMTP} tls=dtls", true, ""},
        {"host=127.0.0.1:{SMTPS} isc=Y", true, ""},           // itls is the default
        {"host=127.0.0.1:{SMTPS} tls=itls", false, ""},       // the certificate is checked
        {"host=127.0.0.1:{SMTP} tls=retls isc=Y", true, ""},  // STARTTLS
        {"host=127.0.0.1:{BARE} tls=retls isc=Y", false, ""}, // no STARTTLS offered
        {"host=127.0.0.1:{SMTP} tls=aetls isc=Y", true, ""},
        {"host=127.0.0.1:{BARE} tls=aetls", true, "#email_send, login without TLS to 127.0.0.1"},
    };
    // Counts the rows that should deliver. The folder is not swept between rows, so the total is
    // compared once after the loop: five of the seven rows send.
    int sent = 0;
    for (const TCase &c : cases) {
        ClearLog();
        // A row's words come after the credentials on the same line. Each row starts with its own
        // #email_init, so no mode carries over from the row before.
        const QString error =
            Run(QStringLiteral("#email_init usr=anna pw=secret ") + QLatin1String(c.Init) +
                QStringLiteral("\n#email_send from=a@x.test to=b@x.test "
                               "subject=s text=t"));
        EXPECT_EQ(error.isEmpty(), c.Sent) << c.Init << ": " << error;
        // The bool adds 1 or 0.
        sent += c.Sent;
        // Joining makes one comparison cover the number and the text of the warnings: none gives
        // an empty string, and two would contain a bar and fail.
        EXPECT_EQ(Texts("W").join(u'|'), QLatin1String(c.Warning)) << c.Init;
    }
    EXPECT_EQ(Mails().size(), sent);
}

TEST_F(MailTest, ModeKeptByAnUnknownWordAndInitTwice)
{
    // The second "#email_init" disconnects and reconfigures the same client;
    // tls=other keeps dtls; the events are bound once.
    ASSERT_EQ(Run(QStringLiteral("#email_init host=127.0.0.1:{SMTP} tls=dtls log=Y\n"
                                 "#email_send from=a@x.test to=b@x.test subject=1 text=t\n"
                                 "#email_init host=127.0.0.1 port={SMTP} tls=other log=Y\n"
                                 "#email_send from=a@x.test to=b@x.test subject=2 text=t")),
              QString())
        << Dump();
    // Two sends on two connections give two lines. If the second init bound the handlers again,
    // the second connection would be logged twice and the count would be 3.
    EXPECT_EQ(Texts("I").count(QStringLiteral("email_send connected")), 2);
    // The one disconnect is that of the first connection, ended by the second #email_init. The
    // second connection has not been closed when the log is read.
    EXPECT_EQ(Texts("I").count(QStringLiteral("email_send disconnected")), 1);
    EXPECT_EQ(Mails().size(), 2);
}

TEST_F(MailTest, RefusedLoginAndRecipient)
{
    // The message is compared letter for letter, so its wording in the module and here must change
    // together. The script's result carries the prefix "Error: " and the log line below does not.
    EXPECT_EQ(Run(QStringLiteral("#email_init host=127.0.0.1:{SMTP} tls=dtls usr=anna pw=wrong\n"
                                 "#email_send from=a@x.test to=b@x.test subject=s text=t")),
              QStringLiteral("Error: #email_send, authenification failed"));
    EXPECT_EQ(Texts("E"), QStringList{QStringLiteral("#email_send, authenification failed")});
    EXPECT_TRUE(Texts("I").isEmpty()) << "log=N writes no event line, not even errors";

    // The error of the refused login must not mix with the lines of the second script, which runs
    // with log=Y.
    ClearLog();
    const QString error =
        Run(QStringLiteral("#email_init host=127.0.0.1:{SMTP} tls=dtls log=Y\n"
                           "#email_send from=a@x.test to=\"b@x.test, nobody@x.test\" "
                           "subject=s text=t"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: #email_send, "))) << error;
    EXPECT_TRUE(
        Texts("I").contains(QStringLiteral("email_send recipient error: 550 - 5.1.1 no such user")))
        << Dump();
    // The general error line has to come after the one naming the refused recipient, so the log
    // reads from cause to result.
    EXPECT_TRUE(Texts("I").last().startsWith(QStringLiteral("email_send error: "))) << Dump();
    EXPECT_TRUE(Mails().isEmpty());
}

TEST_F(MailTest, Attachments)
{
    WriteFile(Path(QStringLiteral("one.txt")), "first file");
    // The space and the umlaut force the extended filename form checked below, and the bytes are
    // not printable text.
    WriteFile(Path(QStringLiteral("zwei ä.bin")), QByteArray(300, '\x01'));
    // fn_list: the non-blank trimmed lines; cnt and fn1 are then ignored.
    ASSERT_EQ(Run(QStringLiteral("#text_clear   {D}/one.txt   \n"
                                 "#text \n"
                                 "#text {D}/zwei ä.bin\n"
                                 "#email_init host=127.0.0.1:{SMTP} tls=dtls\n"
                                 "#email_send from=a@x.test to=b@x.test subject=s text=t "
                                 "fn_list=1 cnt=1 fn1={D}/missing.txt cte=8bit")),
              QString())
        << Dump();
    ASSERT_EQ(Mails().size(), 1);
    QString content = Content(Mails()[0]);
    EXPECT_TRUE(content.contains(QStringLiteral("Content-Type: multipart/mixed; boundary=")));
    // Exactly two: the blank line in the list adds no attachment, and missing.txt is not even
    // opened, otherwise the script would have failed.
    EXPECT_EQ(content.count(QStringLiteral("Content-Disposition: attachment")), 2) << content;
    EXPECT_TRUE(content.contains(QStringLiteral("filename=\"one.txt\"")));
    // The name is written as percent-encoded UTF-8, so the space becomes %20 and ä becomes %C3%A4.
    // A plain ASCII name such as one.txt keeps the simple quoted form.
    EXPECT_TRUE(content.contains(QStringLiteral("filename*=utf-8''zwei%20%C3%A4.bin")));
    EXPECT_TRUE(content.contains(QString::fromLatin1(QByteArray("first file").toBase64())));
    // cte sets the encoding of the text part. The blank line and the body follow directly, which
    // ties the header to the text and not to an attachment.
    EXPECT_TRUE(content.contains(QStringLiteral("Content-Transfer-Encoding: 8bit\r\n\r\nt\r\n")));

    // cnt and fnK; an unreadable file fails the line naming it, nothing is sent.
    EXPECT_EQ(Run(QStringLiteral("#email_send from=a@x.test to=b@x.test subject=s text=t "
                                 "cnt=2 fn1={D}/one.txt fn2={D}/missing.txt")),
              QStringLiteral("Error: #email_send, ") + Folder() +
                  QStringLiteral("/missing.txt: No such file or directory"));
    EXPECT_EQ(Mails().size(), 1);
    // cnt=1 limits the files to fn1, so the missing fn2 does no harm here, unlike in the script
    // before.
    ASSERT_EQ(Run(QStringLiteral("#email_send from=a@x.test to=b@x.test subject=s text=t "
                                 "cnt=1 fn1={D}/one.txt fn2={D}/missing.txt cte=base64")),
              QString());
    // value(1) is the second mail of this test. If it were absent, value would return an empty
    // object and the checks below would fail instead of reading past the end.
    content = Content(Mails().value(1));
    EXPECT_EQ(content.count(QStringLiteral("Content-Disposition: attachment")), 1) << content;
    EXPECT_TRUE(
        content.contains(QStringLiteral("Content-Transfer-Encoding: base64\r\n\r\ndA==\r\n")))
        << content;
}

// A plain TEST, because the composing functions are called directly and need neither the peer nor
// a script.
TEST(MailCompose, HostAddressesAndQuotedPrintable)
{
    // A colon may end the "smtp" prefix or start the port, and the rows cover the combinations:
    // "smtp:mail.x.test" has a colon but no port and must keep 25.
    struct THost {
        const char *Address;
        const char *Host;
        int Port;
    } hosts[] = {{"mail.x.test", "mail.x.test", 25},
                 {"smtp:mail.x.test", "mail.x.test", 25},
                 {"smtp:mail.x.test:587", "mail.x.test", 587},
                 {"mail.x.test:2525", "mail.x.test", 2525}};
    for (const THost &h : hosts) {
        QString host;
        // Set anew for each row, so a port such as 587 can't leak into the next one.
        int port = 25;
        QelSplitMailHost(QLatin1String(h.Address), host, port);
        EXPECT_EQ(host, QLatin1String(h.Host)) << h.Address;
        EXPECT_EQ(port, h.Port) << h.Address;
    }
    // Comma and semicolon both separate, but not inside quotes, so "Doe, Jane" remains one entry.
    // Empty entries between commas are dropped, and the address in angle brackets replaces the
    // name.
    EXPECT_EQ(QelMailAddresses(QStringLiteral("\"Doe, Jane\" <j@x>; k@y ,, <l@z>")),
              (QList<QByteArray>{"j@x", "k@y", "l@z"}));
    // Blanks at a line's end are encoded, as they could be lost in transport. Eighty x are cut
    // after 75, since the soft break's equals sign fills column 76, and 5 remain. The result ends
    // with a line break even where the input has none.
    struct TQp {
        QByteArray Bytes;
        QByteArray Encoded;
    } qps[] = {
        {"a=b\r\n", "a=3Db\r\n"},
        {"trailing \r\nnext\t\r\n", "trailing=20\r\nnext=09\r\n"},
        {QByteArray(80, 'x'), QByteArray(75, 'x') + "=\r\n" + QByteArray(5, 'x') + "\r\n"},
        {"\xc3\xa4", "=C3=A4\r\n"},
    };
    for (const TQp &q : qps)
        EXPECT_EQ(QelQuotedPrintable(q.Bytes), q.Encoded) << q.Bytes.constData();
    // Long non-ASCII texts become several encoded words on folded lines.
    const QByteArray subject = QelEncodedHeaderText(QString(60, QChar(0xe4)));
    // Sixty ä are 120 bytes in UTF-8 and 160 characters in Base64, too many for one line. A
    // carriage return left by the split counts toward the 76.
    for (const QByteArray &line : subject.split('\n'))
        EXPECT_LE(line.size(), 76) << subject.constData();
    EXPECT_EQ(subject.count("=?UTF-8?B?"), 4) << subject.constData();
}

} // namespace
