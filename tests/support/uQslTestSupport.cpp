// This file contains the QSL test helpers.
#include "uQslTestSupport.h"

#include "uQelError.h"
#include "uQelInterpreterModuleList.h"
#include "uQelTextRules.h"

namespace qeltest {

// Lets a test run script text and compare the outcome as plain values: messages arrive in a list
// through the root's OnLog hook, and a thrown EQelError comes back as its message text.
LogCapture::LogCapture(TQelInterpreter &ARoot) : FRoot(ARoot)
{
    FRoot.OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
        FLines.push_back(LogLine{AType, AText});
    };
}

LogCapture::~LogCapture()
{
    FRoot.OnLog = nullptr;
}

QStringList LogCapture::texts(const QString &AType) const
{
    QStringList LTexts;
    for (const LogLine &LLine : FLines)
        if (LLine.Type == AType)
            LTexts.append(LLine.Text);
    return LTexts;
}

QString LogCapture::dump() const
{
    QString LText;
    for (const LogLine &LLine : FLines)
        LText += LLine.Type + u'\t' + LLine.Text + u'\n';
    return LText;
}

QString runQsl(TQelCustomInterpreter &ARoot, const QString &AText)
{
    try {
        ARoot.ExecuteCodeText(AText);
    } catch (const EQelError &E) {
        return E.Message();
    }
    return QString();
}

QslRoot::QslRoot()
{
    // The capture binds to the ARoot handed in, because Root is assigned only when this call
    // returns. Log is declared after Root, so it goes first and unbinds from a live interpreter.
    Root = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [this](TQelInterpreter &ARoot) {
        Log = std::make_unique<LogCapture>(ARoot);
    });
}

} // namespace qeltest
