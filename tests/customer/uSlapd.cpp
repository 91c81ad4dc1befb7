// This file contains the loopback slapd of the directory tests (see uSlapd.h).
#include "uSlapd.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace qmtest {

namespace {

// The class is auxiliary, so an entry can carry it beside its structural class, for example a
// person who also has a testGuid. The attribute is optional in it and holds a single value.
const char *CSchema =
    "attributetype ( 1.3.6.1.4.1.4203.666.1.90 NAME 'testGuid' EQUALITY octetStringMatch\n"
    "  SYNTAX 1.3.6.1.4.1.1466.115.121.1.40 SINGLE-VALUE )\n"
    "objectclass ( 1.3.6.1.4.1.4203.666.2.90 NAME 'testGuidHolder' SUP top AUXILIARY\n"
    "  MAY testGuid )\n";

// Port and address have to be in network byte order. Port 0 is allowed and leaves the choice to
// the kernel when binding.
sockaddr_in Loopback(int APort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(APort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now (the kernel's choice).
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    int port = 0;
    // After binding to port 0, getsockname tells which port the kernel picked. If either call
    // fails the result is 0. The socket is closed afterwards so that slapd can bind the port
    // itself.
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// A connection that is accepted is enough; no LDAP is spoken.
bool Listening(int APort)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(APort);
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

bool WriteFile(const QString &APath, const QByteArray &AText)
{
    // Opening for writing empties an existing file, and a text written only in part counts as a
    // failure.
    QFile f(APath);
    return f.open(QIODevice::WriteOnly) && f.write(AText) == AText.size();
}

} // namespace

// Failures are not thrown: the constructor returns early with Error set and Uri empty, so callers
// must look at Uri before they use the server.
Slapd::Slapd()
{
    // With folders given, findExecutable searches only those; /usr/sbin is often not in an
    // ordinary user's PATH.
    const QString slapd = QStandardPaths::findExecutable("slapd", {"/usr/sbin", "/usr/bin"});
    if (slapd.isEmpty() || QStandardPaths::findExecutable("ldapadd").isEmpty()) {
        Error = "slapd or ldapadd not installed (scripts/install-deps.sh)";
        return;
    }
    const QString dir = FDir.path();
    // slapd does not create the folder of its mdb database, it must exist before the start.
    QDir().mkpath(dir + "/db");
    CaFile = dir + "/cert.pem";
    // The certificate is self-signed, so the same file serves the clients as CA. Its
    // subjectAltName holds the IP address because the URI names the server by address, and
    // "-nodes" leaves the key without a passphrase that slapd would otherwise have to ask for.
    if (!Run("openssl",
             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
              dir + "/key.pem", "-out", CaFile},
             {}))
        return;
    WriteFile(dir + "/test.schema", CSchema);
    // The size limits are lifted because slapd by default ends a search after 500 entries, fewer
    // than People can make. Everybody may read and nobody is granted writing, but the rootdn is
    // not bound by access rules, so Add can still write. The database may grow to 268435456 bytes,
    // which is 256 MiB.
    const QString conf =
        "include /etc/ldap/schema/core.schema\n"
        "include " +
        dir +
        "/test.schema\n"
        "pidfile " +
        dir +
        "/slapd.pid\n"
        "modulepath /usr/lib/ldap\nmoduleload back_mdb\n"
        "TLSCertificateFile " +
        CaFile +
        "\n"
        "TLSCertificateKeyFile " +
        dir +
        "/key.pem\n"
        "sizelimit unlimited\n"
        "database mdb\nmaxsize 268435456\n"
        "suffix \"dc=example,dc=test\"\n"
        "rootdn \"" +
        QString(Admin) + "\"\nrootpw " + AdminPassword +
        "\n"
        "directory " +
        dir +
        "/db\n"
        "limits anonymous size=unlimited size.pr=unlimited size.prtotal=unlimited\n"
        "access to * by * read\n";
    WriteFile(dir + "/slapd.conf", conf.toUtf8());
    const int port = FreePort();
    const QString uri = "ldap://127.0.0.1:" + QString::number(port);
    FServer.setProcessChannelMode(QProcess::MergedChannels);
    // With "-d" slapd stays in the foreground instead of forking, so FServer's process is the
    // server itself; Pause, Resume and the destructor rely on that for their signals.
    FServer.start(slapd, {"-d", "0", "-f", dir + "/slapd.conf", "-h", uri + "/"});
    if (!FServer.waitForStarted(5000)) {
        Error = "slapd did not start";
        return;
    }
    // Waits up to 100 times 50 ms, about five seconds, and gives up sooner if the process has
    // ended. Uri is set only once the port answers.
    for (int i = 0; i < 100; ++i) {
        if (Listening(port)) {
            Uri = uri;
            break;
        }
        if (FServer.state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    if (Uri.isEmpty()) {
        Error = "slapd is not listening: " + QString::fromLocal8Bit(FServer.readAll());
        return;
    }
    // The suffix entry must come before ou=people, as an entry can only be added below an existing
    // parent. Empty lines separate the entries.
    const QString seed = "dn: dc=example,dc=test\nobjectClass: dcObject\nobjectClass: "
                         "organization\ndc: example\no: Example\n\n"
                         "dn: " +
                         QString(Base) + "\nobjectClass: organizationalUnit\nou: people\n\n";
    // Add needs Uri to reach the server, so it is set before the seeding and taken back if that
    // fails. Error then holds the output of ldapadd.
    if (!Add(seed))
        Uri.clear();
}

void Slapd::Pause()
{
    if (FServer.state() != QProcess::Running)
        return;
    const qint64 pid = FServer.processId();
    ::kill(pid_t(pid), SIGSTOP);
    // Stopped only once every thread is: the state of /proc/<pid>/stat.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Each round opens the file anew to get the current state. The wait ends after about two
    // seconds (200 times 10 ms) even if the state was never seen.
    for (int i = 0; i < 200; ++i) {
        stat.open(QIODevice::ReadOnly);
        const QByteArray line = stat.readAll();
        stat.close();
        // The line looks like "1234 (slapd) T 1 ...". The name in parentheses may itself contain a
        // parenthesis, so the last one is searched; the state letter stands two characters after
        // it.
        const int close = line.lastIndexOf(')');
        if (close > 0 && line.mid(close + 2, 1) == "T")
            return;
        QThread::msleep(10);
    }
}

void Slapd::Resume()
{
    if (FServer.state() == QProcess::Running)
        ::kill(pid_t(FServer.processId()), SIGCONT);
}

Slapd::~Slapd()
{
    // A stopped process does not act on SIGTERM until it continues, so without this a paused
    // server would sit out the five seconds and have to be killed. The temporary folder is removed
    // only after this body, with the members.
    Resume();
    if (FServer.state() != QProcess::NotRunning) {
        FServer.terminate();
        if (!FServer.waitForFinished(5000)) {
            FServer.kill();
            FServer.waitForFinished(2000);
        }
    }
}

bool Slapd::Run(const QString &AProgram, const QStringList &AArguments, const QByteArray &AInput)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(AProgram, AArguments);
    if (!p.waitForStarted(5000)) {
        Error = AProgram + " did not start";
        return false;
    }
    p.write(AInput);
    // Closing the channel gives the program its end of input; ldapadd reads its entries from there
    // and would otherwise wait for more until the timeout of two minutes.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        Error = AProgram + ": " + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool Slapd::Add(const QString &ALdif)
{
    // Binds as the rootdn with its password. ldapadd stops at the first entry refused, and the
    // entries before it stay in the directory.
    return Run("ldapadd", {"-x", "-H", Uri, "-D", Admin, "-w", AdminPassword}, ALdif.toUtf8());
}

QString Slapd::People(int ACount, int AFirst)
{
    QString ldif;
    // People(2, 5) gives cn=p5 and cn=p6. Texts for the same server need separate ranges, as
    // adding an existing entry fails. The sn is there because the class person requires it.
    for (int i = AFirst; i < AFirst + ACount; ++i)
        ldif += QStringLiteral("dn: cn=p%1,%2\nobjectClass: person\ncn: p%1\nsn: S%1\n\n")
                    .arg(i)
                    .arg(QLatin1String(Base));
    return ldif;
}

} // namespace qmtest
