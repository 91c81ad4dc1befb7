// This file contains PrivateDbServer: a PostgreSQL or MariaDB server of one
// test's own, for a test that kills and restarts its server (the shared
// test servers are never touched).  Its data folder lies in a temporary
// folder, it listens on a port of its own on 127.0.0.1, and it is a child of
// the test program that leads a process group of its own, so the test
// kills it (with every process it started) by one signal and reaps it.
//
//     auto server = qeltest::PrivateDbServer::start(Backend::Postgres, why);
//     const qeltest::ServerEnvironment env(Backend::Postgres, server->admin());
//     ... connect, work ...
//     server->kill();     SIGKILL, then waits for the end
//     server->restart();  the same folder and port
//
// The object kills the server when it goes, whatever happened.  As root the
// servers run as the users "postgres" and "mysql" (PostgreSQL refuses
// root), which then own the data folder.  PostgreSQL trusts every local
// login of the super user "qeltest"; MariaDB skips its grant tables, so any
// user and password get in.
#pragma once

#include "uTestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace qeltest {

class PrivateDbServer {
public:
    // A new server, up and answering; nullptr with AWhy set when its
    // programs are not installed or it does not start.
    static std::unique_ptr<PrivateDbServer> start(Backend ABackend, QString &AWhy);
    ~PrivateDbServer();
    PrivateDbServer(const PrivateDbServer &) = delete;
    PrivateDbServer &operator=(const PrivateDbServer &) = delete;

    // The super user's connection to the server's base database.
    const ServerDb &admin() const { return FAdmin; }
    // Ends the server with SIGKILL and waits until it is gone.
    void kill();
    // Starts the server again on its folder and port; raises
    // std::runtime_error when it does not answer within 30 s.
    void restart();

private:
    explicit PrivateDbServer(Backend ABackend);
    bool prepare(QString &AWhy);
    bool launch(QString &AWhy);

    Backend FBackend;
    QTemporaryDir FDir;
    QString FData; // the data folder
    ServerDb FAdmin;
    std::unique_ptr<QProcess> FProcess;
};

// While it lives, the test servers' variables of ABackend (QEL_TEST_PG_* or
// QEL_TEST_MY_*) name ADb, so that ScratchServerDb and the fixtures on top
// of it work on that server; the old values come back afterwards.
class ServerEnvironment {
public:
    ServerEnvironment(Backend ABackend, const ServerDb &ADb);
    ~ServerEnvironment();
    ServerEnvironment(const ServerEnvironment &) = delete;
    ServerEnvironment &operator=(const ServerEnvironment &) = delete;

private:
    QByteArray FPrefix;
    QList<QPair<QByteArray, QByteArray>> FSaved; // name, value ("" unset)
    QList<bool> FWasSet;
};

} // namespace qeltest
