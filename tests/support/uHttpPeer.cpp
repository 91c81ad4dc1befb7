// This file contains the loopback HTTP(S) peer process (see uHttpPeer.h).
#include "uHttpPeer.h"

#include <QStringList>
#include <QUrl>
#include <curl/curl.h>

namespace qeltest {

namespace {

// libcurl may deliver a body in several pieces, so each is appended to the QByteArray passed by
// Get. Returning less than the full size would make libcurl abort the transfer.
size_t Collect(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    static_cast<QByteArray *>(AUser)->append(AData, qsizetype(ASize * ACount));
    return ASize * ACount;
}

} // namespace

HttpPeer::HttpPeer(bool AWithTls)
{
    const QStringList given =
        qEnvironmentVariable("QEL_TEST_HTTP_PEER").split(u' ', Qt::SkipEmptyParts);
    // Exactly three addresses, separated by blanks, select a peer that already runs; no process is
    // started and AWithTls plays no part. Any other number is ignored.
    if (given.size() == 3) {
        Plain = given[0];
        Second = given[1];
        Tls = given[2];
        return;
    }
    if (!AWithTls) {
        Start({});
        return;
    }
    const QString cert = FDir.filePath(QStringLiteral("cert.pem"));
    const QString key = FDir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // The peer is given the paths of both files, so openssl has to finish writing them before
    // Start.
    openssl.waitForFinished(20000);
    Start({QStringLiteral("--cert"), cert, QStringLiteral("--key"), key});
}

void HttpPeer::Start(const QStringList &AArguments)
{
    FProcess.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(QEL_HTTP_PEER)} + AArguments);
    FProcess.waitForReadyRead(10000);
    const QStringList ports = QString::fromLatin1(FProcess.readLine()).trimmed().split(u' ');
    // The first output line must have four words, with the ports in the last three: "x 8001 8002
    // 0" gives Plain on 8001, Second on 8002 and an empty Tls, as 0 means no TLS port. Otherwise
    // all three addresses stay empty.
    if (ports.size() == 4) {
        Plain = QStringLiteral("http://127.0.0.1:") + ports[1];
        Second = QStringLiteral("http://127.0.0.1:") + ports[2];
        if (ports[3] != QLatin1String("0"))
            Tls = QStringLiteral("https://127.0.0.1:") + ports[3];
    }
}

HttpPeer::~HttpPeer()
{
    // The closed input lets the peer end by itself; after 3 seconds it is killed. The second wait
    // lets the process end before FProcess is destroyed.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
}

int HttpPeer::Count(const QString &APathAndQuery) const
{
    bool ok = false;
    // The characters /?=& stay as they are and others are encoded: "/a?x=1 2" is asked as
    // "/count?/a?x=1%202". A failed request or a reply that is no number gives -1, distinct from a
    // true count of 0.
    const int count = Get(QStringLiteral("/count?") +
                          QString::fromLatin1(QUrl::toPercentEncoding(APathAndQuery, "/?=&")))
                          .toInt(&ok);
    return ok ? count : -1;
}

QByteArray HttpPeer::Get(const QString &APathAndQuery) const
{
    const QByteArray url = (Plain + APathAndQuery).toUtf8();
    QByteArray body;
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Only a failed transfer gives an empty result here. An HTTP error status such as 404 still
    // counts as CURLE_OK, so its body is returned like any other.
    return code == CURLE_OK ? body : QByteArray();
}

} // namespace qeltest
