// Benchmark of the "web" module's file transfers: a 100 MB download from
// the loopback test peers, "#ftp_download" against a bare curl_easy_perform
// into a file, and "#sftp_download" against a bare libssh sftp_read loop
// with the module's block size.  Connections are made before the clock
// runs.  Prints the seconds of each and the ratios; the goal is a ratio of
// at most 1.2 for both.
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uOsStuff.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelSftpClient.h"
#include "uTransferPeers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>

namespace {

const qint64 CSize = 100 * 1024 * 1024;
const int CRuns = 3;

size_t ToFile(char *AData, size_t ASize, size_t ACount, void *AFile)
{
    return std::fwrite(AData, ASize, ACount, static_cast<FILE *>(AFile)) * ASize;
}

double CurlBaseline(const QByteArray &AUrl, const QString &ATarget)
{
    CURL *curl = curl_easy_init();
    FILE *file = std::fopen(QFile::encodeName(ATarget).constData(), "wb");
    curl_easy_setopt(curl, CURLOPT_URL, AUrl.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    QElapsedTimer t;
    t.start();
    curl_easy_perform(curl);
    std::fclose(file);
    const double seconds = t.nsecsElapsed() / 1e9;
    curl_easy_cleanup(curl);
    return seconds;
}

double LibsshBaseline(int APort, const QString &ATarget)
{
    ssh_session session = ssh_new();
    const bool no = false;
    ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(session, SSH_OPTIONS_HOST, "127.0.0.1");
    ssh_options_set(session, SSH_OPTIONS_PORT, &APort);
    ssh_options_set(session, SSH_OPTIONS_USER, "anna");
    double seconds = -1;
    if (ssh_connect(session) == SSH_OK &&
        ssh_userauth_password(session, nullptr, "secret") == SSH_AUTH_SUCCESS) {
        sftp_session sftp = sftp_new(session);
        sftp_init(sftp);
        QElapsedTimer t;
        t.start();
        sftp_file remote = sftp_open(sftp, "big.bin", O_RDONLY, 0);
        FILE *file = std::fopen(QFile::encodeName(ATarget).constData(), "wb");
        QByteArray block(KQelSftpBlockSize, Qt::Uninitialized);
        for (ssize_t n; (n = sftp_read(remote, block.data(), size_t(block.size()))) > 0;)
            std::fwrite(block.constData(), 1, size_t(n), file);
        std::fclose(file);
        sftp_close(remote);
        seconds = t.nsecsElapsed() / 1e9;
        sftp_free(sftp);
    }
    ssh_disconnect(session);
    ssh_free(session);
    return seconds;
}

double Line(TQelInterpreter &ARoot, const QString &ALine)
{
    QElapsedTimer t;
    t.start();
    ARoot.ExecuteCode(QStringList{ALine});
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv);
    QelRegisterLinkedLayers();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    folder.mkpath(QStringLiteral("served"));
    SetRootFolder(dir.path());
    const QString served = folder.filePath(QStringLiteral("served"));
    {
        QFile big(QDir(served).filePath(QStringLiteral("big.bin")));
        big.open(QIODevice::WriteOnly);
        const QByteArray block(1024 * 1024, 'b');
        for (qint64 i = 0; i < CSize / block.size(); ++i)
            big.write(block);
    }
    qeltest::MakeCertificate(dir.path());
    qeltest::RunProgram(QStringLiteral("ssh-keygen"),
                        {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                         QStringLiteral("-N"), QString(), QStringLiteral("-f"),
                         folder.filePath(QStringLiteral("client"))});
    qeltest::PythonPeer ftp(QStringLiteral(QEL_TEST_PEERS "/ftp_peer.py"),
                            {QStringLiteral("--dir"), served, QStringLiteral("--cert"),
                             folder.filePath(QStringLiteral("cert.pem")), QStringLiteral("--key"),
                             folder.filePath(QStringLiteral("key.pem"))});
    qeltest::PythonPeer sftp(QStringLiteral(QEL_TEST_PEERS "/sftp_peer.py"),
                             {QStringLiteral("--dir"), served, QStringLiteral("--client-key"),
                              folder.filePath(QStringLiteral("client.pub"))});
    if (ftp.Ports().size() != 2 || sftp.Ports().size() != 2) {
        std::fprintf(stderr, "the test peers did not start\n");
        return 1;
    }
    const QString ftpPort = QString::number(ftp.Ports()[0]);
    const QString sftpPort = QString::number(sftp.Ports()[0]);
    const QString target = folder.filePath(QStringLiteral("copy.bin"));
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), {});
    root->ExecuteCode({QStringLiteral("#ftp_connect host=127.0.0.1 prt=") + ftpPort +
                           QStringLiteral(" y=disable up=Y usr=anna pw=secret"),
                       QStringLiteral("#sftp_connect av=Y host=127.0.0.1 prt=") + sftpPort +
                           QStringLiteral(" usr=anna pw=secret")});
    const QByteArray url = "ftp://anna:secret@127.0.0.1:" + ftpPort.toLatin1() + "/big.bin";
    double ftpBase = 1e9, ftpLine = 1e9, sshBase = 1e9, sshLine = 1e9;
    // Every run writes a new file: the old one goes before the clock runs.
    for (int i = 0; i < CRuns; ++i) {
        QFile::remove(target);
        ftpBase = std::min(ftpBase, CurlBaseline(url, target));
        QFile::remove(target);
        ftpLine = std::min(ftpLine,
                           Line(*root, QStringLiteral("#ftp_download src=big.bin dst=") + target));
        QFile::remove(target);
        sshBase = std::min(sshBase, LibsshBaseline(sftp.Ports()[0], target));
        QFile::remove(target);
        sshLine = std::min(sshLine,
                           Line(*root, QStringLiteral("#sftp_download src=big.bin dst=") + target));
    }
    std::printf("curl_easy_perform 100 MB: %.3f s\n#ftp_download 100 MB:     %.3f s\nratio: %.2f\n",
                ftpBase, ftpLine, ftpLine / ftpBase);
    std::printf("sftp_read loop 100 MB:    %.3f s\n#sftp_download 100 MB:    %.3f s\nratio: %.2f\n",
                sshBase, sshLine, sshLine / sshBase);
    return 0;
}
