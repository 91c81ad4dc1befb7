// This file contains the loopback peers of the transfer tests (see
// uTransferPeers.h).
#include "uTransferPeers.h"

#include <QDir>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qeltest {

// Blocks until the peer has printed its first line or a wait runs out. It reports no error itself:
// on a failed start or an unexpected first line FPorts stays empty, so callers check Ports() and
// read Errors().
PythonPeer::PythonPeer(const QString &AScript, const QStringList &AArgs)
{
    FProcess.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral("-W"), QStringLiteral("ignore"), AScript} + AArgs);
    if (!FProcess.waitForStarted(10000))
        return;
    // Output can arrive in pieces, so this waits for a whole line. Each piece restarts the 15
    // seconds; a timeout or the peer's end leaves the loop with whatever came.
    while (!FProcess.canReadLine() && FProcess.waitForReadyRead(15000)) {
    }
    const QStringList words = QString::fromLatin1(FProcess.readLine()).trimmed().split(u' ');
    if (words.value(0) != QLatin1String("PORTS"))
        return;
    // "PORTS 4001 4002" gives {4001, 4002}; a word that is no number becomes 0.
    for (int i = 1; i < words.size(); ++i)
        FPorts.push_back(words.at(i).toInt());
}

PythonPeer::~PythonPeer()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    // End of file on its standard input tells the peer to stop. One that ignores it for 3 seconds
    // is killed, and the second wait collects the ended process.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
}

QString PythonPeer::Errors()
{
    return QString::fromUtf8(FProcess.readAllStandardError());
}

namespace {

sockaddr_in Loopback(int APort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(APort));
    return address;
}

} // namespace

// Binding port 0 lets the kernel choose, and getsockname tells which port it took. The port is
// free only at that moment, so use it soon.
int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool LoopbackListening(int APort)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(APort);
    const bool ok =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

QString RunProgram(const QString &AProgram, const QStringList &AArgs)
{
    QProcess process;
    process.start(AProgram, AArgs);
    // A program that cannot start or runs beyond 30 seconds also ends here. A successful program
    // that prints nothing gives an empty string as well.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool MakeCertificate(const QString &AFolder)
{
    const QDir dir(AFolder);
    QProcess openssl;
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    return openssl.waitForFinished(20000) && openssl.exitCode() == 0;
}

} // namespace qeltest
