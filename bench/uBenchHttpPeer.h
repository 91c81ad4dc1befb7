// This file contains what the request benchmarks share: the start of the
// loopback HTTP peer of the web tests (tests/support/http_peer.py, plain
// ports only; the benchmark passes its path as QEL_HTTP_PEER) and the bare
// libcurl loop they are measured against.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <curl/curl.h>

// Starts the peer in AProcess; its plain address ("http://127.0.0.1:<port>"),
// empty when it did not start.  Closing the process's input ends it.
// Says so on standard error when it did not start.
inline QString StartBenchHttpPeer(QProcess &AProcess)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    AProcess.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QEL_HTTP_PEER)});
    AProcess.waitForReadyRead(10000);
    const QStringList ports = QString::fromLatin1(AProcess.readLine()).trimmed().split(u' ');
    if (ports.size() != 4) {
        std::fprintf(stderr, "the test peer did not start\n");
        return QString();
    }
    return QStringLiteral("http://127.0.0.1:") + ports[1];
}

inline size_t BenchDiscard(char *, size_t ASize, size_t ACount, void *)
{
    return ASize * ACount;
}

// The seconds of one curl_easy_perform per address, on one reused handle.
inline double BenchCurlLoop(const QList<QByteArray> &AUrls)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BenchDiscard);
    QElapsedTimer t;
    t.start();
    for (const QByteArray &url : AUrls) {
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_perform(curl);
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    curl_easy_cleanup(curl);
    return seconds;
}
