// This file contains the start-up probe: a Qt generic plugin that the
// start-up benchmark loads into the program it starts (QT_PLUGIN_PATH and
// QT_QPA_GENERIC_PLUGINS=qelstartupprobe), the same way into the bare dialog
// and into the client, so both are measured alike.
//
// QEL_PROBE=paint: when the window "Login" is exposed and its expose has been
// painted and flushed, prints "painted <monotonic ns> <VmRSS kB> <RssAnon kB>
// <RssFile kB> <processor ns>" and ends the process.
// QEL_PROBE=login: when the "Login" window is painted, types QEL_PROBE_USER
// and QEL_PROBE_PASSWORD into its two edits and clicks "Ok"; when a page
// "Neuer Tab" exists and the event loop has been idle a while, prints
// "ready" and the same figures and ends the process.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long long MonotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long ProcessorNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A figure of /proc/self/status in kB ("VmRSS:", "RssAnon:", ...).
long long StatusKb(const QByteArray &AStatus, const char *AKey)
{
    for (const QByteArray &line : AStatus.split('\n'))
        if (line.startsWith(AKey))
            return line.mid(int(qstrlen(AKey))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

[[noreturn]] void Finish(const char *AWhat)
{
    const long long now = MonotonicNs();
    const long long processor = ProcessorNs();
    QFile f(QStringLiteral("/proc/self/status"));
    const QByteArray status = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    std::printf("%s %lld %lld %lld %lld %lld\n", AWhat, now, StatusKb(status, "VmRSS:"),
                StatusKb(status, "RssAnon:"), StatusKb(status, "RssFile:"), processor);
    std::fflush(stdout);
    _exit(0);
}

bool HasNewTab()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *bar = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i) == QStringLiteral("Neuer Tab"))
                    return true;
    return false;
}

void LogIn(QWidget *ADialog)
{
    const QList<QLineEdit *> edits = ADialog->findChildren<QLineEdit *>();
    if (edits.size() >= 2) {
        edits[0]->setText(qEnvironmentVariable("QEL_PROBE_USER"));
        edits[1]->setText(qEnvironmentVariable("QEL_PROBE_PASSWORD"));
    }
    for (QAbstractButton *b : ADialog->findChildren<QAbstractButton *>())
        if (b->text() == QStringLiteral("Ok")) {
            b->click();
            return;
        }
}

class TStartupProbe : public QObject {
public:
    TStartupProbe() : FLogin(qEnvironmentVariable("QEL_PROBE") == QStringLiteral("login"))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Expose && !FExposed) {
            auto *window = qobject_cast<QWindow *>(AObject);
            if (window && window->isExposed() && window->title() == QStringLiteral("Login")) {
                FExposed = true;
                // Runs after the expose has been painted and flushed.
                QTimer::singleShot(0, this, [this, window] { Exposed(window); });
            }
        }
        return false;
    }

private:
    void Exposed(QWindow *AWindow)
    {
        if (!FLogin)
            Finish("painted");
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == AWindow) {
                QTimer::singleShot(0, w, [w] { LogIn(w); });
                break;
            }
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this] {
            if (!HasNewTab())
                return;
            if (++FReadyTicks >= 10) // idle for a second after the start-up
                Finish("ready");
        });
        poll->start(100);
    }

    bool FLogin;
    bool FExposed = false;
    int FReadyTicks = 0;
};

} // namespace

class TStartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "uStartupProbe.json")
public:
    QObject *create(const QString &, const QString &) override { return new TStartupProbe; }
};

#include "uStartupProbe.moc"
