// This file contains the loopback peers of the mail and transfer tests: a
// Python peer (tests/support/*_peer.py) run with Debian's /usr/bin/python3,
// its ports read from its first line "PORTS a b ...", stopped when the
// object goes (standard input closed, then killed) whatever the test did.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace qeltest {

class PythonPeer {
public:
    PythonPeer(const QString &AScript, const QStringList &AArgs);
    ~PythonPeer();
    PythonPeer(const PythonPeer &) = delete;
    PythonPeer &operator=(const PythonPeer &) = delete;

    // The ports the peer printed; empty when it did not start.
    const std::vector<int> &Ports() const { return FPorts; }
    // Its standard error so far (for failure messages).
    QString Errors();

private:
    QProcess FProcess;
    std::vector<int> FPorts;
};

// A self-signed certificate for 127.0.0.1 and its key, made in AFolder as
// cert.pem and key.pem; false when openssl failed.
bool MakeCertificate(const QString &AFolder);

// A loopback port nobody listens on (bound, read and closed again).
int FreeLoopbackPort();
// True when something accepts connections on the loopback port.
bool LoopbackListening(int APort);

// Runs a program with arguments; its standard output, "" when it failed.
QString RunProgram(const QString &AProgram, const QStringList &AArgs);

} // namespace qeltest
