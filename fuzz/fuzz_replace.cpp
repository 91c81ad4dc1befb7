// libFuzzer target of $-function replacement and condition evaluation: any
// text gives a result or an "E" error (EQelError), never a crash or a hang.
#include "uQelError.h"
#include "uQelInterpreter.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <memory>

namespace {

TQelInterpreter &Root()
{
    static int LArgc = 1;
    static char LName[] = "fuzz_replace";
    static char *LArgv[] = {LName, nullptr};
    static QCoreApplication LApp(LArgc, LArgv);
    static std::unique_ptr<TQelInterpreter> LRoot = [] {
        auto L = std::make_unique<TQelInterpreter>(itClient);
        L->SetName(QStringLiteral("I1"));
        // No modules: module words and functions may write files or run
        // programs; the fuzzer exercises the interpreter's own rules.
        L->SetValues(0, QStringLiteral("5"));
        L->CommandParameters() = QStringList{QStringLiteral("a"), QStringLiteral("7")};
        return L;
    }();
    return *LRoot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    TQelInterpreter &LRoot = Root();
    const QString LText =
        QString::fromUtf8(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    try {
        const QString LReplaced = LRoot.ReplaceFunctions(LText);
        (void)LRoot.ParseBoolStatement(LReplaced);
        (void)LRoot.ParseBoolStatement(LText);
        LRoot.InterpretLine(LText.left(256)); // a whole line through the dispatch
    } catch (const EQelError &) {
        // A clear error is a valid answer.
    }
    return 0;
}
