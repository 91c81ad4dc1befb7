// Benchmark of the console: 100,000 "#cout" lines with m=1000 run by a root
// interpreter on a console form, against the same texts appended to a bare
// QPlainTextEdit that removes its first line beyond 1000 lines.  Prints
// both times and their ratio; the goal is a ratio of at most 1.5 (the
// console repaints only every third of a second, so a line costs little
// more than the append itself).
#include "uBenchClock.h"
#include "uQelConsoleMemo.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdio>
#include <memory>

namespace {

constexpr int CLines = 100000;
constexpr int CMax = 1000;
constexpr int CRuns = 3;

QString Text(int ALine)
{
    return QStringLiteral("line %1 of the console output").arg(ALine);
}

class TAdmin : public IQelUserRights {
public:
    bool RightIsAdmin() const override { return true; }
    QStringList UserGroups() const override { return {}; }
};

double ConsoleSeconds()
{
    QWidget panel;
    panel.resize(1000, 700);
    panel.show();
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [&](TQelInterpreter &ARoot) {
        ARoot.SetParentPanel(&panel);
    });
    root->ExecuteCode({QStringLiteral("#frm y=console ncd=Y")});
    QStringList code;
    code.reserve(CLines);
    for (int i = 0; i < CLines; ++i)
        code << QStringLiteral("#cout cn=\"") + Text(i) + QStringLiteral("\" wts=Y m=1000");
    const double start = ThreadSeconds();
    root->ExecuteCode(code);
    const double seconds = ThreadSeconds() - start;
    const auto &frm = static_cast<TQelFrmModule &>(*root->GetModule(QStringLiteral("frm")));
    if (!frm.ConsoleMemo() || frm.ConsoleMemo()->LineCount() != CMax)
        std::fprintf(stderr, "the console does not hold %d lines\n", CMax);
    return seconds;
}

double BareSeconds()
{
    QPlainTextEdit memo;
    memo.resize(1000, 700);
    memo.setReadOnly(true);
    memo.show();
    const double start = ThreadSeconds();
    for (int i = 0; i < CLines; ++i) {
        memo.appendPlainText(Text(i));
        while (memo.document()->blockCount() > CMax) {
            QTextCursor cursor(memo.document()->firstBlock());
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
    return ThreadSeconds() - start;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    TAdmin admin;
    TQelServiceRegistration<IQelUserRights> rights(QelUserRightsSlot, admin);
    double console = 1e9, bare = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, BareSeconds());
        console = std::min(console, ConsoleSeconds());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("100000 console lines, m=1000 (processor time): bare memo %.3f s   \"#cout\" "
                "%.3f s   ratio %.2f\n",
                bare, console, console / bare);
    return 0;
}
