// The "web" module's SFTP words and functions against loopback SSH peers
// (tests/support/sftp_peer.py): the host-key question and the key folder,
// key-exchange lists, password and key logins, transfers and listings.
#include "uQStringPrint.h"
#include "uQelSftpClient.h"
#include "uTransferPeers.h"
#include "uTransferTestBase.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the #sftp_ words and $SFTP_ functions against live SSH servers and checks the error texts,
// the questions asked, the warnings and the files on both sides. One Python peer serves the whole
// SftpTest suite; the client key is made before it starts, as the peer is given the public key's
// path. SetUp renews the served tree and hands the two ports to the scripts as {SFTP} and {SHA1}.
// Served names files on the server's side, Path those in the script's folder. The last test starts
// an sshd of its own for RSA keys and needs root.
struct TSftpPeer {
    QTemporaryDir Dir;
    // Declared after Dir and so destroyed before it: the peer goes while its folder still exists.
    std::unique_ptr<qeltest::PythonPeer> Peer;
    QString Served() const { return Dir.filePath(QStringLiteral("served")); }
    QString File(const QString &AName) const { return Dir.filePath(AName); }
};

// Set from SetUpTestSuite to TearDownTestSuite. The ports and key files stay the same over the
// tests of the suite, so a test must not change them.
TSftpPeer *Sftp = nullptr;

class SftpTest : public qeltest::TransferTestBase {
protected:
    static void SetUpTestSuite()
    {
        Sftp = new TSftpPeer;
        QDir(Sftp->Dir.path()).mkpath(QStringLiteral("served"));
        // The empty -N gives a key without passphrase, so ssh-keygen does not stop to ask for one.
        // It writes client and, beside it, client.pub.
        qeltest::RunProgram(QStringLiteral("ssh-keygen"),
                            {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                             QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                             Sftp->File(QStringLiteral("client"))});
        Sftp->Peer = std::make_unique<qeltest::PythonPeer>(
            QStringLiteral(QEL_TEST_PEERS "/sftp_peer.py"),
            QStringList{QStringLiteral("--dir"), Sftp->Served(), QStringLiteral("--client-key"),
                        Sftp->File(QStringLiteral("client.pub"))});
    }
    static void TearDownTestSuite()
    {
        delete Sftp;
        Sftp = nullptr;
    }
    void SetUp() override
    {
        TransferTestBase::SetUp();
        // A fatal failure here makes googletest skip the test body, so the tests can use both
        // ports unchecked. The first port is the standard server, the second the one with SHA-1
        // key exchange.
        ASSERT_TRUE(Sftp->Peer && Sftp->Peer->Ports().size() == 2) << "the SFTP peer did not start";
        Vars[QStringLiteral("SFTP")] = QString::number(Sftp->Peer->Ports()[0]);
        Vars[QStringLiteral("SHA1")] = QString::number(Sftp->Peer->Ports()[1]);
        // Drops what an earlier test left on the server, such as big.bin, so that a test starts
        // with Up/f.txt alone.
        QDir(Sftp->Served()).removeRecursively();
        QDir().mkpath(Served(QStringLiteral("Up")));
        WriteFile(Served(QStringLiteral("Up/f.txt")), "sftp data");
    }
    static QString Served(const QString &AName) { return QDir(Sftp->Served()).filePath(AName); }
    QString KnownHosts() const { return Path(QStringLiteral("key/known_hosts")); }
    QString Connect(const QString &AMore)
    {
        // AMore may go on with further script lines after a line break, so one call can connect
        // and then work on that connection. The result is the error text, empty on success.
        return Run(QStringLiteral("#sftp_connect host=127.0.0.1 usr=anna pw=secret ") + AMore);
    }
    // "[127.0.0.1]:port TYPE BASE64" of a host key of the peer.
    static QByteArray KnownHostsLine(const QString &APort, const char *AKey)
    {
        // A .pub file holds type, base64 key and comment, parted by blanks. value() below gives an
        // empty part instead of failing when the file is missing.
        const QList<QByteArray> parts =
            qeltest::TransferTestBase::ReadFile(Sftp->File(QLatin1String(AKey) + ".pub"))
                .split(' ');
        // Known-hosts files put the host in brackets when a port follows; the test ports are not
        // 22, so the port is part of the name.
        return "[127.0.0.1]:" + APort.toLatin1() + ' ' + parts.value(0) + ' ' + parts.value(1) +
               '\n';
    }
    static int Mode(const QString &APath)
    {
        struct stat info {};
        // The mask cuts the file type bits and leaves the permissions. A missing path gives -1,
        // which matches no expected mode.
        return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 0777)
                                                                        : -1;
    }
};

TEST_F(SftpTest, UnknownHostKeyIsAskedAndStoredOnYes)
{
    // No: nothing is stored and the line fails.
    const QString no = Connect(QStringLiteral("prt={SFTP}"));
    EXPECT_TRUE(no.startsWith(QStringLiteral("Error: #sftp_connect, "))) << no;
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_FALSE(QFile::exists(KnownHosts()));
    // The box shows the MD5 fingerprint and the RSA modulus' bits.
    const QString fingerprint =
        qeltest::RunProgram(QStringLiteral("ssh-keygen"),
                            {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("md5"),
                             QStringLiteral("-f"),
                             Sftp->File(QStringLiteral("hostkey-standard.pub"))})
            .section(u' ', 1, 1)
            .mid(4);
    // ssh-keygen -l prints bits, hash, comment and type. Field 1 is "MD5:aa:bb...", and mid(4)
    // cuts the four characters "MD5:" because the question shows the bare hash.
    ASSERT_FALSE(fingerprint.isEmpty());
    EXPECT_EQ(Questions[0], QStringLiteral("Confirmation\nServer is not autheticated yet.\r\n"
                                           "Fingerprint for the server: ") +
                                fingerprint +
                                QStringLiteral(".\r\nkey length: 2048 bits.\r\n"
                                               "Do you trust the connection?"));
    // Yes: stored in key/known_hosts (folder 0700, file 0600); the next
    // connect does not ask again.
    Yes = true;
    ASSERT_EQ(Connect(QStringLiteral("prt={SFTP}")), QString()) << Dump();
    // Questions keeps counting over the connects: one refused and one accepted make 2.
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_EQ(Mode(Path(QStringLiteral("key"))), 0700);
    EXPECT_EQ(Mode(KnownHosts()), 0600);
    EXPECT_TRUE(
        ReadFile(KnownHosts()).startsWith("[127.0.0.1]:" + Vars["SFTP"].toLatin1() + " ssh-rsa "));
    // With the answer back at no, a repeated question would fail the connect as well as raise the
    // count.
    Yes = false;
    ASSERT_EQ(Connect(QStringLiteral("prt={SFTP}")), QString()) << Dump();
    EXPECT_EQ(Questions.size(), 2);
    // The key folder holds the one file, so writing it left no temporary file behind.
    EXPECT_EQ(Entries(Path(QStringLiteral("key"))), QStringList{QStringLiteral("known_hosts")});
}

TEST_F(SftpTest, AcceptAlwaysStoresNothingAndAChangedKeyIsRefused)
{
    ASSERT_EQ(Connect(QStringLiteral("prt={SFTP} av=Y")), QString()) << Dump();
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_FALSE(QFile::exists(KnownHosts()));
    // The av=Y connect stored nothing, so the host is still unknown here. av=N asks, and the
    // answer is still no.
    EXPECT_TRUE(Connect(QStringLiteral("prt={SFTP} av=N")).startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(Questions.size(), 1);

    // The other server's key stored under this server's name: refused unasked.
    QDir().mkpath(Path(QStringLiteral("key")));
    WriteFile(KnownHosts(), KnownHostsLine(Vars["SFTP"], "hostkey-sha1"));
    // A question would now be answered with yes, so the refusal below can only come from the
    // stored key that differs.
    Yes = true;
    EXPECT_EQ(Connect(QStringLiteral("prt={SFTP}")),
              QStringLiteral("Error: #sftp_connect, host key of 127.0.0.1 has changed"));
    EXPECT_EQ(Questions.size(), 1);
    // The refused connect leaves no connection open, not even the one made with av=Y above.
    EXPECT_EQ(Run(QStringLiteral("#sftp_delete fn=Up/f.txt")),
              QStringLiteral("Error: #sftp_delete, not connected"));
}

TEST_F(SftpTest, KeyFolderThatCannotBeWrittenServesThisConnectionOnly)
{
    // A plain file in the folder's place blocks its creation even for root, whom missing write
    // permission would not stop.
    WriteFile(Path(QStringLiteral("key")), "a file where the folder should be");
    Yes = true;
    ASSERT_EQ(Connect(QStringLiteral("prt={SFTP}\n#setvar n=s z=$SFTP_SIZE(Up/f.txt)")), QString())
        << Dump();
    // "sftp data" has 9 bytes, so the connection works although the host key could not be stored.
    EXPECT_EQ(Var(QStringLiteral("s")), QStringLiteral("9"));
    EXPECT_EQ(Texts("W"), QStringList{QStringLiteral("#sftp_connect, the key folder ") + Folder() +
                                      QStringLiteral("/key/ cannot be written: the host key "
                                                     "serves this connection only")});
}

TEST_F(SftpTest, KeyExchangeLists)
{
    struct TCase {
        const char *Line;
        const char *Error; // "" when it connects
    } cases[] = {
        {"prt={SHA1}", "*"}, // standard offers no SHA-1 exchange
        {"prt={SHA1} kea=ALL", ""},
        {"prt={SHA1} kea=diffie-hellman-group14-sha1", ""},
        {"prt={SFTP}", ""},
        {"prt={SFTP} kea=curve25519-sha256", ""},
        {"prt={SFTP} kea=ecdh-sha2-nistp256,no-such-kex,other-kex",
         "Error: #sftp_connect, key exchange not supported: no-such-kex,other-kex"},
    };
    // av=Y keeps the host key question out of the cases and stores nothing between them. For "*"
    // just the start of the error is compared, otherwise the whole text.
    for (const TCase &c : cases) {
        const QString error = Connect(QStringLiteral("av=Y ") + QLatin1String(c.Line));
        if (QLatin1String(c.Error) == QLatin1String("*"))
            EXPECT_TRUE(error.startsWith(QStringLiteral("Error: #sftp_connect, "))) << c.Line;
        else
            EXPECT_EQ(error, QLatin1String(c.Error)) << c.Line;
    }
    const QStringList standard = QelKeyExchangeList(QStringLiteral("standard")).split(u',');
    EXPECT_EQ(standard.size(), 9);
    EXPECT_EQ(standard.mid(0, 2),
              (QStringList{"curve25519-sha256", "curve25519-sha256@libssh.org"}));
    const QStringList all = QelKeyExchangeList(QStringLiteral("all")).split(u',');
    // "all" is the standard list with the SHA-1 exchanges behind it, so the stronger ones keep
    // their precedence: 9 names, then 3 more.
    EXPECT_EQ(all.mid(0, 9), standard);
    EXPECT_EQ(all.mid(9), (QStringList{"diffie-hellman-group14-sha1", "diffie-hellman-group1-sha1",
                                       "diffie-hellman-group-exchange-sha1"}));
    // Blanks are cut and a repeated name keeps its first place. Unknown names pass through here;
    // it is the connect that reports them, as the last case above shows.
    EXPECT_EQ(QelKeyExchangeList(QStringLiteral("b, a,b")), QStringLiteral("b,a"));
}

TEST_F(SftpTest, PrivateKeyLogins)
{
    // QFile::copy does not create folders, so key must exist before the client key is copied into
    // it.
    QDir().mkpath(Path(QStringLiteral("key")));
    QFile::copy(Sftp->File(QStringLiteral("client")), Path(QStringLiteral("key/id_test")));
    QFile::setPermissions(Path(QStringLiteral("key/id_test")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The file key/id_test exists, so "../key/id_test" would lead to a real key. It is refused all
    // the same: the name must be a plain one within the key folder, and a name with a path gets
    // the same error as an empty or missing one.
    for (const char *name : {"", "missing", "../key/id_test", "sub/id_test", "..\\id_test"})
        EXPECT_EQ(Run(QStringLiteral("#sftp_connect av=Y host=127.0.0.1 prt={SFTP} usr=anna y=pk "
                                     "private=\"") +
                      QLatin1String(name) + u'"'),
                  QStringLiteral("Error: Private key can not be empty"))
            << name;
    ASSERT_EQ(Run(QStringLiteral("#sftp_connect av=Y host=127.0.0.1 prt={SFTP} usr=anna y=pk "
                                 "private=id_test")),
              QString())
        << Dump();
    // The key was set to 0600, so the warning about other readers must not appear yet.
    EXPECT_TRUE(Texts("W").isEmpty());
    // Another word for y keeps the key login; a key others can read warns.
    QFile::setPermissions(Path(QStringLiteral("key/id_test")), QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ReadOther);
    ASSERT_EQ(Run(QStringLiteral("#sftp_connect av=Y host=127.0.0.1 prt={SFTP} usr=anna y=other "
                                 "private=id_test")),
              QString())
        << Dump();
    EXPECT_EQ(Texts("W"), QStringList{QStringLiteral("#sftp_connect, private key id_test is "
                                                     "readable by others")});
    // y=pw does switch to the password login, and with av=Y the host key is accepted first, so the
    // error is about the login itself.
    EXPECT_TRUE(Run(QStringLiteral("#sftp_connect av=Y host=127.0.0.1 prt={SFTP} usr=anna y=pw "
                                   "pw=wrong"))
                    .startsWith(QStringLiteral("Error: #sftp_connect, authentication failed")));
}

TEST_F(SftpTest, TransfersListingsAndLocalFiles)
{
    WriteFile(Path(QStringLiteral("local.txt")), "new content");
    WriteFile(Path(QStringLiteral("dst.txt")), "old");
    // The order of the lines matters: the listings are taken while Up holds f.txt, the renamed
    // M.txt and sub, and both additions are removed again before the download.
    ASSERT_EQ(Connect(QStringLiteral("av=Y prt={SFTP}\n"
                                     "#sftp_upload src={D}/local.txt dst=Up/n.txt\n"
                                     "#sftp_upload src={D}/dst.txt dst=Up/n.txt\n"
                                     "#setvar n=size z=$SFTP_SIZE(Up/n.txt)\n"
                                     "#sftp_rename src=Up/n.txt dst=Up/M.txt\n"
                                     "#sftp_mkdir n=Up/sub\n"
                                     "#setvar n=names z=$SFTP_LIST(Up)\n"
                                     "#setvar n=DETAILS z=$SFTP_LIST(Up,DETAILS)\n"
                                     "#setvar n=det z=$SFTP_LIST(Up,det)\n"
                                     "#sftp_remdir n=Up/sub\n"
                                     "#sftp_delete fn=Up/M.txt\n"
                                     "#sftp_chgdir\n"
                                     "#sftp_download src=Up/f.txt dst={D}/got.txt")),
              QString())
        << Dump();
    // The first upload wrote the 11 bytes of "new content", the second the 3 bytes of "old".
    // Without the truncation the size would stay 11.
    EXPECT_EQ(Var(QStringLiteral("size")), QStringLiteral("3")); // O_TRUNC: written anew
    QStringList names = Var(QStringLiteral("names")).split(QStringLiteral("\r\n"));
    // Each name ends with a line break, so splitting leaves one empty piece after the last name,
    // which is taken off here.
    EXPECT_EQ(names.takeLast(), QString());
    // A server may list a folder in any order. Sorting goes by character code, which puts M.txt
    // before f.txt.
    names.sort();
    EXPECT_EQ(names, (QStringList{".", "..", "M.txt", "f.txt", "sub"}));
    // DETAILS in capitals gives the same bare names as no option; the long form with permissions
    // comes with det.
    EXPECT_EQ(Var(QStringLiteral("DETAILS")), Var(QStringLiteral("names")));
    EXPECT_TRUE(Var(QStringLiteral("det")).contains(QStringLiteral(" M.txt\r\n"))) << Var("det");
    EXPECT_TRUE(Var(QStringLiteral("det")).contains(QStringLiteral("-rw"))) << Var("det");
    // The word just warns, and the script goes on: the download after it still finds Up/f.txt from
    // the login folder.
    EXPECT_EQ(Texts("W"), QStringList{QStringLiteral("#sftp_chgdir changes nothing: paths stay "
                                                     "relative to the login folder")});
    EXPECT_EQ(ReadFile(Path(QStringLiteral("got.txt"))), "sftp data");
    EXPECT_FALSE(QFile::exists(Served(QStringLiteral("Up/M.txt"))));

    // ie=Y: an existing server file stays (O_EXCL), an existing local file too.
    EXPECT_TRUE(Run(QStringLiteral("#sftp_upload src={D}/local.txt dst=Up/f.txt ie=Y"))
                    .startsWith(QStringLiteral("Error: #sftp_upload, ")));
    EXPECT_EQ(ReadFile(Served(QStringLiteral("Up/f.txt"))), "sftp data");
    EXPECT_EQ(Run(QStringLiteral("#sftp_download src=Up/f.txt dst={D}/dst.txt ie=Y")),
              QStringLiteral("Error: Cannot create file \"") + Path(QStringLiteral("dst.txt")) +
                  QStringLiteral("\". File exists"));
    // Here ie=Y is absent, so dst.txt could be overwritten, but the source is missing. The local
    // file must keep "old", so a failed download may not empty it.
    EXPECT_TRUE(Run(QStringLiteral("#sftp_download src=Up/none.txt dst={D}/dst.txt"))
                    .startsWith(QStringLiteral("Error: #sftp_download, ")));
    EXPECT_EQ(ReadFile(Path(QStringLiteral("dst.txt"))), "old");
    // No partial file is left over from the failed downloads, and no key folder either, since av=Y
    // stores no host key.
    EXPECT_EQ(Entries(Folder()), (QStringList{"dst.txt", "got.txt", "local.txt"}));
}

TEST_F(SftpTest, RemoteNamesWithLineBreaksAreRefused)
{
    ASSERT_EQ(Connect(QStringLiteral("av=Y prt={SFTP}")), QString()) << Dump();
    // $CHR puts a CR, LF or NUL into the name. A NUL would end a C string early, turning the
    // rename target "b", NUL, "c" into "b". The local file {D}/x does not exist, yet the upload
    // reports dst, so the name is checked first.
    ExpectErrors({
        {"#sftp_upload src={D}/x dst=a$CHR(13)", "#sftp_upload, invalid dst"},
        {"#sftp_download src=a$CHR(10) dst={D}/x", "#sftp_download, invalid src"},
        {"#sftp_rename src=Up/f.txt dst=b$CHR(0)c", "#sftp_rename, invalid dst"},
        {"#sftp_rename src=Up/f$CHR(10) dst=b", "#sftp_rename, invalid src"},
        {"#sftp_delete fn=\"Up/f.txt$CHR(13)$CHR(10)x\"", "#sftp_delete, invalid fn"},
        {"#sftp_mkdir n=a$CHR(10)b", "#sftp_mkdir, invalid n"},
        {"#sftp_remdir n=a$CHR(13)", "#sftp_remdir, invalid n"},
        {"#setvar n=x z=$SFTP_SIZE(a$CHR(10))", "$SFTP_SIZE, invalid file"},
        {"#setvar n=x z=$SFTP_LIST(a$CHR(0))", "$SFTP_LIST, invalid path"},
    });
    // The refused rename and delete both aimed at this file; it must still be there with its
    // content.
    EXPECT_EQ(ReadFile(Served(QStringLiteral("Up/f.txt"))), "sftp data");
}

TEST_F(SftpTest, LargeDownloadStopsWhenAborted)
{
    // 2 MiB is large enough for the transfer to report progress several times, which the abort
    // below depends on.
    WriteFile(Served(QStringLiteral("big.bin")), QByteArray(2 * 1024 * 1024, 'y'));
    AbortAfter = 3;
    EXPECT_EQ(Connect(QStringLiteral("av=Y prt={SFTP}\n"
                                     "#sftp_download src=big.bin dst={D}/big.bin")),
              QStringLiteral("Error: #sftp_download, transfer aborted"));
    EXPECT_EQ(ProgressWord, QStringLiteral("#sftp_download"));
    EXPECT_EQ(LastTotal, 2 * 1024 * 1024);
    // The aborted download removes its partial file, so the script's folder is empty again.
    EXPECT_TRUE(Entries(Folder()).isEmpty()) << Entries(Folder()).join(u' ');
    AbortAfter = -1;
    // There is no new connect here: the connection must survive the abort and carry the whole file
    // this time.
    ASSERT_EQ(Run(QStringLiteral("#sftp_download src=big.bin dst={D}/big.bin")), QString());
    EXPECT_EQ(QFileInfo(Path(QStringLiteral("big.bin"))).size(), 2 * 1024 * 1024);
}

} // namespace

namespace {

// OpenSSH's sshd on a free loopback port with a configuration of its own:
// key logins of the user running the test, internal-sftp, an RSA host key.
class OpenSshPeer {
public:
    explicit OpenSshPeer(const QString &AFolder) : FFolder(AFolder)
    {
        const QDir dir(AFolder);
        for (const char *key : {"host_rsa", "client_rsa"})
            qeltest::RunProgram(QStringLiteral("ssh-keygen"),
                                {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("rsa"),
                                 QStringLiteral("-b"), QStringLiteral("3072"), QStringLiteral("-N"),
                                 QString(), QStringLiteral("-f"),
                                 dir.filePath(QLatin1String(key))});
        // A public key file already has the form of an authorized_keys line, so a plain copy
        // admits the client key.
        QFile::copy(dir.filePath(QStringLiteral("client_rsa.pub")),
                    dir.filePath(QStringLiteral("authorized_keys")));
        Port = qeltest::FreeLoopbackPort();
        // Password and keyboard logins are off, so a login can succeed by key alone;
        // prohibit-password still lets root in that way. StrictModes no stops sshd from checking
        // owner and modes of the key files and their folders. internal-sftp runs within sshd and
        // needs no separate server program.
        const QByteArray config =
            "Port " + QByteArray::number(Port) + "\nListenAddress 127.0.0.1\nHostKey " +
            QFile::encodeName(dir.filePath(QStringLiteral("host_rsa"))) + "\nAuthorizedKeysFile " +
            QFile::encodeName(dir.filePath(QStringLiteral("authorized_keys"))) +
            "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
            "StrictModes no\nPermitRootLogin prohibit-password\nPidFile none\nLogLevel ERROR\n"
            "Subsystem sftp internal-sftp\n";
        qeltest::TransferTestBase::WriteFile(dir.filePath(QStringLiteral("sshd_config")), config);
        // On some systems sshd does not start without this folder, and it may be absent where no
        // sshd service has run.
        QDir().mkpath(QStringLiteral("/run/sshd"));
        // sshd insists on being called by its absolute path. -D keeps it in the foreground, so
        // that FProcess holds the real server and can kill it; -e sends its log to the error
        // output that Errors reads.
        FProcess.start(QStringLiteral("/usr/sbin/sshd"),
                       {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                        dir.filePath(QStringLiteral("sshd_config"))});
        // Waits up to 50 times 100 ms, about 5 seconds, for the port to answer. If sshd has quit,
        // waitForFinished returns at once and the loop runs out quickly.
        for (int i = 0; i < 50 && !Listening(); ++i)
            FProcess.waitForFinished(100);
    }
    ~OpenSshPeer()
    {
        FProcess.kill();
        // Waiting after the kill lets the process end before FProcess is destroyed and before the
        // caller removes the folder.
        FProcess.waitForFinished(3000);
    }
    bool Listening() const { return qeltest::LoopbackListening(Port); }
    int Port = 0;
    // Reading takes the text out of the buffer, so a second call returns just what came in since.
    QString Errors() { return QString::fromUtf8(FProcess.readAllStandardError()); }

private:
    QString FFolder;
    QProcess FProcess;
};

class OpenSshTest : public qeltest::TransferTestBase {};

TEST_F(OpenSshTest, RsaKeysWithCurrentOpenSsh)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "sshd with its own configuration needs root here";
    // Declared before sshd, so the folder with its keys and configuration outlives the server.
    QTemporaryDir peerDir;
    OpenSshPeer sshd(peerDir.path());
    ASSERT_TRUE(sshd.Listening()) << "sshd did not start: " << sshd.Errors();
    QDir().mkpath(Path(QStringLiteral("key")));
    QFile::copy(QDir(peerDir.path()).filePath(QStringLiteral("client_rsa")),
                Path(QStringLiteral("key/client_rsa")));
    // With 0600 the key raises no warning about being readable by others.
    QFile::setPermissions(Path(QStringLiteral("key/client_rsa")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteFile(Path(QStringLiteral("up.txt")), "to openssh");
    Vars[QStringLiteral("PORT")] = QString::number(sshd.Port);
    // The login must name the account running the test; root stands in when USER is empty, which
    // fits the root check above.
    Vars[QStringLiteral("USER")] =
        QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? "root" : qgetenv("USER"));
    // Needed for the first connect, where the host key is unknown and the question must be
    // answered with yes.
    Yes = true;
    ASSERT_EQ(Run(QStringLiteral("#sftp_connect host=127.0.0.1 prt={PORT} usr={USER} y=pk "
                                 "private=client_rsa\n"
                                 "#sftp_upload src={D}/up.txt dst={D}/remote.txt\n"
                                 "#setvar n=size z=$SFTP_SIZE({D}/remote.txt)\n"
                                 "#sftp_disconnect\n"
                                 "#sftp_connect host=127.0.0.1 prt={PORT} usr={USER} y=pk "
                                 "private=client_rsa")),
              QString())
        << Dump() << sshd.Errors();
    // "to openssh" has 10 bytes. The server runs on the same machine, so the upload can aim at an
    // absolute path in the script's folder.
    EXPECT_EQ(Var(QStringLiteral("size")), QStringLiteral("10"));
    ASSERT_EQ(Questions.size(), 1) << "the stored key is known at the second connect";
    // The length is that of host_rsa, made with -b 3072, so it is read from the key and not fixed
    // at the other peer's 2048.
    EXPECT_TRUE(Questions[0].contains(QStringLiteral("key length: 3072 bits."))) << Questions[0];
}

} // namespace
