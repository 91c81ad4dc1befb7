/*
 * Keeps what the steps of a run share, splits script lines into words and prints results as lines.
 * The step table, the work for the end, the pending dialog answer and the yes/no answer each exist
 * once for the whole process. Splitting and printing use similar escapes but not the same set: a
 * carriage return is printed as \r, while the splitter reads \r as a plain r.
 */
#include "uToolsRunSteps.h"

#include <utility>

#include "uQelError.h"

#include <QHash>
#include <cstdio>
#include <vector>

namespace {

QHash<QString, TToolsRunStep> &Steps()
{
    static QHash<QString, TToolsRunStep> steps;
    return steps;
}

bool GAnswerYes = false;

std::vector<std::function<void()>> &AtEnd()
{
    static std::vector<std::function<void()>> work;
    return work;
}

QChar Unescaped(QChar AChar)
{
    switch (AChar.unicode()) {
    case u'n':
        return u'\n';
    case u't':
        return u'\t';
    default:
        return AChar; // \" and \\ stand for themselves
    }
}

} // namespace

void ToolsRunRegisterStep(const QString &AName, TToolsRunStep AStep)
{
    Steps().insert(AName, std::move(AStep));
}

// The pointer leads into the table itself, so it must not be kept across a later registration,
// which may move or replace the entry.
const TToolsRunStep *ToolsRunFindStep(const QString &AName)
{
    const auto it = Steps().constFind(AName);
    return it == Steps().constEnd() ? nullptr : &it.value();
}

// A quote opens a quoted word only at the word's start: ab"c d" gives ab"c and d". A closing quote
// ends the word even without a blank after it, so "a"b gives a and b, and "" gives an empty word.
QStringList ToolsRunSplitWords(const QString &ALine)
{
    QStringList words;
    int i = 0;
    const int n = int(ALine.size());
    while (i < n) {
        while (i < n && ALine.at(i) == u' ')
            ++i;
        if (i >= n)
            break;
        QString word;
        if (ALine.at(i) == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = ALine.at(i++);
                if (c == u'"') {
                    closed = true;
                    break;
                }
                // A backslash that ends the line has nothing to escape and is kept as it is; the
                // quote is then still open and raises below.
                if (c == u'\\' && i < n)
                    word += Unescaped(ALine.at(i++));
                else
                    word += c;
            }
            if (!closed)
                throw EQelError(QStringLiteral("unclosed quote: ") + ALine);
        } else {
            while (i < n && ALine.at(i) != u' ')
                word += ALine.at(i++);
        }
        words << word;
    }
    return words;
}

QString ToolsRunEscape(const QString &AText)
{
    QString out;
    out.reserve(AText.size());
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void ToolsRunPrintLine(const QStringList &AFields)
{
    QStringList escaped;
    escaped.reserve(AFields.size());
    for (const QString &field : AFields)
        escaped << ToolsRunEscape(field);
    const QByteArray line = (escaped.join(u'\t') + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

void ToolsRunPrint(const QString &AText)
{
    ToolsRunPrintLine(QStringList{AText});
}

void ToolsRunPrintLines(const QStringList &ALines)
{
    for (const QString &line : ALines)
        ToolsRunPrint(line);
}

void ToolsRunAtEnd(std::function<void()> AWork)
{
    AtEnd().push_back(std::move(AWork));
}

void ToolsRunEnd()
{
    std::vector<std::function<void()>> work;
    // The list is emptied before the work runs, so work that registers more does not disturb the
    // loop, and a second call does not repeat it. The last registered runs first.
    work.swap(AtEnd());
    for (auto it = work.rbegin(); it != work.rend(); ++it)
        (*it)();
}

bool ToolsRunAnswerYes()
{
    return GAnswerYes;
}

namespace {
TToolsRunDialogAnswer &NextDialogAnswer()
{
    static TToolsRunDialogAnswer answer;
    return answer;
}
} // namespace

void ToolsRunAnswerNextDialog(TToolsRunDialogAnswer AAnswer)
{
    NextDialogAnswer() = std::move(AAnswer);
}

TQelDialogAnswer ToolsRunTakeDialogAnswer(QDialog &ADialog)
{
    // The answer is removed before it is called, so it serves one dialog and may itself set the
    // answer for the next.
    TToolsRunDialogAnswer answer = std::exchange(NextDialogAnswer(), nullptr);
    return answer ? answer(ADialog) : daClosed;
}
void ToolsRunSetAnswer(bool AYes)
{
    GAnswerYes = AYes;
}

void ToolsRunNeedArgs(const QString &AStep, const QStringList &AArgs, int ACount)
{
    if (AArgs.size() < ACount)
        throw EQelError(AStep + QStringLiteral(": expected ") + QString::number(ACount) +
                        QStringLiteral(" words"));
}

void ToolsRunRegisterCommonSteps()
{
    ToolsRunRegisterStep(QStringLiteral("answer"), [](const QStringList &AArgs) {
        ToolsRunNeedArgs(QStringLiteral("answer"), AArgs, 1);
        if (AArgs.at(0) != u"yes" && AArgs.at(0) != u"no")
            throw EQelError(QStringLiteral("answer: yes or no"));
        ToolsRunSetAnswer(AArgs.at(0) == u"yes");
    });
}
