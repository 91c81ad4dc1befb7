// This file contains the start of the loopback HTTP peer of the web tests
// (tests/support/http_peer.py, plain ports only) for the request
// benchmarks, which pass its path as QEL_HTTP_PEER.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts the peer in AProcess; its plain address ("http://127.0.0.1:<port>"),
// empty when it did not start.  Closing the process's input ends it.
inline QString StartBenchHttpPeer(QProcess &AProcess)
{
    AProcess.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QEL_HTTP_PEER)});
    AProcess.waitForReadyRead(10000);
    const QStringList ports = QString::fromLatin1(AProcess.readLine()).trimmed().split(u' ');
    return ports.size() == 4 ? QStringLiteral("http://127.0.0.1:") + ports[1] : QString();
}
