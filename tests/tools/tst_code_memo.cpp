// Tests of the code memo offscreen: the QSL highlighting as lines and their
// spans, the synopsis under the mouse, and the edits that are one undo step
// each (insert at the caret, the prefix toggle, replace all) while a new
// text starts a new undo history.
#include "uQelCodeItem.h"
#include "uQelCodeMemo.h"
#include "uQelFindBar.h"
#include "uQelLinePrefix.h"
#include "uQelQslHighlighter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QTextBlock>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

using K = TQelQslKind;

// A span is a start, a length and a kind, counted in characters from the start of the line; text
// that no span covers, such as the value 1 in "$VAL(0)=1", gets no kind. The spans come in order
// of their start and may overlap: in the case with "n: $VAL(1)" the quoted span runs from 7 to 18
// and the function span at 11 lies inside it.
TEST(QslHighlighting, LinesAndTheirSpans)
{
    const TQelQslWords &words = TQelQslWords::Instance();
    struct TCase {
        const char *Line;
        std::vector<TQelQslSpan> Spans;
    } cases[] = {
        {"", {}},
        {"   \t", {}},
        {"-- a comment #log", {{0, 17, K::Comment}}},
        {"  ---- the rest is skipped", {{2, 24, K::Break}}},
        {"~~ end", {{0, 6, K::BlockEnd}}},
        {"~~~", {{0, 3, K::BlockEnd}}},
        {"~ $VAL(0)=1", {{0, 1, K::Word}, {2, 4, K::Function}}},
        {"~", {{0, 1, K::Word}}},
        {"#log c=\"n: $VAL(1)\" y=W",
         {{0, 4, K::Word},
          {5, 2, K::Param},
          {7, 12, K::Quoted},
          {11, 4, K::Function},
          {20, 2, K::Param}}},
        // A word alone is taken as written; with parameters lower-cased.
        {"#LOG", {{0, 4, K::UnknownWord}}},
        {"#LOG c=x", {{0, 4, K::Word}, {5, 2, K::Param}}},
        {"  #log", {{2, 4, K::Word}}},
        // Numbered rows: an index above 0, or none.
        {"#sql2 select 1", {{0, 5, K::Word}}},
        {"#sql select 1", {{0, 4, K::Word}}},
        {"#sql0 select 1", {{0, 5, K::UnknownWord}}},
        {"#nosuchword a=1", {{0, 11, K::UnknownWord}, {12, 2, K::Param}}},
        {"#log c=$NOSUCH(1) $sqltext(1)",
         {{0, 4, K::Word}, {5, 2, K::Param}, {7, 7, K::UnknownFunction}, {18, 8, K::Function}}},
        // No "(": no function; "=" inside a value names nothing.
        {"#log c=$VAL z=a=b", {{0, 4, K::Word}, {5, 2, K::Param}, {12, 2, K::Param}}},
        {"#log c=\"open", {{0, 4, K::Word}, {5, 2, K::Param}, {7, 5, K::Quoted}}},
    };
    // The line is printed on failure because the cases share one assertion and the spans alone
    // would not tell which one broke.
    for (const TCase &c : cases)
        EXPECT_EQ(QelQslLineSpans(QString::fromUtf8(c.Line), words), c.Spans) << c.Line;
}

// The number is a character position within the line, and the word or function under it decides
// the answer. In the third call the "$" stands at 8, so position 10 falls into $SQLTEXT. A
// parameter name such as "c=" and an unknown word both give an empty string.
TEST(QslHighlighting, SynopsisUnderTheMouse)
{
    const TQelQslWords &words = TQelQslWords::Instance();
    EXPECT_EQ(QelQslSynopsisAt("#log c=$VAL(0)", 1, words), "#log c=TEXT [y=TYPE]");
    // The index in the line is not part of the lookup: #sql2 is found under the numbered form
    // #sqlN.
    EXPECT_EQ(QelQslSynopsisAt("#sql2 select $SQLTEXT(1)", 3, words), "#sqlN SQL TEXT");
    EXPECT_EQ(QelQslSynopsisAt("#sql2 x=$SQLTEXT(1)", 10, words), "$SQLTEXT(BUFFER)");
    EXPECT_EQ(QelQslSynopsisAt("#log c=x", 6, words), "");
    EXPECT_EQ(QelQslSynopsisAt("#nosuch", 2, words), "");
    TQelCodeMemo memo;
    memo.ShowText("-- first\n#log c=1");
    // Here the position counts through the whole document. "-- first" takes 8 characters and its
    // line break one more, so 10 is the second character of the second line, inside #log.
    EXPECT_EQ(memo.SynopsisAtPosition(10), "#log c=TEXT [y=TYPE]");
}

// A typed character re-highlights its own line only.
TEST(QslHighlighting, TypingRehighlightsOneLine)
{
    QPlainTextEdit editor; // gives the document its layout
    QTextDocument &document = *editor.document();
    QStringList lines;
    for (int i = 0; i < 50; ++i)
        lines << "#log c=" + QString::number(i);
    document.setPlainText(lines.join('\n'));
    TQelQslHighlighter highlighter(&document);
    // The count is read without a turn of the event loop, so the first pass over the 50 lines must
    // not be left to a later event.
    EXPECT_EQ(highlighter.HighlightedLines(), 50);
    QTextCursor cursor(document.findBlockByNumber(20));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("\"");
    // The counter adds up over the life of the highlighter: 50 lines from the first pass and one
    // for the line just edited. Highlighting the whole document again would give 100.
    EXPECT_EQ(highlighter.HighlightedLines(), 51);
    cursor.insertText("\nnew line");
    EXPECT_EQ(highlighter.HighlightedLines(), 53) << "the split line and the new one";
    // The break went in behind the quote, so this block still holds #log c=20 and the quote. The
    // text before the quote is 9 characters long, which puts the quoted span at 9, after the spans
    // of #log and "c=".
    const QTextBlock block = document.findBlockByNumber(20);
    ASSERT_EQ(block.layout()->formats().size(), 3);
    EXPECT_EQ(block.layout()->formats().at(2).start, 9); // the open quote
    EXPECT_EQ(block.layout()->formats().at(2).length, 1);
}

// The formats of every line of the memo against the spans of its text:
// each kind of span always has the same format (AFormats, by kind), and
// different kinds have different ones.
void ExpectLinesHighlighted(const TQelCodeMemo &AMemo, const QString &AWhat,
                            std::map<TQelQslKind, QTextCharFormat> &AFormats)
{
    const TQelQslWords &words = TQelQslWords::Instance();
    for (QTextBlock block = AMemo.document()->firstBlock(); block.isValid(); block = block.next()) {
        const std::vector<TQelQslSpan> expected = QelQslLineSpans(block.text(), words);
        const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
        // The ranges are indexed by the spans below, so unequal counts have to end the function
        // here. The assertion leaves only this helper; the calling test goes on with its next
        // text.
        ASSERT_EQ(size_t(ranges.size()), expected.size())
            << AWhat.toStdString() << " line " << block.blockNumber();
        for (size_t i = 0; i < expected.size(); ++i) {
            const QTextLayout::FormatRange &range = ranges.at(qsizetype(i));
            EXPECT_EQ(range.start, expected[i].Start) << AWhat.toStdString();
            EXPECT_EQ(range.length, expected[i].Length) << AWhat.toStdString();
            // The first format seen for a kind is stored and later ones are compared with it. The
            // caller passes the same map for all its texts, so a kind that changes its format from
            // one text to the next fails too.
            const auto known = AFormats.try_emplace(expected[i].Kind, range.format).first;
            EXPECT_EQ(range.format, known->second) << AWhat.toStdString() << " span " << i;
        }
    }
    for (const auto &[kind, format] : AFormats)
        for (const auto &[other, otherFormat] : AFormats)
            EXPECT_TRUE(kind == other || format != otherFormat) << int(kind) << " " << int(other);
}

// A shown code is the text of its lines whatever breaks them, and every
// line of it is highlighted as that line's text is.
TEST(CodeMemo, ShownCodeIsItsLinesHighlighted)
{
    // The codes mix CR LF, single LF and CR, and odd sequences such as CR CR LF. U+2029, U+FDD0
    // and U+FDD1 also start a new block in a Qt text document, while U+2028 stays inside its
    // block.
    const char16_t *codes[] = {
        u"",
        u"#log c=1",
        u"#log c=1\r\n",
        u"#log c=1\r\n~ $VAL(0)=2\r\n",
        u"#log c=1\n-- note\n",
        u"#log c=1\r~~\r",
        u"#log c=1\r\r\n\r\n#sql2 x=$SQLTEXT(1)",
        u"#log c=1\n\r",
        u"\r\n\r\n",
        u"#log c=\"a\u2029b\" y=W\r\n#log c=\u00e4\u2028$VAL(1)\r\n",
        u"#log c=1\ufdd0#log c=2\ufdd1#log c=3\r\n",
        u"-- c\r\n----\r\n#LOG\r\n#nosuch $NOSUCH(1)\r\n#log c=$VAL(1) y=W\r\n~~\r\n",
    };
    // The blocks are read one by one because toPlainText turns a U+2028 inside a block into a line
    // feed, which would make one line look like two.
    const auto lines = [](const QPlainTextEdit &AEditor) {
        QStringList texts;
        for (QTextBlock block = AEditor.document()->firstBlock(); block.isValid();
             block = block.next())
            texts << block.text();
        return texts;
    };
    TQelCodeMemo memo;
    // A plain editor filled through setPlainText is the reference: ShowCode has to end up with the
    // same blocks, however it fills the document.
    QPlainTextEdit plain;
    std::map<TQelQslKind, QTextCharFormat> formats;
    for (const char16_t *text : codes) {
        const QString code = QString::fromUtf16(text);
        memo.ShowCode(code);
        plain.setPlainText(QelCodeToMemo(code));
        EXPECT_EQ(lines(memo), lines(plain)) << code.toStdString();
        EXPECT_EQ(memo.CodeText(), QelCodeFromLines(plain.toPlainText())) << code.toStdString();
        EXPECT_EQ(memo.blockCount(), QelPlainTextLineCount(QelCodeToMemo(code)))
            << code.toStdString();
        // A break at the end of a code closes its last line and opens no new one in the memo.
        // "#log c=1\r\n" is one line there, but two when the raw text is counted, hence the added
        // 1.
        const bool lastBreak = code.endsWith(u'\n') || code.endsWith(u'\r');
        EXPECT_EQ(memo.blockCount() + (lastBreak ? 1 : 0), QelPlainTextLineCount(code))
            << code.toStdString();
        ExpectLinesHighlighted(memo, code, formats);
        // The same text goes in a second time through ShowText, against the same map of formats,
        // so both ways of filling the memo must highlight alike.
        memo.ShowText(QelCodeToMemo(code));
        ExpectLinesHighlighted(memo, code, formats);
    }
}

// The gutter takes the digits of the line count, at least three.
TEST(CodeMemo, GutterFitsTheLineCount)
{
    TQelCodeMemo memo;
    const int digit = memo.fontMetrics().horizontalAdvance(u'9');
    // The counts go up and down on purpose: the gutter has to shrink again after 10000 lines, and
    // 999 to 1000 is the step from three digits to four.
    for (const auto &[lines, digits] :
         std::vector<std::pair<int, int>>{{1, 3}, {10000, 5}, {999, 3}, {1000, 4}, {2, 3}}) {
        memo.ShowText(QString(lines - 1, u'\n'));
        ASSERT_EQ(memo.blockCount(), lines);
        EXPECT_EQ(memo.GutterWidth(), 8 + digit * digits) << lines;
        // The text area must start where the gutter ends; with a smaller margin the gutter would
        // cover the start of the lines.
        EXPECT_EQ(memo.viewport()->geometry().left() - memo.contentsRect().left(),
                  memo.GutterWidth())
            << lines;
    }
    // The last case left two lines, so 998 typed breaks make 1000 and the gutter must widen
    // without a new ShowText.
    memo.moveCursor(QTextCursor::End);
    for (int i = 0; i < 998; ++i)
        memo.insertPlainText("\n");
    EXPECT_EQ(memo.GutterWidth(), 8 + digit * 4) << "typed lines";
}

TEST(CodeMemo, EachEditIsOneUndoStep)
{
    TQelCodeMemo memo;
    TQelFindBar bar(&memo, &memo, nullptr);
    struct TCase {
        const char *What;
        std::function<void()> Edit;
        const char *After;
    } cases[] = {
        {"insert at the caret", [&] { memo.InsertAtCaret("  d=ABC"); }, "#log c=1  d=ABC\na b a\n"},
        {"prefix toggle",
         [&] {
             // A QTextCursor made from the document is separate from the caret of the memo, so the
             // selection counts only after setTextCursor. It reaches into the empty line behind
             // the last break, which is why that line gets the prefix as well.
             QTextCursor all(memo.document());
             all.select(QTextCursor::Document);
             memo.setTextCursor(all);
             ToggleLinePrefix("-- ", &memo);
         },
         "-- #log c=1\n-- a b a\n-- "},
        {"replace all",
         [&] {
             // The capital "A" finds the small ones because case is ignored by default. The new
             // text contains the searched one, so a count of 2 also shows that replaced text is
             // not searched again.
             bar.edtFind->setText("A");
             bar.edtReplace->setText("aa");
             EXPECT_EQ(bar.ReplaceAll(), 2);
         },
         "#log c=1\naa b aa\n"},
    };
    for (const TCase &c : cases) {
        memo.ShowText("#log c=1\na b a\n");
        // Filling the memo must leave nothing to undo, otherwise the check after the single undo
        // below could not tell a second step of the edit from the fill.
        EXPECT_FALSE(memo.document()->isUndoAvailable()) << c.What;
        memo.moveCursor(QTextCursor::Start);
        memo.moveCursor(QTextCursor::EndOfLine);
        c.Edit();
        EXPECT_EQ(memo.toPlainText(), c.After) << c.What;
        memo.undo();
        EXPECT_EQ(memo.toPlainText(), "#log c=1\na b a\n") << c.What;
        EXPECT_FALSE(memo.document()->isUndoAvailable()) << c.What;
    }
    // A new text is a new history: undo never brings back the old one.
    memo.ShowText("first");
    // This leaves an undo step on the old text, which the next ShowText has to drop.
    memo.InsertAtCaret("!");
    memo.ShowText("second");
    memo.undo();
    EXPECT_EQ(memo.toPlainText(), "second");
}

TEST(CodeMemo, FindNextPreviousMatchCaseAndGoToLine)
{
    TQelCodeMemo memo;
    TQelFindBar bar(&memo, &memo, nullptr);
    memo.ShowText("Abc\nabc\nxyz\nABC");
    bar.edtFind->setText("abc");
    QStringList found;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(bar.FindNext());
        found << QString::number(memo.textCursor().blockNumber());
    }
    EXPECT_EQ(found, QStringList({"0", "1", "3", "0"})) << "wraps around";
    // The fourth search wrapped to the first line, so searching backwards from there wraps the
    // other way, to block 3.
    ASSERT_TRUE(bar.FindNext(true));
    EXPECT_EQ(memo.textCursor().blockNumber(), 3);
    bar.cbMatchCase->setChecked(true);
    memo.moveCursor(QTextCursor::Start);
    ASSERT_TRUE(bar.FindNext());
    EXPECT_EQ(memo.textCursor().blockNumber(), 1);
    // The caret already stands on the only match; the search goes once around, finds it again and
    // still reports success.
    ASSERT_TRUE(bar.FindNext());
    EXPECT_EQ(memo.textCursor().blockNumber(), 1) << "the only match";
    bar.edtFind->setText("nothing");
    EXPECT_FALSE(bar.FindNext());
    // Typed line numbers start at 1, unlike block numbers, and are held within the text: 0 goes to
    // the first line and 99 to the last of the four. Blanks around the number are ignored.
    for (const auto &[typed, line] :
         std::vector<std::pair<QString, int>>{{"3", 3}, {"0", 1}, {"99", 4}, {" 2 ", 2}}) {
        bar.edtLine->setText(typed);
        bar.GoToLine();
        EXPECT_EQ(memo.CaretLine(), line) << typed.toStdString();
    }
    // The stored form ends each line with CR LF, also the last one, which has no break in the
    // memo. An empty memo gives an empty code, not a lone line break.
    EXPECT_EQ(memo.CodeText(), "Abc\r\nabc\r\nxyz\r\nABC\r\n");
    memo.ShowText("");
    EXPECT_EQ(memo.CodeText(), "");
}

// The keys of the find bar, with the focus in the memo or in the bar.
TEST(CodeMemo, FindReplaceAndGoToLineKeys)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *memo = new TQelCodeMemo(&host);
    auto *bar = new TQelFindBar(memo, &host, &host);
    layout->addWidget(memo);
    layout->addWidget(bar);
    host.resize(600, 400);
    host.show();
    host.activateWindow();
    // Keyboard focus needs an active window, so the hasFocus checks below would mean nothing
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    memo->ShowText("one\ntwo\none\nthree");
    memo->setFocus();
    memo->moveCursor(QTextCursor::Start);
    memo->moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->edtFind->text(), "one") << "the selection becomes the text";
    EXPECT_FALSE(bar->edtReplace->isVisible());
    // The first "one" is still selected, so the search moves on to the one in block 2. The key is
    // sent to the find field, yet the caret moves in the memo.
    QTest::keyClick(bar->edtFind, Qt::Key_F3);
    EXPECT_EQ(memo->textCursor().blockNumber(), 2);
    QTest::keyClick(bar->edtFind, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(memo->textCursor().blockNumber(), 0);
    QTest::keyClick(bar->edtFind, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(bar->edtReplace->isVisible());
    QTest::keyClick(bar->edtFind, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(bar->edtLine->hasFocus());
    QTest::keyClicks(bar->edtLine, "4");
    QTest::keyClick(bar->edtLine, Qt::Key_Return);
    EXPECT_EQ(memo->CaretLine(), 4);
    // Going to a line hands the focus back to the memo, and so does closing the bar with Escape
    // below, so typing continues in the code.
    EXPECT_TRUE(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(bar->edtFind, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(memo->hasFocus());
}

} // namespace
