// This file contains Slapd, a throw-away OpenLDAP server on loopback for
// the directory tests and benchmarks: Debian's slapd with a configuration
// and mdb database in a temporary folder, the suffix dc=example,dc=test
// with ou=people, a test schema with the octet-string attribute testGuid
// (auxiliary class testGuidHolder), a certificate made by openssl for this
// run (StartTLS), seeded with ldapadd.  The server is stopped when the
// object goes, whatever happened.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qmtest {

class Slapd {
public:
    Slapd();
    ~Slapd();
    Slapd(const Slapd &) = delete;
    Slapd &operator=(const Slapd &) = delete;

    // Empty when the server did not start (Error says why).
    QString Uri; // "ldap://127.0.0.1:<port>"
    QString Error;
    QString CaFile; // the server's certificate
    static constexpr const char *Base = "ou=people,dc=example,dc=test";
    static constexpr const char *Admin = "cn=admin,dc=example,dc=test";
    static constexpr const char *AdminPassword = "geheim";
    // Adds the entries of LDIF text with ldapadd; false (and Error) on failure.
    bool Add(const QString &ALdif);
    // An LDIF text of ACount persons cn=p<i> below the base.
    static QString People(int ACount, int AFirst = 0);
    // Stops the server process (SIGSTOP): it keeps its port, connections
    // are still accepted by the system, and nothing is answered; Resume
    // lets it go on (also done when the object goes).
    void Pause();
    void Resume();

private:
    bool Run(const QString &AProgram, const QStringList &AArguments, const QByteArray &AInput);
    QTemporaryDir FDir;
    QProcess FServer;
};

} // namespace qmtest
