// Tests of $-function replacement and the interpreter's core functions, and
// of condition evaluation (ParseBoolStatement).
#include "uQslTestModules.h"
#include "uQStringPrint.h"
#include "uQslTestSupport.h"

#include "uQelError.h"

#include <gtest/gtest.h>

namespace {

// Feeds texts to a root interpreter and checks the replaced text, the warnings and the errors,
// then does the same for the truth value of conditions. The fixture's recording module supplies
// $ECHO, which joins its parameters with "|" and notes them in Calls, so a test sees both how
// parameters were split and in which order calls ran. The values and command parameters set in
// SetUp are what the expected texts rest on. The ParseBoolStatement tests need none of this and
// build a bare root.
class FunctionReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto LModule = std::make_unique<TQelRecordingModule>();
        // The pointer is taken before the move, after which the interpreter owns the module.
        FRec = LModule.get();
        Q.Root->RegisterModule(QStringLiteral("rec"), std::move(LModule));
        Q.Root->SetValues(0, QStringLiteral("5"));
        Q.Root->SetValues(1, QStringLiteral("0"));
        // Two blanks count as empty: $EMPTYVAL(2) gives Y.
        Q.Root->SetValues(2, QStringLiteral("  "));
        // Counted from 0, so $CP(0) is A, $PP(1) is 7 and $PP(2) is empty.
        Q.Root->CommandParameters() = QStringList{"A", "7"};
    }
    QString replace(const QString &AText) { return Q.Root->ReplaceFunctions(AText); }
    qeltest::QslRoot Q;
    TQelRecordingModule *FRec = nullptr; // not owned
};

// Warnings is the complete list for the text; an empty list means that none may be logged.
struct ReplaceCase {
    const char *Text;
    const char *Result;
    QStringList Warnings;
};

TEST_F(FunctionReplace, Texts)
{
    // A name runs from "$" to the next opening parenthesis. In "Cost $ 5 and $VAL(0) end" it is
    // therefore "$ 5 and $VAL", which is unknown, and the whole call drops out, leaving two
    // blanks. Without any parenthesis the text is cut at the "$". In "$VAL($VAL(1))" the inner
    // call gives 0 and the outer one then reads slot 0, which holds 5.
    const ReplaceCase KCases[] = {
        {"plain text", "plain text", {}},
        {"Sum: $VAL(0) EUR", "Sum: 5 EUR", {}},
        {"$val(0)$Val(0)", "55", {}},
        {"$VAL (0)", "", {"unknown function: $VAL "}},
        {"Cost $ 5", "Cost ", {}},
        {"Cost $ 5 and $VAL(0) end", "Cost  end", {"unknown function: $ 5 AND $VAL"}},
        {"$CELL$3", "$CELL$3", {}},
        {"x $CELL$3", "x ", {}},
        {"$VAL($VAL(1))", "5", {}},
        {"$A(x", "", {}},
        {"$", "", {}},
        {"a$", "a", {}},
        {"$INTER()", "I1", {}},
        {"$INTER", "", {}},
        {"$PP(1)|$PP(2)|$CP(0)", "7||A", {}},
        {"$IPP(0,a,b)|$IPP(0, a, b)|$ICP(1,7)|$NICP(5,a)|$INCP(0,a)", "Y|N|Y|Y|N", {}},
        {"$EMPTYVAL(3)|$EMPTYVAL(2)|$EMPTYVAL(0)|$NEMPTYVAL(0)|$EMPTYVAL(x)", "Y|Y|N|Y|N", {}},
        {"$HISTSQL()", "", {}},
        {"$NOSUCH()", "", {"unknown function: $NOSUCH"}},
    };
    for (const ReplaceCase &C : KCases) {
        // The log gathers lines over calls, so without this a case would also see the warnings of
        // the earlier ones.
        Q.Log->clear();
        EXPECT_EQ(replace(QString::fromUtf8(C.Text)), QString::fromUtf8(C.Result)) << C.Text;
        EXPECT_EQ(Q.Log->texts("W"), C.Warnings) << C.Text;
    }
}

TEST_F(FunctionReplace, ParametersSplitAtEveryCommaAndKeepBlanks)
{
    // A comma inside inner parentheses does not split, one inside quotes does, and the blank after
    // a comma stays in the parameter.
    EXPECT_EQ(replace("$ECHO(a, (b, c))"), QStringLiteral("a| (b, c)"));
    EXPECT_EQ(replace("$ECHO(\"a,b\")"), QStringLiteral("\"a|b\""));
    EXPECT_EQ(replace("$ECHO()"), QString());
    EXPECT_EQ(FRec->Calls, (QStringList{"a| (b, c)", "\"a|b\"", ""}));
}

TEST_F(FunctionReplace, InnerFunctionsFirst)
{
    // $ECHO(2) gives 2, $ECHO(1,2) gives "1|2", and the outer call then gets "x1|2" and 5.
    // Replaced text is not split again.
    EXPECT_EQ(replace("$ECHO(x$ECHO(1,$ECHO(2)),$VAL(0))"), QStringLiteral("x1|2|5"));
    EXPECT_EQ(FRec->Calls, (QStringList{"2", "1|2", "x1|2|5"}));
}

struct ErrorCase {
    const char *Text;
    const char *Error;
};

TEST_F(FunctionReplace, CoreFunctionErrors)
{
    // Blanks around the index make $IPP( 0 ,a) fail, whereas $VAL trims its index, as the check
    // after the loop shows.
    const ErrorCase KCases[] = {
        {"$VAL(x)", "Error: $VAL(z): z not numeric or < 0"},
        {"$VAL(-1)", "Error: $VAL(z): z not numeric or < 0"},
        {"$PP(x)", "Error: $PP(z): z not numeric or < 0"},
        {"$PP(-2)", "Error: $PP(z): z not numeric or < 0"},
        {"$ICP(x,a)", "Error: $ICP(z): z not numeric or < 0"},
        {"$IPP( 0 ,a)", "Error: $ICP(z): z not numeric or < 0"},
    };
    for (const ErrorCase &C : KCases) {
        try {
            replace(QString::fromUtf8(C.Text));
            // Records the failure and goes on, so one case that raises nothing does not hide the
            // rest.
            ADD_FAILURE() << "no error for " << C.Text;
        } catch (const EQelError &E) {
            EXPECT_EQ(E.Message(), QString::fromUtf8(C.Error)) << C.Text;
        }
    }
    // "$VAL( 1)" and "$VAL(1 )" are trimmed first.
    EXPECT_EQ(replace("$VAL( 1 )"), QStringLiteral("0"));
}

TEST_F(FunctionReplace, HistoryFunctionsAskTheOwner)
{
    QStringList LAsked;
    // The name arrives in lower case without the "$". With no handler bound, $HISTSQL() gives an
    // empty text, as the table in Texts shows.
    Q.Root->OnNeedInfo = [&](TQelInterpreter *, const QString &AName, const QString &AParam,
                             QString &AInfo) {
        LAsked.append(AName + u'/' + AParam);
        AInfo = QStringLiteral("answer");
    };
    EXPECT_EQ(replace("$HISTSQL()$HISTCON()$HISTTABLE()$HISTMEMOFIELD()"),
              QStringLiteral("answeransweransweranswer"));
    EXPECT_EQ(LAsked, (QStringList{"histsql/", "histcon/", "histtable/", "histmemofield/"}));
}

TEST_F(FunctionReplace, FunctionsOfLevelsReadTheLevel)
{
    TQelInterpreterLevel LLevel(Q.Root.get(), Q.Root.get());
    LLevel.SetValues(0, QStringLiteral("inner"));
    // The level has its own slot 0 and no command parameters: $PP(0) is empty although the root
    // holds A there.
    EXPECT_EQ(LLevel.ReplaceFunctions("$VAL(0)/$PP(0)/$INTER()"), QStringLiteral("inner//I1"));
    EXPECT_EQ(LLevel.GetModulType(), mtLevel);
    EXPECT_EQ(LLevel.ParentInter(), Q.Root.get());
}

TEST_F(FunctionReplace, RestrictedModeLeavesUnsafeCallsAsWritten)
{
    // The call that is left standing still has its inner $VAL(0) replaced, and the harmless $TAG()
    // runs.
    EXPECT_EQ(Q.Root->ReplaceFunctionsRestricted("a $RUNCODE(x, $VAL(0)) $TAG()"),
              QStringLiteral("a $RUNCODE(x, 5) rec"));
    EXPECT_EQ(Q.Log->texts("W"), (QStringList{"function not run in a text from data: $RUNCODE"}));
    EXPECT_EQ(replace("$RUNCODE()"), QStringLiteral("ran"));
}

TEST_F(FunctionReplace, MalformedTextsEndWithAResultOrAClearError)
{
    // 300 levels lie above the limit of 200, while the 150 below pass and give an empty text.
    const QString LDeep = QString("$ECHO(").repeated(300) + QString(")").repeated(300);
    try {
        replace(LDeep);
        ADD_FAILURE() << "deep nesting raised nothing";
    } catch (const EQelError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Error: $-functions nested deeper than 200 levels"));
    }
    EXPECT_EQ(replace(QString("$ECHO(").repeated(150) + QString(")").repeated(150)), QString());
    // A megabyte of unfinished or unknown calls comes back at once.
    EXPECT_EQ(replace(QString("$A(").repeated(350000)), QString());
    // The lone "$" at the end is dropped and the 1048576 characters before it stay.
    EXPECT_EQ(replace(QString("x").repeated(1 << 20) + u'$'), QString("x").repeated(1 << 20));
    Q.Log->clear();
    EXPECT_EQ(replace(QString("$Q()").repeated(20000)), QString());
    // Each unknown call warns by itself; equal warnings are not merged.
    EXPECT_EQ(Q.Log->texts("W").size(), 20000);
}

// --- ParseBoolStatement ---------------------------------------------------------------------

struct BoolStatementCase {
    const char *Statement;
    bool Result;
};

TEST(ParseBoolStatement, Statements)
{
    qeltest::QslRoot Q;
    // "=" minds upper and lower case, "==" does not. Ordering needs two numbers with a decimal
    // comma, so "1.5>1" and "abc<abd" are false. AND binds before OR: "Y OR N AND N" is true,
    // where reading from left to right would give N. An empty side counts as true, which makes "
    // OR " true.
    const BoolStatementCase KCases[] = {
        {"", true},
        {"Y", true},
        {"y", true},
        {"J", true},
        {"1", true},
        {" Y ", true},
        {"N", false},
        {"0", false},
        {"yes", false},
        {"true", false},
        {"a=a", true},
        {"a=A", false},
        {"a==A", true},
        {"a<>A", true},
        {"a!=A", true},
        {"a!=a", false},
        {"10>9", true},
        {"10>x", false},
        {"abc<abd", false},
        {"1,5>1", true},
        {"1.5>1", false},
        {"x>=1", false},
        {"2>=2", true},
        {"2<=1", false},
        {"a==b=c", false},
        {"b==b=c", false},
        {"\"a\"=a", false},
        {"N OR Y", true},
        {"Y AND N", false},
        {"N OR Y AND Y", true},
        {"Y AND N OR Y", true},
        {"Y OR N AND N", true},
        {"(N OR Y) AND Y", true},
        {"Y and N", false},
        {"Y And N", false},
        {"N or Y", true},
        {"f(x)=f(x)", true},
        {"(Y", false},
        {"Y)", false},
        {") OR (Y)", true},
        {"((Y))", true},
        {"(N) OR (N)", false},
        {" OR ", true},
        {"N AND", false},
    };
    for (const BoolStatementCase &C : KCases)
        EXPECT_EQ(Q.Root->ParseBoolStatement(QString::fromUtf8(C.Statement)), C.Result)
            << C.Statement;
}

TEST(ParseBoolStatement, HugeStatementsNeverHang)
{
    qeltest::QslRoot Q;
    EXPECT_FALSE(Q.Root->ParseBoolStatement(QString("N OR ").repeated(200000) + u'N'));
    EXPECT_TRUE(Q.Root->ParseBoolStatement(QString("Y AND ").repeated(200000) + u'Y'));
    EXPECT_FALSE(Q.Root->ParseBoolStatement(QString("(").repeated(500000)));
    // Paired parentheses, yet false at this depth, while "((Y))" is true.
    EXPECT_FALSE(Q.Root->ParseBoolStatement(QString("(").repeated(200000) + u'Y' +
                                            QString(")").repeated(200000)));
    // Groups with no operator between them are no valid condition.
    EXPECT_FALSE(Q.Root->ParseBoolStatement(QString("(Y)").repeated(300000)));
    // Unpaired parentheses before every right side: each side is resolved
    // anew, as long as the work stays bounded.
    EXPECT_TRUE(Q.Root->ParseBoolStatement(QString(") OR ").repeated(1000) + "(Y)"));
    // The result is left unchecked: at this length only the return of the call counts.
    Q.Root->ParseBoolStatement(QString(") OR ").repeated(100000) + "(Y)");
}

} // namespace
