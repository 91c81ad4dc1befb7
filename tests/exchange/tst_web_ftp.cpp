// The "web" module's FTP words and functions against a loopback FTP peer
// (tests/support/ftp_peer.py): TLS modes, active and passive transfers,
// the module's current folder, listings, the rules for local files, and
// aborted transfers.
#include "uQStringPrint.h"
#include "uTransferPeers.h"
#include "uTransferTestBase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What the FtpTest cases share. Peer is declared after Dir and so is destroyed first, while the
// folder the peer process works in still exists.
struct TFtpPeer {
    QTemporaryDir Dir;
    std::unique_ptr<qeltest::PythonPeer> Peer;
    // The served files sit one level below Dir, so cert.pem and key.pem in Dir itself stay outside
    // the tree that clients can list.
    QString Served() const { return Dir.filePath(QStringLiteral("served")); }
};

// Lives from SetUpTestSuite to TearDownTestSuite; one peer process answers every FtpTest case.
TFtpPeer *Ftp = nullptr;

class FtpTest : public qeltest::TransferTestBase {
protected:
    // Starts the peer once for the whole suite. If no certificate can be made, Peer stays null and
    // nothing fails here: the assertion in SetUp then fails each test.
    static void SetUpTestSuite()
    {
        Ftp = new TFtpPeer;
        QDir(Ftp->Dir.path()).mkpath(QStringLiteral("served"));
        if (!qeltest::MakeCertificate(Ftp->Dir.path()))
            return;
        Ftp->Peer = std::make_unique<qeltest::PythonPeer>(
            QStringLiteral(QEL_TEST_PEERS "/ftp_peer.py"),
            QStringList{QStringLiteral("--dir"), Ftp->Served(), QStringLiteral("--cert"),
                        Ftp->Dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("--key"),
                        Ftp->Dir.filePath(QStringLiteral("key.pem"))});
    }
    static void TearDownTestSuite()
    {
        delete Ftp;
        Ftp = nullptr;
    }
    // Gives each test the same starting point: the two ports as placeholders and a server tree
    // holding nothing but docs/a.txt with the five bytes "hello".
    void SetUp() override
    {
        TransferTestBase::SetUp();
        // The null check comes first, because Peer is empty when the certificate could not be
        // made. A failure here also keeps the test body from running.
        ASSERT_TRUE(Ftp->Peer && Ftp->Peer->Ports().size() == 2) << "the FTP peer did not start";
        // The peer reports two ports in a fixed order: the plain one first, then the one that
        // offers TLS.
        Vars[QStringLiteral("FTP")] = QString::number(Ftp->Peer->Ports()[0]);
        Vars[QStringLiteral("FTPS")] = QString::number(Ftp->Peer->Ports()[1]);
        // The peer outlives the single test, and tests upload, rename and overwrite files in its
        // tree. Without this, the "replaced" that one test writes to docs/a.txt would break
        // another's expected size of 5.
        QDir(Ftp->Served()).removeRecursively();
        QDir().mkpath(Served(QStringLiteral("docs")));
        WriteFile(Served(QStringLiteral("docs/a.txt")), "hello");
    }
    static QString Served(const QString &AName) { return QDir(Ftp->Served()).filePath(AName); }
    // AMore follows a trailing blank, so it may start with further parameters of the connect line
    // and, after a "\n", go on with more lines of the same run. Returns the run's error text,
    // empty on success.
    QString Connect(const QString &AMore = QString())
    {
        return Run(QStringLiteral("#ftp_connect host=127.0.0.1 prt={FTP} usr=anna pw=secret ") +
                   AMore);
    }
};

// Each case connects with its own parameters and, where a transfer is possible, sends a file up
// and fetches it back under another name. The outcome, the warnings and the returned bytes are
// compared.
TEST_F(FtpTest, TlsModesAndDataConnections)
{
    struct TCase {
        const char *Connect;
        // Covers the whole run, so a failing upload or download counts as well as a failing
        // connect.
        bool Ok;
        bool Transfer; // an upload and a download follow
        // All warnings of the run joined by "|"; an empty text therefore demands that there is
        // none.
        const char *Warning;
    } cases[] = {
        // Without y: TLS when offered; the plain peer offers none.
        {"prt={FTP}", true, true, "#ftp_connect, login without TLS to 127.0.0.1"},
        {"prt={FTP} y=disable", true, true, ""},
        {"prt={FTP} y=require isc=Y", false, false, ""},
        {"prt={FTP} y=disable up=Y", true, true, ""},
        // TLS when offered protects the data channel too; the peer's
        // protected passive data connections and libcurl 7.88's protected
        // active downloads do not work together, so no transfer follows.
        {"prt={FTPS} isc=Y", true, false, ""},
        {"prt={FTPS} y=require isc=Y crpt=N", true, true, ""},
        {"prt={FTPS} y=require isc=Y crpt=N up=Y", true, true, ""},
        {"prt={FTPS} y=require crpt=N", false, false, ""}, // the certificate is checked
    };
    int n = 0;
    for (const TCase &c : cases) {
        // Warnings logged by the case before would otherwise be joined into this one's.
        ClearLog();
        // A new name for each case keeps an earlier case's file from passing for this one's. The
        // first case writes up1.txt, uploads it and downloads it as backup1.txt; the content
        // carries the name too.
        const QString name = QStringLiteral("up%1.txt").arg(++n);
        WriteFile(Path(name), "data " + name.toLatin1());
        QString line = QStringLiteral("#ftp_connect host=127.0.0.1 usr=anna pw=secret ") +
                       QLatin1String(c.Connect);
        // The transfers go into the same run as the connect line, so they use the connection just
        // made.
        if (c.Transfer)
            line += QStringLiteral("\n#ftp_upload src={D}/") + name + QStringLiteral(" dst=") +
                    name + QStringLiteral("\n#ftp_download src=") + name +
                    QStringLiteral(" dst={D}/back") + name;
        const QString error = Run(line);
        EXPECT_EQ(error.isEmpty(), c.Ok) << c.Connect << ": " << error;
        EXPECT_EQ(Texts("W").join(u'|'), QLatin1String(c.Warning)) << c.Connect;
        if (c.Ok && c.Transfer) {
            EXPECT_EQ(ReadFile(Path(QStringLiteral("back") + name)), "data " + name.toLatin1());
        }
    }
}

// The login is tried by the connect line itself, so a bad password shows there and not at the
// first transfer. Afterwards there is no connection, which the next command's exact message
// confirms.
TEST_F(FtpTest, WrongPasswordFailsTheConnectLine)
{
    const QString error =
        Run(QStringLiteral("#ftp_connect host=127.0.0.1 prt={FTP} y=disable usr=anna pw=wrong"));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: #ftp_connect, "))) << error;
    EXPECT_EQ(Run(QStringLiteral("#ftp_delete fn=docs/a.txt")),
              QStringLiteral("Error: #ftp_delete, not connected"));
}

// Follows the current folder through a chain of commands: root, docs, docs/sub, back to docs, back
// to root. Relative names in each command resolve against the folder reached so far.
TEST_F(FtpTest, CurrentFolderAndServerCommands)
{
    // The longer file goes up first, then the shorter one under the same name. A size of 3 means
    // replaced; appending would give 13, and overwriting without truncating would give 10.
    WriteFile(Path(QStringLiteral("local.txt")), "0123456789");
    WriteFile(Path(QStringLiteral("short.txt")), "abc");
    // The blank and the percent sign in "b c%.txt" must reach the server unchanged in upload, size
    // and rename. The rename to ../moved.txt takes the file from docs to the root, where the later
    // delete finds it.
    ASSERT_EQ(Connect(QStringLiteral("y=disable\n"
                                     "#ftp_chgdir n=docs\n"
                                     "#ftp_upload src={D}/local.txt dst=\"b c%.txt\"\n"
                                     "#ftp_upload src={D}/short.txt dst=\"b c%.txt\"\n"
                                     "#setvar n=size z=\"$FTP_SIZE(b c%.txt)\"\n"
                                     "#ftp_rename src=\"b c%.txt\" dst=../moved.txt\n"
                                     "#ftp_mkdir n=sub\n"
                                     "#ftp_chgdir n=sub\n"
                                     "#ftp_chgdir y=UP\n"
                                     "#setvar n=names z=$FTP_LIST(.)\n"
                                     "#ftp_remdir n=sub\n"
                                     "#ftp_chgdir y=up\n"
                                     "#ftp_delete fn=moved.txt\n"
                                     "#setvar n=root z=$FTP_LIST(/)")),
              QString())
        << Dump();
    // STOR replaces, never appends.
    EXPECT_EQ(Var(QStringLiteral("size")), QStringLiteral("3"));
    // Listed from docs after y=UP: the uploaded file has already moved out and sub is not yet
    // removed. Each name ends with CR LF, the last one too.
    EXPECT_EQ(Var(QStringLiteral("names")), QStringLiteral("a.txt\r\nsub\r\n"));
    // The lower-case y=up works like UP. moved.txt is deleted by then, which leaves docs alone.
    EXPECT_EQ(Var(QStringLiteral("root")), QStringLiteral("docs\r\n"));
    EXPECT_FALSE(QFile::exists(Served(QStringLiteral("moved.txt"))));

    // A folder that is not there fails the line and keeps the current one.
    EXPECT_TRUE(Run(QStringLiteral("#ftp_chgdir n=missing"))
                    .startsWith(QStringLiteral("Error: #ftp_chgdir, ")));
    // docs is a relative path here, so it is found only if the failed change left the root as the
    // current folder.
    ASSERT_EQ(Run(QStringLiteral("#setvar n=names z=$FTP_LIST(docs)")), QString());
    EXPECT_EQ(Var(QStringLiteral("names")), QStringLiteral("a.txt\r\n"));
}

// Compares the forms of the listing's second argument: DETAILS and det give the same long lines,
// while an unknown word such as long gives plain names.
TEST_F(FtpTest, ListingsAndSizes)
{
    ASSERT_EQ(Connect(QStringLiteral("y=disable\n"
                                     "#setvar n=lower z=$FTP_LIST(DOCS)\n"
                                     "#setvar n=details z=$FTP_LIST(docs,DETAILS)\n"
                                     "#setvar n=det z=$FTP_LIST(docs,det)\n"
                                     "#setvar n=other z=$FTP_LIST(docs,long)\n"
                                     "#setvar n=size z=$FTP_SIZE(docs/a.txt)")),
              QString())
        << Dump();
    // The path is lower-cased before it is sent.
    EXPECT_EQ(Var(QStringLiteral("lower")), QStringLiteral("a.txt\r\n"));
    EXPECT_EQ(Var(QStringLiteral("other")), QStringLiteral("a.txt\r\n"));
    // Only the start and the end of the line are compared, the permissions and the name, since the
    // owner and time between them vary from run to run.
    const QString details = Var(QStringLiteral("details"));
    EXPECT_TRUE(details.startsWith(QStringLiteral("-rw"))) << details;
    EXPECT_TRUE(details.endsWith(QStringLiteral(" a.txt\r\n"))) << details;
    EXPECT_EQ(Var(QStringLiteral("det")), details);
    EXPECT_EQ(Var(QStringLiteral("size")), QStringLiteral("5"));
    // Either outcome is accepted for a missing file: an error, or a size of -1. The order matters,
    // as x is read only after the line has run.
    EXPECT_TRUE(Run(QStringLiteral("#setvar n=x z=$FTP_SIZE(docs/none.txt)"))
                    .startsWith(QStringLiteral("Error: $FTP_SIZE, ")) ||
                Var(QStringLiteral("x")) == QStringLiteral("-1"));
}

// The local file may change only when a download succeeds. It starts as "old", survives two
// failing downloads, and is then replaced.
TEST_F(FtpTest, DownloadsKeepTheLocalFileOnFailure)
{
    const QString dst = Path(QStringLiteral("dst.txt"));
    WriteFile(dst, "old");
    ASSERT_EQ(Connect(QStringLiteral("y=disable")), QString());
    // ie=Y: the line fails before anything is fetched.
    const QString exists = Run(QStringLiteral("#ftp_download src=docs/a.txt dst={D}/dst.txt ie=Y"));
    EXPECT_EQ(exists, QStringLiteral("Error: Cannot create file \"") + dst +
                          QStringLiteral("\". File exists"));
    // A file missing on the server leaves dst as it was.
    EXPECT_TRUE(Run(QStringLiteral("#ftp_download src=docs/none.txt dst={D}/dst.txt"))
                    .startsWith(QStringLiteral("Error: #ftp_download, ")));
    // One check for both failures above, the refused existing file and the file missing on the
    // server.
    EXPECT_EQ(ReadFile(dst), "old");
    ASSERT_EQ(Run(QStringLiteral("#ftp_download src=docs/a.txt dst={D}/dst.txt ie=N")), QString());
    EXPECT_EQ(ReadFile(dst), "hello");
    // ie=Y objects only to a target that exists, so a new name goes through.
    ASSERT_EQ(Run(QStringLiteral("#ftp_download src=docs/a.txt dst={D}/new.txt ie=Y")), QString());
    // The exact list also shows that the failed downloads left no partial or temporary file
    // behind.
    EXPECT_EQ(Entries(Folder()), (QStringList{"dst.txt", "new.txt"}));
}

// FTP commands end at a line break, so a name containing one would be sent as two commands. Each
// word and function that takes a remote name must refuse CR, LF or NUL and say which parameter was
// wrong.
TEST_F(FtpTest, RemoteNamesWithLineBreaksAreRefused)
{
    ASSERT_EQ(Connect(QStringLiteral("y=disable")), QString());
    // The upload case names a local {D}/x that this test never creates; the expected message shows
    // that the remote name is checked before the missing file is reported.
    struct TCase {
        const char *Line;
        const char *Error;
    } cases[] = {
        {"#ftp_delete fn=\"a$CHR(13)$CHR(10)DELE docs/a.txt\"", "#ftp_delete, invalid fn"},
        {"#ftp_mkdir n=a$CHR(10)b", "#ftp_mkdir, invalid n"},
        {"#ftp_rename src=docs/a.txt dst=b$CHR(0)c", "#ftp_rename, invalid dst"},
        {"#ftp_upload src={D}/x dst=a$CHR(13)", "#ftp_upload, invalid dst"},
        {"#setvar n=x z=$FTP_SIZE(a$CHR(10))", "$FTP_SIZE, invalid file"},
        {"#ftp_download src=a$CHR(10) dst={D}/x", "#ftp_download, invalid src"},
        {"#ftp_remdir n=a$CHR(13)", "#ftp_remdir, invalid n"},
        {"#ftp_chgdir n=a$CHR(13)", "#ftp_chgdir, invalid n"},
        {"#setvar n=x z=$FTP_LIST(a$CHR(0))", "$FTP_LIST, invalid path"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Run(QLatin1String(c.Line)), QStringLiteral("Error: ") + QLatin1String(c.Error));
    // The first case's name carries "DELE docs/a.txt" after its line break; the file's presence
    // shows that this second command was not carried out.
    EXPECT_TRUE(QFile::exists(Served(QStringLiteral("docs/a.txt"))));
}

// On a download ie=Y refuses an existing target; on an upload it has no such effect, and
// docs/a.txt from SetUp is overwritten.
TEST_F(FtpTest, UploadTakesNoIeAndWritesTheServerFileAnew)
{
    WriteFile(Path(QStringLiteral("local.txt")), "replaced");
    ASSERT_EQ(Connect(QStringLiteral("y=disable\n"
                                     "#ftp_upload src={D}/local.txt dst=docs/a.txt ie=Y")),
              QString())
        << Dump();
    EXPECT_EQ(ReadFile(Served(QStringLiteral("docs/a.txt"))), "replaced");
}

// Uses 3 MiB (3145728 bytes), so that a transfer reports progress more than once and can be
// stopped on the way.
TEST_F(FtpTest, LargeTransfersReportProgressAndStopWhenAborted)
{
    const QByteArray big(3 * 1024 * 1024, 'x');
    WriteFile(Served(QStringLiteral("big.bin")), big);
    WriteFile(Path(QStringLiteral("big.bin")), big);
    ASSERT_EQ(Connect(QStringLiteral("y=disable up=Y\n"
                                     "#ftp_download src=big.bin dst={D}/copy.bin")),
              QString())
        << Dump();
    EXPECT_GT(ProgressCalls, 0);
    EXPECT_EQ(ProgressWord, QStringLiteral("#ftp_download"));
    // The handler is given the full size of the file, not just the bytes moved so far.
    EXPECT_EQ(LastTotal, big.size());
    EXPECT_EQ(ReadFile(Path(QStringLiteral("copy.bin"))), big);

    // Reset so that the calls of the finished download do not carry over into the aborted one.
    ProgressCalls = 0;
    AbortAfter = 2;
    EXPECT_EQ(Run(QStringLiteral("#ftp_download src=big.bin dst={D}/aborted.bin")),
              QStringLiteral("Error: #ftp_download, transfer aborted"));
    // aborted.bin is not in the list: a stopped download leaves no partial file.
    EXPECT_EQ(Entries(Folder()), (QStringList{"big.bin", "copy.bin"}));
    ProgressCalls = 0;
    // Runs without a new connect line and with AbortAfter still set. The message must be that of
    // an abort, so the earlier abort has not left the module unconnected.
    EXPECT_EQ(Run(QStringLiteral("#ftp_upload src={D}/big.bin dst=up.bin")),
              QStringLiteral("Error: #ftp_upload, transfer aborted"));
}

} // namespace

namespace {

// vsftpd speaking TLS from the first byte on a free loopback port, serving
// a read-only folder to anonymous users over protected data connections.
class ImplicitFtpsPeer {
public:
    // Prepares folder, certificate, port and configuration in that order, as each goes into the
    // next, then starts the server and waits for its port. A failed start is not reported here;
    // the caller must ask Listening(). AFolder has to outlive the object.
    explicit ImplicitFtpsPeer(const QString &AFolder)
    {
        const QDir dir(AFolder);
        dir.mkpath(QStringLiteral("root/pub"));
        qeltest::TransferTestBase::WriteFile(dir.filePath(QStringLiteral("root/pub/v.txt")),
                                             "implicit");
        // Done after v.txt is written. vsftpd refuses an anonymous root folder that its user can
        // write to, so write permission is dropped, and others get read and enter permission.
        QFile::setPermissions(dir.filePath(QStringLiteral("root")),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther);
        qeltest::MakeCertificate(AFolder);
        // Named by secure_chroot_dir below; vsftpd does not serve without that folder. Creating it
        // under /usr needs root, which the test checks first.
        QDir().mkpath(QStringLiteral("/usr/share/empty"));
        Port = qeltest::FreeLoopbackPort();
        // background=NO keeps the server as the direct child, so that the destructor's kill
        // reaches it. The two force_anon settings refuse unprotected logins and data, so a
        // successful download proves both were encrypted. require_ssl_reuse=NO admits data
        // connections that do not resume the control connection's TLS session.
        const QByteArray config =
            "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" + QByteArray::number(Port) +
            "\nbackground=NO\nanonymous_enable=YES\nanon_root=" +
            QFile::encodeName(dir.filePath(QStringLiteral("root"))) +
            "\nno_anon_password=YES\nlocal_enable=NO\nwrite_enable=NO\nssl_enable=YES\n"
            "implicit_ssl=YES\nallow_anon_ssl=YES\nforce_anon_data_ssl=YES\n"
            "force_anon_logins_ssl=YES\nrsa_cert_file=" +
            QFile::encodeName(dir.filePath(QStringLiteral("cert.pem"))) +
            "\nrsa_private_key_file=" + QFile::encodeName(dir.filePath(QStringLiteral("key.pem"))) +
            "\npasv_enable=YES\nseccomp_sandbox=NO\nrequire_ssl_reuse=NO\n"
            "secure_chroot_dir=/usr/share/empty\n";
        qeltest::TransferTestBase::WriteFile(dir.filePath(QStringLiteral("vsftpd.conf")), config);
        FProcess.start(QStringLiteral("/usr/sbin/vsftpd"),
                       {dir.filePath(QStringLiteral("vsftpd.conf"))});
        // Waits up to about 5 s, 50 rounds of 100 ms. waitForFinished serves as the pause; if
        // vsftpd has already quit it returns at once, and the remaining rounds pass quickly.
        for (int i = 0; i < 50 && !Listening(); ++i)
            FProcess.waitForFinished(100);
    }
    // Waits after the kill so that the process is gone before QProcess is destroyed and before the
    // caller removes the folder.
    ~ImplicitFtpsPeer()
    {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
    bool Listening() const { return qeltest::LoopbackListening(Port); }
    // Reading consumes the output, so a second call returns only what has arrived since.
    QString Errors() { return QString::fromUtf8(FProcess.readAll()); }
    int Port = 0;

private:
    QProcess FProcess;
};

class ImplicitFtpsTest : public qeltest::TransferTestBase {};

// Lists, changes folder and downloads over a connection that is encrypted from the start, with no
// plain greeting before TLS. isc=Y is needed because the certificate was made by the test itself.
TEST_F(ImplicitFtpsTest, ProtectedFromTheFirstByte)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "vsftpd needs root";
    // Declared before the server, and so removed after it has ended.
    QTemporaryDir peerDir;
    ImplicitFtpsPeer vsftpd(peerDir.path());
    ASSERT_TRUE(vsftpd.Listening()) << "vsftpd did not start: " << vsftpd.Errors();
    Vars[QStringLiteral("PORT")] = QString::number(vsftpd.Port);
    ASSERT_EQ(Run(QStringLiteral("#ftp_connect host=127.0.0.1 prt={PORT} y=implicit isc=Y up=Y "
                                 "usr=anonymous pw=x\n"
                                 "#setvar n=names z=$FTP_LIST(/pub)\n"
                                 "#ftp_chgdir n=pub\n"
                                 "#ftp_download src=v.txt dst={D}/v.txt")),
              QString())
        << Dump();
    EXPECT_EQ(Var(QStringLiteral("names")), QStringLiteral("v.txt\r\n"));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("v.txt"))), "implicit");
    // No warning about a login without TLS, unlike the plain connection in FtpTest.
    EXPECT_TRUE(Texts("W").isEmpty());
    // The certificate is checked unless isc says otherwise.
    EXPECT_TRUE(Run(QStringLiteral("#ftp_connect host=127.0.0.1 prt={PORT} y=implicit up=Y "
                                   "usr=anonymous pw=x"))
                    .startsWith(QStringLiteral("Error: #ftp_connect, ")));
}

} // namespace

namespace {

// A loopback port that takes connections and never says a word.
class SilentPeer {
public:
    // Listens but never calls accept. The kernel still completes the handshake for waiting
    // clients, so a client connects successfully and then gets no greeting: the wait under test is
    // the one after the connection.
    SilentPeer()
    {
        FFd = socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialised, so the port is 0 and the system picks a free one; getsockname then
        // writes the chosen port back into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(FFd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(FFd, 8);
        ::getsockname(FFd, reinterpret_cast<sockaddr *>(&address), &length);
        Port = ntohs(address.sin_port);
    }
    ~SilentPeer() { ::close(FFd); }
    int Port = 0;

private:
    int FFd = -1;
};

class TransferTimeOutTest : public qeltest::TransferTestBase {};

// Mail, FTP and SFTP must each give up by themselves when the server stays silent, as to=1 asks
// for one second. One peer is enough, since its backlog of 8 holds the connections nobody accepts.
TEST_F(TransferTimeOutTest, AServerThatNeverAnswersEndsTheLineAfterTo)
{
    SilentPeer silent;
    Vars[QStringLiteral("PORT")] = QString::number(silent.Port);
    const char *lines[] = {
        ("#email_init host=127.0.0.1:{PORT} tls=dtls to=1\n"
         "#email_send from=a@x.test to=b@x.test subject=s text=t"),
        "#ftp_connect host=127.0.0.1 prt={PORT} y=disable usr=anna pw=secret to=1",
        "#sftp_connect av=Y host=127.0.0.1 prt={PORT} usr=anna pw=secret to=1",
    };
    for (const char *line : lines) {
        QElapsedTimer clock;
        clock.start();
        // Only the start is compared, as the failing word and the wording differ between the
        // protocols.
        EXPECT_TRUE(Run(QLatin1String(line)).startsWith(QStringLiteral("Error: #"))) << line;
        // Leaves four seconds above the limit for slow machines, yet would catch a line that
        // ignores "to" and waits much longer.
        EXPECT_LT(clock.elapsed(), 5000) << line;
    }
}

} // namespace
