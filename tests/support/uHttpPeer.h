// This file contains HttpPeer, the loopback HTTP(S) peer of the web tests
// (tests/support/http_peer.py) as a process the test starts and stops: a
// plain port, a second plain port (a redirect's target) and an HTTPS port
// with a certificate made by openssl for this run (unless left out).
//
// A peer already running is used instead when QEL_TEST_HTTP_PEER holds its
// three addresses, separated by blanks (the thread-sanitizer run starts one
// itself: a sanitized test process must not start processes).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qeltest {

class HttpPeer {
public:
    explicit HttpPeer(bool AWithTls = true);
    // Closes the peer's standard input, which ends it (killed after 3 s).
    ~HttpPeer();
    HttpPeer(const HttpPeer &) = delete;
    HttpPeer &operator=(const HttpPeer &) = delete;

    // "http://127.0.0.1:<port>" each; empty when the peer did not start.
    QString Plain, Second, Tls;
    // How often the peer was asked for APathAndQuery ("/xml/7?enc=x").
    int Count(const QString &APathAndQuery) const;
    // The body of a GET of APathAndQuery on the plain port ("/restlog");
    // empty when the request failed.
    QByteArray Get(const QString &APathAndQuery) const;

private:
    void Start(const QStringList &AArguments);
    QTemporaryDir FDir;
    QProcess FProcess;
};

} // namespace qeltest
