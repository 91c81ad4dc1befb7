// The "qm" module without a database: its two tables (exact words, the rows
// of the families not built yet), the check digits, the printed address
// number, the ampersand escape, the street split and the parameter counts,
// run by a real interpreter.
#include "uModuleTableCheck.h"
#include "uQStringPrint.h"
#include "uQelError.h"
#include "uQslTestSupport.h"

#include <gtest/gtest.h>

using namespace qeltest;

namespace {

// A function call and its result, or the message of the error it raises.
struct TCall {
    const char *Call;
    const char16_t *Result; // nullptr when Error is expected
    const char16_t *Error = nullptr;
};

QString Outcome(TQelInterpreter &ARoot, const QString &ACall)
{
    try {
        return ARoot.ReplaceFunctions(ACall);
    } catch (const EQelError &E) {
        return QStringLiteral("raises ") + E.Message();
    }
}

void CheckCalls(const std::vector<TCall> &ACalls)
{
    QslRoot qsl;
    for (const TCall &c : ACalls) {
        const QString expected = c.Result ? QString::fromUtf16(c.Result)
                                          : QStringLiteral("raises ") + QString::fromUtf16(c.Error);
        EXPECT_EQ(Outcome(*qsl.Root, QString::fromUtf8(c.Call)), expected) << c.Call;
    }
}

} // namespace

TEST(QmModule, TablesHoldThirteenWordsAndElevenFunctionsWithSynopses)
{
    QStringList faults;
    const QList<TTableRows> counted = CheckEveryTable(faults);
    EXPECT_EQ(faults, QStringList());
    EXPECT_EQ(RowsOf(counted, "qm").Words, 13);
    EXPECT_EQ(RowsOf(counted, "qm").Functions, 11);
}

TEST(QmModule, WordsAreTakenOnlyAsWritten)
{
    QslRoot qsl;
    EXPECT_EQ(qsl.run("#qm\n#QM\n#Qm_splt_strhnr"), "");
    EXPECT_EQ(qsl.Log->dump(),
              "W\tunknown procedure: #QM\nW\tunknown procedure: #Qm_splt_strhnr\n");
}

TEST(QmModule, FamiliesNotBuiltYetSayIt)
{
    static const char *const words[] = {
        "#qm_wd_opendoc z=1",  "#qm_wd_ux kid=1",        "#qm_wd_uvx kid=1",
        "#qm_wd_uvx_ar kid=1", "#qm_wd_uvx_rlist kid=1", "#qm_ldap_open m=1",
    };
    for (const char *line : words) {
        QslRoot qsl;
        const QString word = QString::fromLatin1(line).section(u' ', 0, 0);
        EXPECT_EQ(qsl.run(QString::fromLatin1(line)), "Error: " + word + ": not built yet");
        EXPECT_EQ(qsl.Log->texts("E"), QStringList{word + ": not built yet"});
        // The module's executing interpreter is put back after the error.
        EXPECT_EQ(qsl.Root->GetModule("qm")->ExecInter(), nullptr) << line;
    }
    CheckCalls({
        {"$LDAP_DATA(cn)", nullptr, u"Error: $LDAP_DATA: not built yet"},
        {"$LDAP_GUID(objectGUID)", nullptr, u"Error: $LDAP_GUID: not built yet"},
    });
    // Words that test "cnd" do nothing when it is false.
    QslRoot qsl;
    EXPECT_EQ(qsl.run("#qm_wd_ux kid=1 cnd=0\n#qm_ldap_open cnd=N"), "");
    EXPECT_EQ(qsl.Log->dump(), "");
}

TEST(QmModule, CheckDigitsOfTourAndContractNumbers)
{
    CheckCalls({
        {"$TOURNR4TO5(1234)", u"12343"},
        {"$VTRNR4TO5(1234)", u"12343"},
        {"$TOURNR4TO5(0000)", u"00001"}, // r = 0: 11 gives its last character
        {"$VTRNR4TO5(0000)", u"00000"},  // r = 0: 0
        {"$TOURNR4TO5(2000)", u"20001"}, // r = 10
        {"$VTRNR4TO5(2000)", u"20001"},
        {"$TOURNR4TO5(0300)", u"03000"}, // r = 1: 10 gives "0"
        {"$VTRNR4TO5(0300)", u"03000"},
        {"$TOURNR4TO5(123)", u""},
        {"$VTRNR4TO5(12345)", u""},
        {"$TOURNR4TO5()", u""},
        {"$TOURNR4TO5(12a4)", nullptr, u"'a' is not a valid integer value"},
        {"$VTRNR4TO5(12a4)", nullptr, u"'a' is not a valid integer value"},
    });
}

TEST(QmModule, PrintedAddressNumberAndAmpersands)
{
    CheckCalls({
        {"$QM_ADRNR(123456789)", u"qm 123 456 789"},
        {"$QM_ADRNR(12345)", u"qm 123 45 "},
        {"$QM_ADRNR(12)", u"qm 12  "},
        {"$QM_ADRNR(1234567890)", u"qm 123 456 789"},
        {"$QM_ANSI2UTF8(A&B&C)", u"A&amp;B&amp;C"},
        {"$QM_ANSI2UTF8(Müller & Söhne <b>)", u"Müller &amp; Söhne <b>"},
    });
}

TEST(QmModule, StreetLineSplitsAtItsFirstDigit)
{
    struct TSplit {
        const char16_t *Line;
        const char16_t *Street;
        const char16_t *HouseNumber;
    };
    const TSplit cases[] = {
        {u"Hauptstr. 12 a", u"Hauptstr.", u"12 a"},
        {u"Straße des 17. Juni 5", u"Straße des", u"17. Juni 5"},
        {u"  Am Markt  ", u"Am Markt", u""}, // no digit
        {u"\tHauptstr.\x01 7b ", u"Hauptstr.", u"7b "},
        {u"12 Rue", u"", u"12 Rue"},
        {u"", u"", u""},
    };
    for (const TSplit &c : cases) {
        QslRoot qsl;
        const QString line = QString::fromUtf16(c.Line);
        qsl.Root->SetVariable("z", line);
        EXPECT_EQ(qsl.run("#setvar n=s z=old\n#qm_splt_strhnr z=\"$VAR(z)\" str=s hnr=h"), "")
            << line.toStdString();
        EXPECT_EQ(qsl.Root->GetVariable("s"), QString::fromUtf16(c.Street)) << line.toStdString();
        EXPECT_EQ(qsl.Root->GetVariable("h"), QString::fromUtf16(c.HouseNumber))
            << line.toStdString();
    }
    // Numbers name positional values.
    QslRoot qsl;
    EXPECT_EQ(qsl.run("#qm_splt_strhnr z=\"Ring 3\" str=0 hnr=2"), "");
    EXPECT_EQ(qsl.Root->GetValues(0), "Ring");
    EXPECT_EQ(qsl.Root->GetValues(2), "3");
}

TEST(QmModule, ParameterCountsEndTheCommand)
{
    CheckCalls({
        {"$QM_GUTSCH(1,A,10,x)", nullptr, u"Error: $QM_GUTSCH Anzahl der Parameter zu gering"},
        {"$QM_GUTSCH2(1,A,10,x,now)", nullptr,
         u"Error: $QM_GUTSCH2 Anzahl der Parameter zu gering"},
        {"$QM_EARABATT(1)", nullptr, u"Error: $QM_EARABATT Anzahl der Parameter ungleich 2"},
        {"$QM_EARABATT(1,2,3)", nullptr, u"Error: $QM_EARABATT Anzahl der Parameter ungleich 2"},
        {"$QM_SOUNDEX(N,3)", nullptr, u"Error: $QM_SOUNDEX Anzahl der Parameter zu gering"},
        // The others read what they need; a missing one is the list's error.
        {"$NEWTOURNR(v)", nullptr, u"List index out of bounds (1)"},
    });
}

TEST(QmModule, NewTourNumberOfAnyOtherWidthReturnsAtOnce)
{
    // No database is asked: without a data module a query would fail.
    QslRoot qsl;
    EXPECT_EQ(qsl.Root->ReplaceFunctions("[$NEWTOURNR(t,7)]"), "[]");
    EXPECT_EQ(qsl.Root->GetVariable("t"), "1");
    qsl.Root->SetVariable("t", "999");
    EXPECT_EQ(qsl.Root->ReplaceFunctions("[$NEWTOURNR(t,7)]"), "[]");
    EXPECT_EQ(qsl.Root->GetVariable("t"), "1000");
    qsl.Root->SetVariable("t", "10000");
    EXPECT_EQ(qsl.Root->ReplaceFunctions("[$NEWTOURNR(t,7)]"), "[]");
    EXPECT_EQ(qsl.Root->GetVariable("t"), "10001");
}
