// Speed of the variables module's text, distance, number and date functions.
// Each operation is measured three ways:
//   call      the call text through ReplaceFunctions of a root with the
//             "var" module
//   dispatch  the same call text answered with "" by a module whose name
//             sorts just before "var" ("u_dispatch", after the other
//             modules), so it is asked after the same modules: parsing and
//             dispatch only
//   bare      the plain Qt/std code of the operation on the parameters
//             already split (for the distance the full-matrix DP)
// and the table after the runs shows call ÷ (dispatch + bare); the goal is at
// most 1.3 for each operation.  A quadratic "$PAD" or "$STREP" misses it by
// far.
#include "uBenchReporter.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

struct TBenchOp {
    QString Name;
    QString Call;               // the call text as a script writes it
    int Repeats;                // calls per iteration
    std::function<void()> Bare; // one iteration of the plain code
};

// Answers every function the benchmark calls with "".
class TDispatchModule : public TQelInterpreterCustomModule {
public:
    TDispatchModule()
    {
        static const auto empty = [](TDispatchModule &, const QString &, const QStringList &) {
            return QString();
        };
        static const TQelFunctionRow<TDispatchModule> rows[] = {
            {"$PAD", qffNone, "$PAD()", empty},
            {"$STREP", qffNone, "$STREP()", empty},
            {"$ONLYCHAR", qffNone, "$ONLYCHAR()", empty},
            {"$NOCRLF", qffNone, "$NOCRLF()", empty},
            {"$CCALC", qffNone, "$CCALC()", empty},
            {"$DFMT", qffNone, "$DFMT()", empty},
            {"$INCSEC", qffNone, "$INCSEC()", empty},
            {"$UPP", qffNone, "$UPP()", empty},
            {"$LEVENSHTEIN", qffNone, "$LEVENSHTEIN()", empty},
        };
        RegisterFunctions(rows);
    }
};

QString Repeat(const QString &AText, qsizetype ALength)
{
    return AText.repeated(ALength / AText.size() + 1).left(ALength);
}

QString RandomLetters(std::mt19937 &AGen, int ALength)
{
    std::uniform_int_distribution<int> pick(0, 25);
    QString text;
    for (int i = 0; i < ALength; ++i)
        text += QChar(u'a' + pick(AGen));
    return text;
}

int FullMatrixDistance(const QString &A, const QString &B)
{
    std::vector<std::vector<int>> d(A.size() + 1, std::vector<int>(B.size() + 1));
    for (qsizetype i = 0; i <= A.size(); ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= B.size(); ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= A.size(); ++i)
        for (qsizetype j = 1; j <= B.size(); ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (A.at(i - 1) == B.at(j - 1) ? 0 : 1)});
    return d[A.size()][B.size()];
}

QString TrimRight(QStringView ALine)
{
    qsizetype end = ALine.size();
    while (end > 0 && ALine.at(end - 1).unicode() <= u' ')
        --end;
    return ALine.left(end).toString();
}

std::vector<TBenchOp> Operations()
{
    static const QString strepText = Repeat(QStringLiteral("abcde"), 10000);
    static const QString umlautText = Repeat(QStringLiteral("Müller-Lüdenscheid 2 Straße "), 10000);
    static const QString lines = QStringLiteral("a line of text   \r\n").repeated(1000);
    std::mt19937 gen(2000);
    static const QString distanceA = RandomLetters(gen, 2000);
    static const QString distanceB = RandomLetters(gen, 2000);
    return {
        {"PAD", "$PAD(x,10000,L,ab)", 1,
         [] {
             const QString fill = QStringLiteral("ab");
             benchmark::DoNotOptimize(fill.left(1) + fill.repeated(4999) + u'x');
         }},
        {"STREP", "$STREP(" + strepText + ",a,b,a)", 1,
         [] {
             QString text = strepText;
             benchmark::DoNotOptimize(text.replace(u'a', u'b'));
         }},
        {"ONLYCHAR", "$ONLYCHAR(" + umlautText + ",umlupp)", 1,
         [] {
             QString out;
             out.reserve(umlautText.size() + 1000);
             for (const QChar c : umlautText) {
                 switch (c.unicode()) {
                 case u'ü':
                     out += u"UE";
                     break;
                 case u'ß':
                     out += u"SS";
                     break;
                 default:
                     if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                         out += c.toUpper();
                 }
             }
             benchmark::DoNotOptimize(out);
         }},
        {"NOCRLF", "$NOCRLF(" + lines + ",;)", 1,
         [] {
             QString out;
             const QList<QStringView> parts = QStringView(lines).split(u"\r\n");
             for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                 out += TrimRight(parts.at(i));
                 out += u';';
             }
             benchmark::DoNotOptimize(out);
         }},
        {"CCALC", "$CCALC(*,1234.56,19.5)", 1,
         [] {
             const qint64 a = StrToCurr(QStringLiteral("1234,56")).Raw;
             const qint64 b = StrToCurr(QStringLiteral("19,5")).Raw;
             const __int128 product = __int128(a) * b / TQelCurrency::Scale;
             benchmark::DoNotOptimize(
                 FormatCurr(QStringLiteral("0.00"), TQelCurrency::FromRaw(qint64(product))));
         }},
        {"DFMT", "$DFMT(05.03.2024 14:07,dd.mm.yyyy hh:nn)", 1,
         [] {
             const TDateTime value = StrToDateTimeDef(QStringLiteral("05.03.2024 14:07"), 0);
             benchmark::DoNotOptimize(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), value));
         }},
        {"INCSEC", "$INCSEC(31.12.2023 23:59:59,3600)", 1,
         [] {
             const TDateTime value = StrToDateTimeDef(QStringLiteral("31.12.2023 23:59:59"), 0);
             benchmark::DoNotOptimize(
                 FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), value + 3600 / 86400.0));
         }},
        {"UPP", "$UPP(Straße)", 100000,
         [] {
             const QString text = QStringLiteral("Straße");
             for (int i = 0; i < 100000; ++i)
                 benchmark::DoNotOptimize(text.toUpper());
         }},
        {"LEVENSHTEIN", "$LEVENSHTEIN(" + distanceA + "," + distanceB + ")", 1,
         [] { benchmark::DoNotOptimize(FullMatrixDistance(distanceA, distanceB)); }},
    };
}

void RunCalls(benchmark::State &AState, TQelInterpreter &ARoot, const TBenchOp &AOp)
{
    for (auto _ : AState)
        for (int i = 0; i < AOp.Repeats; ++i)
            benchmark::DoNotOptimize(ARoot.ReplaceFunctions(AOp.Call));
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication app(argc, argv);
    QelRegisterLinkedLayers();
    benchmark::Initialize(&argc, argv);

    const std::vector<TBenchOp> ops = Operations();
    const std::unique_ptr<TQelInterpreter> callRoot =
        QelNewRootInterpreter(itClient, QStringLiteral("I1"));
    const std::unique_ptr<TQelInterpreter> dispatchRoot =
        QelNewRootInterpreter(itClient, QStringLiteral("I2"));
    dispatchRoot->RegisterModule(QStringLiteral("u_dispatch"), std::make_unique<TDispatchModule>());

    for (const TBenchOp &op : ops) {
        const std::string name = op.Name.toStdString();
        benchmark::RegisterBenchmark((name + "/call").c_str(), [&callRoot,
                                                                &op](benchmark::State &s) {
            RunCalls(s, *callRoot, op);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/dispatch").c_str(), [&dispatchRoot,
                                                                    &op](benchmark::State &s) {
            RunCalls(s, *dispatchRoot, op);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/bare").c_str(), [&op](benchmark::State &s) {
            for (auto _ : s)
                op.Bare();
        })->Unit(benchmark::kMicrosecond);
    }
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-12s %12s %12s %12s %8s %s\n", "operation", "call", "dispatch", "bare", "ratio",
                "(goal <= 1.3)");
    bool allMet = true;
    for (const TBenchOp &op : ops) {
        const std::string name = op.Name.toStdString();
        if (!reporter.Times.count(name + "/call"))
            continue; // filtered out
        const double a = reporter.Times[name + "/call"];
        const double b = reporter.Times[name + "/dispatch"];
        const double c = reporter.Times[name + "/bare"];
        const double ratio = a / (b + c);
        allMet = allMet && ratio <= 1.3;
        std::printf("%-12s %12.2f %12.2f %12.2f %8.2f %s\n", name.c_str(), a, b, c, ratio,
                    ratio <= 1.3 ? "ok" : "MISSED");
    }
    std::printf("(times per iteration in microseconds)\n");
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
