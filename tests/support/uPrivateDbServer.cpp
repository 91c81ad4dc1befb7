// This file contains the test's own database servers (see uPrivateDbServer.h).
#include "uPrivateDbServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace qeltest {

namespace {

// The newest installed PostgreSQL's program folder; empty without one.
QString postgresBin()
{
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString &A, const QString &B) { return A.toInt() < B.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/postgres")))
            return bin;
    }
    return QString();
}

QString firstExisting(const QStringList &APaths)
{
    for (const QString &path : APaths)
        if (QFile::exists(path))
            return path;
    return QString();
}

// A port of 127.0.0.1 that no one listens on now (the kernel's choice).
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The user a server runs as when the tests run as root; nullptr otherwise.
const passwd *serverUser(Backend ABackend)
{
    if (::geteuid() != 0)
        return nullptr;
    return ::getpwnam(ABackend == Backend::Postgres ? "postgres" : "mysql");
}

// Makes AProcess lead a process group of its own, as AUser (when given), so
// that the server and every process it starts (PostgreSQL's backends) end
// by one signal to the group.
void runAs(QProcess &AProcess, const passwd *AUser)
{
    const bool switchUser = AUser != nullptr;
    const uid_t uid = switchUser ? AUser->pw_uid : 0;
    const gid_t gid = switchUser ? AUser->pw_gid : 0;
    AProcess.setChildProcessModifier([switchUser, uid, gid] {
        if (::setsid() < 0)
            ::_exit(127);
        if (switchUser && (::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(127);
    });
}

// The processes that run (ended ones that no one has reaped yet do not
// count: they serve no connection) in the group ALeader leads or as its
// children.  PostgreSQL's backends are children in groups of their own.
QList<pid_t> serverProcesses(pid_t ALeader)
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid pgrp ...: the name may hold blanks, so the
        // fields are read after its closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[0] != "Z" &&
            (fields[1].toInt() == ALeader || fields[2].toInt() == ALeader))
            found << pid;
    }
    return found;
}

// True while one of APids runs.
bool anyRuns(const QList<pid_t> &APids)
{
    for (const pid_t pid : APids) {
        QFile stat(QStringLiteral("/proc/") + QString::number(pid) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        if (text.mid(text.lastIndexOf(')') + 2, 1) != "Z")
            return true;
    }
    return false;
}

bool runToEnd(const QString &AProgram, const QStringList &AArgs, const passwd *AUser, QString &AWhy)
{
    QProcess process;
    runAs(process, AUser);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArgs);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        AWhy = AProgram + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

} // namespace

PrivateDbServer::PrivateDbServer(Backend ABackend) : FBackend(ABackend) {}

std::unique_ptr<PrivateDbServer> PrivateDbServer::start(Backend ABackend, QString &AWhy)
{
    std::unique_ptr<PrivateDbServer> server(new PrivateDbServer(ABackend));
    if (!server->prepare(AWhy) || !server->launch(AWhy))
        return nullptr;
    return server;
}

PrivateDbServer::~PrivateDbServer()
{
    kill();
}

bool PrivateDbServer::prepare(QString &AWhy)
{
    if (!FDir.isValid()) {
        AWhy = QStringLiteral("no temporary folder");
        return false;
    }
    const passwd *user = serverUser(FBackend);
    if (user &&
        ::chown(QFile::encodeName(FDir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
        AWhy = QStringLiteral("cannot hand the data folder to the server's user");
        return false;
    }
    FData = FDir.filePath(QStringLiteral("data"));
    FAdmin.host = QStringLiteral("127.0.0.1");
    FAdmin.port = freePort();
    FAdmin.user = QStringLiteral("qeltest");
    FAdmin.password = QStringLiteral("any");
    if (FBackend == Backend::Postgres) {
        FAdmin.qtDriver = QStringLiteral("QPSQL");
        FAdmin.database = QStringLiteral("postgres");
        const QString bin = postgresBin();
        if (bin.isEmpty()) {
            AWhy = QStringLiteral("PostgreSQL is not installed");
            return false;
        }
        return runToEnd(bin + QStringLiteral("/initdb"),
                        {QStringLiteral("-D"), FData, QStringLiteral("-A"), QStringLiteral("trust"),
                         QStringLiteral("-U"), FAdmin.user, QStringLiteral("-E"),
                         QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
                        user, AWhy);
    }
    FAdmin.qtDriver = QStringLiteral("QMYSQL");
    FAdmin.database = QStringLiteral("mysql");
    const QString install = firstExisting({QStringLiteral("/usr/bin/mariadb-install-db"),
                                           QStringLiteral("/usr/bin/mysql_install_db")});
    if (install.isEmpty()) {
        AWhy = QStringLiteral("MariaDB is not installed");
        return false;
    }
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + FData,
                     QStringLiteral("--auth-root-authentication-method=normal"),
                     QStringLiteral("--skip-test-db")};
    if (user)
        args << QStringLiteral("--user=mysql");
    return runToEnd(install, args, nullptr, AWhy);
}

bool PrivateDbServer::launch(QString &AWhy)
{
    const passwd *user = serverUser(FBackend);
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->setStandardOutputFile(FDir.filePath(QStringLiteral("server.log")), QIODevice::Append);
    const QString port = QString::number(FAdmin.port);
    // MariaDB takes its user from --user=mysql itself.
    runAs(*FProcess, FBackend == Backend::Postgres ? user : nullptr);
    if (FBackend == Backend::Postgres) {
        FProcess->start(postgresBin() + QStringLiteral("/postgres"),
                        {QStringLiteral("-D"), FData, QStringLiteral("-p"), port,
                         QStringLiteral("-h"), FAdmin.host, QStringLiteral("-k"), FDir.path(),
                         QStringLiteral("-c"), QStringLiteral("fsync=off")});
    } else {
        QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + FData,
                         QStringLiteral("--socket=") + FDir.filePath(QStringLiteral("sock")),
                         QStringLiteral("--pid-file=") + FDir.filePath(QStringLiteral("pid")),
                         QStringLiteral("--port=") + port,
                         QStringLiteral("--bind-address=") + FAdmin.host,
                         QStringLiteral("--skip-grant-tables"),
                         // A commit reaches the system's files: it outlives
                         // the killed server (not a crash of the machine).
                         QStringLiteral("--innodb-flush-log-at-trx-commit=2")};
        if (user)
            args << QStringLiteral("--user=mysql");
        FProcess->start(firstExisting({QStringLiteral("/usr/sbin/mariadbd"),
                                       QStringLiteral("/usr/sbin/mysqld")}),
                        args);
    }
    if (!FProcess->waitForStarted(10000)) {
        AWhy = QStringLiteral("the server did not start: ") + FProcess->errorString();
        return false;
    }
    const QDeadlineTimer deadline(30000);
    while (!serverAnswers(FAdmin)) {
        if (deadline.hasExpired() || FProcess->state() == QProcess::NotRunning) {
            QFile log(FDir.filePath(QStringLiteral("server.log")));
            log.open(QIODevice::ReadOnly);
            AWhy = QStringLiteral("the server does not answer: ") +
                   QString::fromLocal8Bit(log.readAll().right(2000));
            kill();
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

void PrivateDbServer::kill()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    // The whole group and every child: PostgreSQL's backends would
    // otherwise serve their connections until they notice that the server
    // is gone.
    // PostgreSQL's backends are children in groups of their own: they are
    // killed with it, before they are no longer its children, and the next
    // server waits until none of them holds the shared memory any more.
    const pid_t group = pid_t(FProcess->processId());
    const QList<pid_t> processes = serverProcesses(group);
    ::kill(-group, SIGKILL);
    for (const pid_t pid : processes)
        ::kill(pid, SIGKILL);
    FProcess->waitForFinished(30000);
    const QDeadlineTimer deadline(30000);
    while ((anyRuns(processes) || !serverProcesses(group).isEmpty()) && !deadline.hasExpired())
        QThread::msleep(20);
}

void PrivateDbServer::restart()
{
    kill();
    const QDeadlineTimer deadline(30000);
    QString why;
    while (!launch(why)) {
        if (deadline.hasExpired())
            throw std::runtime_error(why.toStdString());
        QThread::msleep(200);
    }
}

ServerEnvironment::ServerEnvironment(Backend ABackend, const ServerDb &ADb)
    : FPrefix(ABackend == Backend::Postgres ? "QEL_TEST_PG_" : "QEL_TEST_MY_")
{
    const QList<QPair<QByteArray, QString>> values{{"HOST", ADb.host},
                                                   {"PORT", QString::number(ADb.port)},
                                                   {"USER", ADb.user},
                                                   {"PASSWORD", ADb.password},
                                                   {"DB", ADb.database}};
    for (const auto &[key, value] : values) {
        const QByteArray name = FPrefix + key;
        FWasSet << qEnvironmentVariableIsSet(name.constData());
        FSaved << qMakePair(name, qgetenv(name.constData()));
        qputenv(name.constData(), value.toUtf8());
    }
}

ServerEnvironment::~ServerEnvironment()
{
    for (int i = 0; i < FSaved.size(); ++i) {
        if (FWasSet.at(i))
            qputenv(FSaved.at(i).first.constData(), FSaved.at(i).second);
        else
            qunsetenv(FSaved.at(i).first.constData());
    }
}

} // namespace qeltest
