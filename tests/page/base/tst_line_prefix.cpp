// Tests of the line-prefix toggle, on lines and on a memo.
#include "uQelLinePrefix.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

TEST(LinePrefix, TogglesTouchedLines)
{
    const QStringList lines{"alpha", "--beta", "gamma", "delta"};
    // Positions with CR LF: alpha 0..6, --beta 7..14, gamma 15..21, delta 22..
    TLinePrefixResult r = ToggleLinePrefixLines("--", lines, 0, 16); // lines 0..2
    EXPECT_EQ(r.Lines, QStringList({"--alpha", "--beta", "--gamma", "delta"}));
    EXPECT_EQ(r.SelStart, 0);
    EXPECT_EQ(r.SelLength, 7 + 2 + 6 + 2 + 7);

    r = ToggleLinePrefixLines("--", r.Lines, r.SelStart, r.SelLength);
    EXPECT_EQ(r.Lines, QStringList({"alpha", "beta", "gamma", "delta"}));

    // First touched line has the prefix (other case): remove where present.
    r = ToggleLinePrefixLines("rem ", {"REM a", "b", "Rem c"}, 0, 10);
    EXPECT_EQ(r.Lines, QStringList({"a", "b", "c"}));

    // A selection ending right behind a line break touches the next line.
    r = ToggleLinePrefixLines("#", {"a", "b", "c"}, 0, 3);
    EXPECT_EQ(r.Lines, QStringList({"#a", "#b", "c"}));

    // Only line 0: the selection becomes empty at the start.
    r = ToggleLinePrefixLines("#", {"a", "b"}, 0, 1);
    EXPECT_EQ(r.Lines, QStringList({"#a", "b"}));
    EXPECT_EQ(r.SelStart, 0);
    EXPECT_EQ(r.SelLength, 0);

    // A caret inside line 2.
    r = ToggleLinePrefixLines("#", {"a", "b", "ccc"}, 7, 0);
    EXPECT_EQ(r.Lines, QStringList({"a", "b", "#ccc"}));
    EXPECT_EQ(r.SelStart, 6);
    EXPECT_EQ(r.SelLength, 4);
}

TEST(LinePrefix, OnAMemo)
{
    QPlainTextEdit memo;
    memo.setPlainText("one\ntwo\nthree");
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(5);                          // in "two"
    cursor.setPosition(9, QTextCursor::KeepAnchor); // in "three"
    memo.setTextCursor(cursor);
    ToggleLinePrefix("-- ", &memo);
    EXPECT_EQ(memo.toPlainText(), "one\n-- two\n-- three");
    EXPECT_EQ(memo.textCursor().selectedText(), QString("-- two") + QChar(0x2029) + "-- three");
    ToggleLinePrefix("-- ", &memo);
    EXPECT_EQ(memo.toPlainText(), "one\ntwo\nthree");
    memo.undo();
    EXPECT_EQ(memo.toPlainText(), "one\n-- two\n-- three");
}
