// QSL tests of the interpreter's own words that set up or inspect the
// interpreter from C++: "#setval", "#val_add", "#clearvals", "#tab_new",
// "#tab_close", "#exception_info".  What a script alone shows ("#log",
// "#logi", the "cnd=" rule, the additions by kind) is in tests/qsl/core.
#include "QslVarFixture.h"

using qeltest::QslVarTest;
using qeltest::TLogLine;

TEST_F(QslVarTest, CoreSetValIndexValueAndFailures)
{
    Root->SetValues(1, "b");
    EXPECT_EQ(Run("#setval n=5 z=a\n"
                  "#setval n=\" 3 \" z=$VAL(9) ie=none\n"
                  "#setval n=1 z=1 cnd=N\n"
                  "#val_set n=0 z=$VAL(5)"),
              "");
    EXPECT_EQ(Root->Values(), QStringList({"a", "b", "", "none", "", "a"}));
    EXPECT_EQ(Run("#setval n=x z=1"), "Error: SetVal, Parameter n is not numeric");
    EXPECT_EQ(Run("#setval z=1"), "Error: SetVal, Parameter n is not numeric");
    EXPECT_EQ(Run("#setval n=-1 z=1"), "Error: SetVal, Parameter n is not numeric");
    EXPECT_EQ(Run("#val_add n=x z=1"), "Error: SetVal, Parameter n is not numeric");
}

// Any number of the integer range is a slot of its own that costs no more
// than a small one; a number beyond the range is no number.
TEST_F(QslVarTest, CoreSetValTakesAnyNumberOfTheIntegerRange)
{
    EXPECT_EQ(Run("#setval n=2147483647 z=top\n"
                  "#setval n=1 z=one\n"
                  "#val_add n=2147483647 z=s\n"
                  "#log c=\"$VAL(2147483647)|$VAL(1)|$VAL(2147483646)|$EMPTYVAL(2147483647)\""),
              "");
    EXPECT_EQ(Log, QList<TLogLine>({{"I", "tops|one||N   "}}));
    EXPECT_EQ(Run("#setval n=2147483648 z=x"), "Error: SetVal, Parameter n is not numeric");
    EXPECT_EQ(Run("#setval n=99999999999999999999 z=x"),
              "Error: SetVal, Parameter n is not numeric");
    EXPECT_EQ(Run("#clearvals\n#log c=\"[$VAL(2147483647)]\""), "");
    EXPECT_EQ(Log.last(), TLogLine("I", "[]   "));
}

TEST_F(QslVarTest, CoreSetValNeedsTheWriteRightOfItsDefinition)
{
    User.SetGroups({"user"});
    EXPECT_EQ(Run("#rights n=ro r_user=r\n"
                  "#rights n=rw r_user=w\n"
                  "#setval n=0 z=a r=RO\n"
                  "#val_add n=1 z=a r=ro\n"
                  "#setval n=2 z=c r=rw\n"
                  "#setval n=3 z=d r=undefined"),
              "");
    EXPECT_EQ(Root->Values(), QStringList({"", "", "c"}));
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(QslVarTest, CoreSetValWithRfReplacesOnceMore)
{
    Root->SetValues(1, "$VAL(2)");
    Root->SetValues(2, "deep");
    EXPECT_EQ(Run("#setval n=0 z=$VAL(1)\n#setval n=3 z=$VAL(1) rf=Y"), "");
    EXPECT_EQ(Root->GetValues(0), "$VAL(2)");
    EXPECT_EQ(Root->GetValues(3), "deep");
}

// The additions by kind are the corpus script core/val_add_by_kind.
TEST_F(QslVarTest, CoreValAddOverflowKeepsTheValue)
{
    Root->SetValues(0, "2147483647");
    EXPECT_EQ(Run("#val_add n=0 y=int z=1"), "Integer overflow");
    EXPECT_EQ(Root->GetValues(0), "2147483647");
}

TEST_F(QslVarTest, CoreClearValues)
{
    Root->SetValues(3, "x");
    EXPECT_EQ(Run("#clearvals"), "");
    EXPECT_TRUE(Root->Values().isEmpty());
    Root->SetValues(0, "x");
    EXPECT_EQ(Run("#val_clearall"), "");
    EXPECT_TRUE(Root->Values().isEmpty());
}

TEST_F(QslVarTest, CoreExceptionInfoPrefixesErrors)
{
    EXPECT_EQ(Run("#exception_info z=Import\n#log y=E c=x"), "Error: Import - x   ");
    EXPECT_EQ(Log.last(), TLogLine("E", "Import - x   "));
    EXPECT_EQ(Run("#exception_info\n#log y=E c=y"), "Error: y   ");
    Root->SetExceptionInfo("Old");
    Root->Execute("", true);
    EXPECT_EQ(Root->ExceptionInfo(), "");
}

TEST_F(QslVarTest, CoreTabNewAndClose)
{
    EXPECT_EQ(Run("#tab_new c=Orders cmd=orders(5)\n"
                  "#newtabcmd\n"
                  "#tab_new c=\"$VAL(0)x\" debug=Y cmd=\"#log c=1\""),
              "");
    ASSERT_EQ(Shell.Tabs.size(), 3);
    EXPECT_EQ(Shell.Tabs[0].Caption, "Orders");
    EXPECT_EQ(Shell.Tabs[0].Command, "orders(5)");
    EXPECT_FALSE(Shell.Tabs[0].Debug);
    EXPECT_EQ(Shell.Tabs[1].Caption, "New Tab");
    EXPECT_EQ(Shell.Tabs[1].Command, "");
    EXPECT_EQ(Shell.Tabs[2].Caption, "x");
    EXPECT_EQ(Shell.Tabs[2].Command, "#log c=1");
    EXPECT_TRUE(Shell.Tabs[2].Debug);

    EXPECT_EQ(Run("#tab_close"), ""); // no OnClose bound: ignored
    QList<TQelCustomInterpreter *> Closed;
    Root->OnClose = [&](TQelCustomInterpreter *ASender) { Closed.append(ASender); };
    EXPECT_EQ(Run("#tab_close"), "");
    EXPECT_EQ(Closed, QList<TQelCustomInterpreter *>({Root.get()}));
}
