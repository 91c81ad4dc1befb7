// Speed of the interpreter's line loop, $-function replacement and condition
// evaluation: lines per second for a 10,000-line code of conditional blocks,
// comments and core $-functions, and statements per second for conditions.
#include "uQelHeap.h"
#include "uRegisterLayers.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Takes "#nop" and reads its parameters with replacement, as modules do.
class TBenchModule : public TQelInterpreterCustomModule {
public:
    TBenchModule()
    {
        // The table is static, so it is built once and shared by all instances; the handler
        // captures nothing and gets its module as an argument.
        static const TQelWordRow<TBenchModule> words[] = {
            {"#nop", wkExact, "#nop c=TEXT n=NUMBER",
             [](TBenchModule &AModule, int) {
                 // Both results go through DoNotOptimize, so the compiler cannot drop the
                 // parameter reads that the benchmark is meant to include.
                 benchmark::DoNotOptimize(
                     AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
                 benchmark::DoNotOptimize(AModule.FindParamInteger(QStringLiteral("n"), 0));
             }},
        };
        RegisterWords(words);
    }
};

QStringList BenchCode()
{
    const QStringList LBlock = {
        QStringLiteral("-- a block of the benchmark"),
        QStringLiteral("~ $VAL(0)==5"),
        QStringLiteral("#nop c=\"value $VAL(0) of $INTER()\" n=3"),
        QStringLiteral("~ $EMPTYVAL(1)==Y AND $PP(0)=a"),
        QStringLiteral("#nop c=$VAL(1)"),
        QStringLiteral("~"),
        QStringLiteral("#nop c=else n=$1F"),
        QStringLiteral("~~"),
        QStringLiteral("#nop c=$IPP(0,a,b) n=1"),
        QStringLiteral("-- end of block"),
    };
    QStringList LCode;
    // The block has ten lines, so 1,000 copies give exactly 10,000 lines; a block whose length
    // does not divide 10,000 would overshoot, which the rate allows for by using the list's real
    // size.
    while (LCode.size() < 10000)
        LCode += LBlock;
    return LCode;
}

void BM_InterpretLines(benchmark::State &AState)
{
    const std::unique_ptr<TQelInterpreter> root =
        QelNewRootInterpreter(itClient, QStringLiteral("I1"));
    // Has to come before ExecuteCode, since "#nop" is a word of this module; the root takes over
    // ownership.
    root->RegisterModule(QStringLiteral("bench"), std::make_unique<TBenchModule>());
    // The value 5 and the parameter "a" are the texts that the block's conditions compare with.
    // Changing them can change which branches run, and with that the work measured per line.
    root->SetValues(0, QStringLiteral("5"));
    root->CommandParameters() = QStringList{QStringLiteral("a")};
    const QStringList LCode = BenchCode();
    for (auto _ : AState)
        root->ExecuteCode(LCode);
    // The counter multiplies the lines of one pass by the iterations and divides by the time:
    // 10,000 lines at 5 ms a pass show as 2,000,000 lines/s.
    AState.counters["lines/s"] =
        benchmark::Counter(double(LCode.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InterpretLines)->Unit(benchmark::kMillisecond);

void BM_ParseBoolStatement(benchmark::State &AState)
{
    TQelInterpreter LRoot(itClient);
    const QStringList LStatements = {
        QStringLiteral("N OR Y AND Y"),
        QStringLiteral("(N OR Y) AND Y"),
        QStringLiteral("1,5>1"),
        QStringLiteral("a==A"),
        QStringLiteral("abc<>abd AND x>=1"),
        QStringLiteral("Y"),
    };
    // One iteration evaluates the whole list, so the reported time covers six statements and only
    // the counter gives a rate per statement.
    for (auto _ : AState)
        for (const QString &LStatement : LStatements)
            benchmark::DoNotOptimize(LRoot.ParseBoolStatement(LStatement));
    AState.counters["statements/s"] = benchmark::Counter(
        double(LStatements.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseBoolStatement);

void BM_ReplaceFunctions(benchmark::State &AState)
{
    TQelInterpreter LRoot(itClient);
    LRoot.SetValues(0, QStringLiteral("5"));
    // The second $VAL(0) stands inside the argument of $EMPTYVAL, so nested calls are measured
    // along with plain ones.
    const QString LText = QStringLiteral("Sum: $VAL(0) EUR, $EMPTYVAL($VAL(0)) and plain text");
    for (auto _ : AState)
        benchmark::DoNotOptimize(LRoot.ReplaceFunctions(LText));
}
BENCHMARK(BM_ReplaceFunctions);

} // namespace

// Written out instead of using BENCHMARK_MAIN, because the application object and the layers have
// to be in place before a benchmark body builds its root interpreter.
int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    QCoreApplication LApp(argc, argv); // the root's command timer needs one
    QelRegisterLinkedLayers();
    // Takes the benchmark library's own flags out of argc and argv, so it must precede the run for
    // filters and the like to apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
