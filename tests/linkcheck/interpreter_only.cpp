// A program that links the interpreter library alone: it registers the
// library's modules, runs a QSL script in a root interpreter and prints its
// log and the names of the root's modules.  The test run checks its output,
// so the interpreter library never again needs a higher layer to link.
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterModules.h"
#include "uQelStringList.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QelRegisterInterpreterModules();
    const auto root =
        QelNewRootInterpreter(itClient, QStringLiteral("I1"), [](TQelInterpreter &ARoot) {
            ARoot.OnLog = [](TQelInterpreter *, const QString &AType, const QString &AText) {
                std::printf("%s\t%s\n", qPrintable(AType), qPrintable(AText));
            };
        });
    // "#text_clearall" is a word of the "var" module, "#sql_clearall" one of
    // the "db" module, which a program without the data layer does not have.
    root->ExecuteCode(QelSplitLines(QStringLiteral("#setval n=1 z=hello\n"
                                                   "#text_clearall\n"
                                                   "#log c=$VAL(1)\n"
                                                   "#sql_clearall\n")));
    QStringList names;
    for (int i = 0; i < root->ModuleCount(); ++i)
        names.append(root->ModuleName(i));
    std::printf("modules\t%s\n", qPrintable(names.join(u',')));
    return 0;
}
