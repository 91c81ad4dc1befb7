// Benchmark of the code editor's memo, one line per figure with both
// figures and the ratio:
// - filling the editing panel of a shown code editor with a 10,000-line
//   code item until every line is highlighted, against setPlainText of the
//   same text in a bare shown QPlainTextEdit of the memo's size (goal: at
//   most 2);
// - typing one character at the end of that item, against the bare editor
//   (goal: at most 2).
#include "foQelCode.h"
#include "uBenchClock.h"
#include "uQelCodeItem.h"
#include "uQelCodeMemo.h"
#include "uQelHeap.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdio>

namespace {

constexpr int CRuns = 5;
constexpr int CLines = 10000;
constexpr int CKeys = 200;

QString BigCode()
{
    QString code;
    for (int i = 0; i < CLines; ++i) {
        switch (i % 4) {
        case 0:
            code += QStringLiteral("-- step %1 of the import\r\n").arg(i);
            break;
        case 1:
            code += QStringLiteral("#sql_open n=q%1  db=default  c=\"$VAL(%1)\"\r\n").arg(i);
            break;
        case 2:
            code += QStringLiteral("#log c=\"row %1: $DATA(q,name,,)\"  y=I\r\n").arg(i);
            break;
        default:
            code += QStringLiteral("~ $VAL(0)=%1\r\n").arg(i);
            break;
        }
    }
    return code;
}

// Takes seconds and prints milliseconds: 0.030 against 0.020 gives 30.00, 20.00 and a ratio of
// 1.50. The goal is only printed; missing it leaves the exit code at 0.
void Report(const char *AWhat, double AOurs, double ABare)
{
    std::printf("%-58s editor %8.2f ms  bare %8.2f ms  ratio %.2f (goal <= 2)\n", AWhat,
                AOurs * 1000, ABare * 1000, AOurs / ABare);
    std::fflush(stdout);
}

// sendEvent delivers each press before it returns, but repaints may stay queued, so callers run
// processEvents inside their timed part to count them.
void TypeKeys(QWidget *AEditor)
{
    for (int i = 0; i < CKeys; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(AEditor, &press);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    // QApplication picks its platform plugin during construction, so the default has to be set
    // before it; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    const QString code = BigCode();
    const QString text = QelCodeToMemo(code);

    TfrmQelCode window;
    window.show();
    QApplication::processEvents();
    TCodeItemData item;
    item.Loaded(QStringLiteral("ID-BIG"), QStringLiteral("big"), code, QString(), QDateTime());
    TCodeItemData other;
    other.Loaded(QStringLiteral("ID-SMALL"), QStringLiteral("small"), QString(), QString(),
                 QDateTime());
    auto *bigItem = new TQelTreeViewItem(window.tvCode, nullptr, QStringLiteral("big"));
    bigItem->SetQelData(&item);
    auto *smallItem = new TQelTreeViewItem(window.tvCode, nullptr, QStringLiteral("small"));
    smallItem->SetQelData(&other);

    QPlainTextEdit bare;
    // QPlainTextEdit wraps at the widget's width by default, which would add layout work to the
    // bare side.
    bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    bare.setFont(window.memCode->font());
    bare.resize(window.memCode->size());
    bare.show();
    QApplication::processEvents();

    const double fill = BestOf(CRuns, [&] {
        // Selecting the empty item first, outside the clock, makes each run a real change to the
        // big item; otherwise later runs would select what is already selected.
        window.tvCode->SetQelSelected(smallItem);
        QApplication::processEvents();
        const double start = ThreadSeconds();
        window.tvCode->SetQelSelected(bigItem);
        QApplication::processEvents();
        const double seconds = ThreadSeconds() - start;
        // Checked after the clock is read. A last block without formats means the highlighting did
        // not reach the end; the run only warns and still counts.
        const QTextBlock last = window.memCode->document()->lastBlock();
        if (last.layout()->formats().isEmpty())
            std::fprintf(stderr, "the last line is not highlighted\n");
        return seconds;
    });
    const double bareFill = BestOf(CRuns, [&] {
        bare.clear();
        QApplication::processEvents();
        const double start = ThreadSeconds();
        bare.setPlainText(text);
        QApplication::processEvents();
        return ThreadSeconds() - start;
    });
    Report("fill the panel with a 10,000-line item, every line highlighted", fill, bareFill);

    window.memCode->moveCursor(QTextCursor::End);
    bare.moveCursor(QTextCursor::End);
    // The typed characters stay in the text, so later runs type into a longer last line on both
    // sides. Dividing by CKeys gives seconds per key: 0.1 s for 200 keys is 0.5 ms.
    const double typing = BestOf(CRuns, [&] {
        const double start = ThreadSeconds();
        TypeKeys(window.memCode);
        QApplication::processEvents();
        return (ThreadSeconds() - start) / CKeys;
    });
    const double bareTyping = BestOf(CRuns, [&] {
        const double start = ThreadSeconds();
        TypeKeys(&bare);
        QApplication::processEvents();
        return (ThreadSeconds() - start) / CKeys;
    });
    Report("type one character at the end of the item", typing, bareTyping);
    // The tree items hold pointers to item and other, which are destroyed before window because
    // they were declared after it. Clearing the tree first keeps it from outliving its data.
    window.tvCode->clear();
    return 0;
}
