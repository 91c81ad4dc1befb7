// Benchmarks of the file search and of two functions of the "var" module,
// each against the bare Qt work it stands on. Prints the times and ratios:
//
// 1. "#file_search all=Y" in a folder of 20,000 files of which half match,
//    against QDir::entryInfoList with the same mask and the same lines;
//    goal: a ratio of at most 1.5.
// 2. 100,000 calls of "$REGEX" with one pattern, and "$HASH(..., sha256)" of
//    a 1 MB text, against the same calls answered with "" by a module whose
//    name sorts before "var" (the interpreter's parsing alone) plus the bare
//    Qt call (a precompiled pattern; QCryptographicHash); goal: at most 1.3.
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterCustomModule.h"
#include "uQelInterpreterModuleList.h"
#include "uQelVarModule.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int CRuns = 5;
const int CFiles = 20000;
const int CRegexCalls = 100000;

double BestSeconds(const std::function<void()> &AWork)
{
    double best = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        AWork();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

void Print(const char *ALabel, double ABase, double AOwn)
{
    std::printf("%-14s bare %9.4f s   own %9.4f s   ratio %.2f\n", ALabel, ABase, AOwn,
                AOwn / ABase);
}

// Answers "$REGEX" and "$HASH" with "": only the interpreter's parsing runs.
class TParseOnlyModule : public TQelInterpreterCustomModule {
public:
    TParseOnlyModule()
    {
        static const auto empty = [](TParseOnlyModule &, const QString &, const QStringList &) {
            return QString();
        };
        static const TQelFunctionRow<TParseOnlyModule> rows[] = {
            {"$REGEX", qffNone, "$REGEX()", empty},
            {"$HASH", qffNone, "$HASH()", empty},
        };
        RegisterFunctions(rows);
    }
};

std::unique_ptr<TQelInterpreter> NewRoot(bool AParseOnly)
{
    return QelNewRootInterpreter(
        itClient, QStringLiteral("bench"), [AParseOnly](TQelInterpreter &ARoot) {
            if (AParseOnly)
                ARoot.RegisterModule(QStringLiteral("aaa"), std::make_unique<TParseOnlyModule>());
        });
}

void FileSearch()
{
    QTemporaryDir dir;
    for (int i = 0; i < CFiles; ++i) {
        QFile file(dir.filePath(
            QStringLiteral("f%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 2 ? "txt" : "dat")));
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    auto root = NewRoot(false);
    const QString line = QStringLiteral("#file_search n=1 fn=%1/*.txt all=Y").arg(dir.path());
    TQelVarModule &var = *dynamic_cast<TQelVarModule *>(root->GetModule(QStringLiteral("var")));
    const double own = BestSeconds([&] { root->ExecuteCode({line}); });
    const int ownLines = var.TextList(1).Count();
    QStringList lines;
    const double bare = BestSeconds([&] {
        lines.clear();
        const QFileInfoList infos =
            QDir(dir.path())
                .entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden | QDir::System,
                               QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &info : infos)
            lines << info.fileName() + u';' +
                         info.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                         u';' + QString::number(info.size()) + u';' +
                         QString::number(info.isWritable() ? 32 : 33);
    });
    std::printf("file_search    %d lines (bare %lld)\n", ownLines, qlonglong(lines.size()));
    Print("file_search", bare, own);
}

void Regex()
{
    const QString text = QStringLiteral("$REGEX(Rechnung 2024-03-15 Nr. 4711,[0-9]{4}-[0-9]{2})");
    auto own = NewRoot(false);
    auto parse = NewRoot(true);
    const double ownSeconds = BestSeconds([&] {
        for (int i = 0; i < CRegexCalls; ++i)
            own->ReplaceFunctions(text);
    });
    const double parseSeconds = BestSeconds([&] {
        for (int i = 0; i < CRegexCalls; ++i)
            parse->ReplaceFunctions(text);
    });
    const QRegularExpression re(QStringLiteral("[0-9]{4}-[0-9]{2}"));
    const QString subject = QStringLiteral("Rechnung 2024-03-15 Nr. 4711");
    int hits = 0;
    const double qtSeconds = BestSeconds([&] {
        for (int i = 0; i < CRegexCalls; ++i)
            hits += re.match(subject).hasMatch();
    });
    std::printf("$REGEX         parsing %.4f s + Qt %.4f s (%d hits)\n", parseSeconds, qtSeconds,
                hits);
    Print("$REGEX", parseSeconds + qtSeconds, ownSeconds);
}

void Hash()
{
    QString big(1024 * 1024, u'a');
    for (int i = 0; i < big.size(); i += 97)
        big[i] = u'ä';
    const QString text = QStringLiteral("$HASH(") + big + QStringLiteral(",sha256)");
    auto own = NewRoot(false);
    auto parse = NewRoot(true);
    const double ownSeconds = BestSeconds([&] { own->ReplaceFunctions(text); });
    const double parseSeconds = BestSeconds([&] { parse->ReplaceFunctions(text); });
    const double qtSeconds = BestSeconds(
        [&] { QCryptographicHash::hash(big.toUtf8(), QCryptographicHash::Sha256).toHex(); });
    std::printf("$HASH          parsing %.4f s + Qt %.4f s\n", parseSeconds, qtSeconds);
    Print("$HASH 1 MB", parseSeconds + qtSeconds, ownSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv); // the root's command timer needs one
    QelRegisterLinkedLayers();
    FileSearch();
    Regex();
    Hash();
    return 0;
}
