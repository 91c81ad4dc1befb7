// qslrun: runs the QSL code of a file (or of standard input, "-") in a root
// interpreter of kind itClient named "I1" and prints every log message as
// one line "type<TAB>text".  When an error ends the run it prints
// "ERROR<TAB>message" and exits with 1; otherwise it exits with 0.
// A developer tool built with the tests; not part of the client.
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelStringList.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>

namespace {

void PrintLine(const QString &AType, const QString &AText)
{
    const QByteArray LLine = (AType + u'\t' + AText + u'\n').toUtf8();
    std::fwrite(LLine.constData(), 1, size_t(LLine.size()), stdout);
    std::fflush(stdout);
}

bool ReadSource(const QString &APath, QString &AText)
{
    QFile LFile;
    const bool LOpen = APath == u"-" ? LFile.open(stdin, QIODevice::ReadOnly)
                                     : (LFile.setFileName(APath), LFile.open(QIODevice::ReadOnly));
    if (!LOpen)
        return false;
    QStringDecoder LDecoder(QStringDecoder::Utf8);
    AText = LDecoder.decode(LFile.readAll());
    if (AText.startsWith(QChar(0xFEFF)))
        AText.remove(0, 1);
    return true;
}

// Lets queued commands (the command timer) run until the queue is empty.
void RunQueue(TQelInterpreter &ARoot)
{
    while (ARoot.TimerActive() || !ARoot.TimerCommandList().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication LApp(argc, argv);
    const QStringList LArgs = QCoreApplication::arguments();
    if (LArgs.size() != 2) {
        std::fprintf(stderr, "usage: qslrun FILE  (or - for standard input)\n");
        return 2;
    }
    QString LSource;
    if (!ReadSource(LArgs.at(1), LSource)) {
        PrintLine(QStringLiteral("ERROR"), QStringLiteral("cannot read ") + LArgs.at(1));
        return 1;
    }

    TQelInterpreter LRoot(itClient);
    LRoot.SetInter(&LRoot);
    LRoot.SetName(QStringLiteral("I1"));
    LRoot.OnLog = [](TQelInterpreter *, const QString &AType, const QString &AText) {
        PrintLine(AType, AText);
    };
    try {
        TQelInterpreterModuleList::CreateModule(&LRoot);
        LRoot.ExecuteCode(QelSplitLines(LSource));
        RunQueue(LRoot);
    } catch (const EQelError &E) {
        PrintLine(QStringLiteral("ERROR"), E.Message());
        return 1;
    } catch (const std::exception &E) {
        PrintLine(QStringLiteral("ERROR"), QString::fromUtf8(E.what()));
        return 1;
    }
    return 0;
}
