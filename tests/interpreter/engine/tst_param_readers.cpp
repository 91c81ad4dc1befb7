// Tests of the parameter readers: the scanning rule with its presence rules,
// the typed members, the data-source keywords, the key column and rights,
// and the writing of a value as a parameter that reads back as itself.
#include "uQslTestModules.h"
#include "uQStringPrint.h"
#include "uQslTestSupport.h"

#include "uQelError.h"
#include "uQelInterpreterServices.h"
#include "uQelParamText.h"

#include <gtest/gtest.h>

namespace {

// Value counts only when Present is true; for an absent parameter the test checks the untouched
// output instead.
struct FindCase {
    const char *Line;
    const char *Name;
    bool Present;
    const char *Value;
};

TEST(FindParam, PresenceAndValue)
{
    // The rows fix the scanning rule. Names match in any case and the first match wins, so A gives
    // 1, not 3. A name must start a word: "xx=1 x=2" gives 2 for x, and "x=1y=2" has no y. A quote
    // opens a quoted value only right after "=", so v=ab"c d" ends at the blank. An empty value is
    // present before a further parameter or as "", but a bare "x=" at the end of the line is
    // absent.
    const FindCase KCases[] = {
        {"a=1 b=\"x y\" A=3", "a", true, "1"},
        {"a=1 b=\"x y\" A=3", "A", true, "1"},
        {"a=1 b=\"x y\" A=3", "b", true, "x y"},
        {"a=1 b=\"x y\" A=3", "c", false, ""},
        {"c=\"a b=1\"", "b", false, ""},
        {"x=\"unclosed", "x", false, ""},
        {"x= y=2", "x", true, ""},
        {"x= y=2", "y", true, "2"},
        {"y=2 x=", "x", false, ""},
        {"sql=a=b", "sql", true, "a=b"},
        {"v=ab\"c d\"", "v", true, "ab\"c"},
        {"x=1y=2", "y", false, ""},
        {"xx=1 x=2", "x", true, "2"},
        {"  c=x", "c", true, "x"},
        {"c=\"\"", "c", true, ""},
        {"", "c", false, ""},
        {"c", "c", false, ""},
    };
    for (const FindCase &C : KCases) {
        // A marker value, so that a reader which writes its output for an absent parameter is
        // caught.
        QString LValue = QStringLiteral("untouched");
        const bool LPresent = TQelCustomInterpreter::FindParamIn(C.Line, C.Name, LValue);
        EXPECT_EQ(LPresent, C.Present) << C.Line << " / " << C.Name;
        if (LPresent)
            EXPECT_EQ(LValue, QString::fromUtf8(C.Value)) << C.Line << " / " << C.Name;
        else
            EXPECT_EQ(LValue, QStringLiteral("untouched")) << C.Line;
    }
}

TEST(FindParam, TypedReaders)
{
    qeltest::QslRoot Q;
    TQelInterpreter &R = *Q.Root;
    // Value 0 feeds r=$VAL(0). Value 9 is left unset, so rb=$VAL(9) becomes empty when replaced.
    R.SetValues(0, QStringLiteral("42"));
    R.SetLineP(QStringLiteral("i=12abc h=$1F b1=Y b2=yes b3=Ja b4=j b5=N b6=true b7= "
                              "f=1,5 g=1.5 s=Mixed r=$VAL(0) rb=$VAL(9) e= z"));
    // "12abc" is not read as 12: text that is not wholly a number gives the default. "$1F" is
    // hexadecimal, 16 + 15 = 31.
    EXPECT_EQ(R.FindParamInteger(QStringLiteral("i"), 7), 7);
    EXPECT_EQ(R.FindParamInteger(QStringLiteral("h"), 7), 31);
    EXPECT_EQ(R.FindParamInteger(QStringLiteral("none"), 7), 7);
    EXPECT_EQ(R.FindParamIntegerReplaced(R.LineP(), QStringLiteral("r"), 7), 42);
    // The default is the opposite of the expected answer here and in the next loop, so a reader
    // that merely returned its default would fail.
    for (const char *LName : {"b1", "b2", "b3", "b4"})
        EXPECT_TRUE(R.FindParamBoolean(QString::fromLatin1(LName), false)) << LName;
    // "true" is not one of the words for yes, and b7 is present but empty, so both read as false
    // in spite of the default.
    for (const char *LName : {"b5", "b6", "b7"})
        EXPECT_FALSE(R.FindParamBoolean(QString::fromLatin1(LName), true)) << LName;
    EXPECT_TRUE(R.FindParamBoolean(QStringLiteral("none"), true));
    // A decimal comma is accepted, so "1,5" is 1.5. "Mixed" is no number and gives the default
    // 2.5.
    EXPECT_FLOAT_EQ(R.FindParamSingle(QStringLiteral("f"), 0), 1.5f);
    EXPECT_FLOAT_EQ(R.FindParamSingle(QStringLiteral("s"), 2.5f), 2.5f);
    EXPECT_EQ(R.FindParamStringLower(QStringLiteral("s"), QStringLiteral("Def")),
              QStringLiteral("mixed"));
    // The default is put in lower case too, so "Def" comes back as "def".
    EXPECT_EQ(R.FindParamStringLower(QStringLiteral("none"), QStringLiteral("Def")),
              QStringLiteral("def"));
    EXPECT_EQ(R.FindParamStringReplaced(R.LineP(), QStringLiteral("r"), QString()),
              QStringLiteral("42"));
    // This form returns its default as given, without replacing $VAL(0) in it. The module form
    // tested in ModuleReaders does replace it.
    EXPECT_EQ(
        R.FindParamStringReplaced(R.LineP(), QStringLiteral("none"), QStringLiteral("$VAL(0)")),
        QStringLiteral("$VAL(0)"));
    // A present parameter that is empty, either after replacing (rb) or as written (e, followed by
    // z), reads as false and not as the default true.
    EXPECT_FALSE(R.FindParamBooleanReplaced(R.LineP(), QStringLiteral("rb"), true));
    EXPECT_FALSE(R.FindParamBooleanReplaced(R.LineP(), QStringLiteral("e"), true));
    // Here "e=" ends the line, which counts as absent, so the default true stands.
    EXPECT_TRUE(R.FindParamBooleanReplaced(QStringLiteral("a=1 e="), QStringLiteral("e"), true));
}

// Index is the number written after the keyword, or 0 when there is none.
struct QuelleCase {
    const char *Line;
    TQelDataQuelle Quelle;
    int Index;
};

TEST(FindParam, DataSource)
{
    qeltest::QslRoot Q;
    // Keywords match in any case. Digits after y or thread give the index, so "y3" is dqY with 3,
    // while "yes" and "threads" give 0. An unknown keyword and a missing parameter both end as
    // dqText, the default passed below.
    const QuelleCase KCases[] = {
        {"q=y3", dqY, 3},
        {"q=y", dqY, 0},
        {"q=yes", dqY, 0},
        {"q=thread2", dqThread, 2},
        {"q=threads", dqThread, 0},
        {"q=thread", dqThread, 0},
        {"q=Table", dqTable, 0},
        {"q=foo", dqText, 0},
        {"", dqText, 0},
        {"q=sqladd", dqSqlAdd, 0},
        {"q=merge", dqSqlMerge, 0},
        {"q=linked", dqLink, 0},
        {"q=https", dqHttp, 0},
        {"q=xmlthread", dqXMLThread, 0},
        {"q=jsonthread", dqJSONThread, 0},
        {"q=none", dqNone, 0},
        {"q=j", dqJoin, 0},
        {"q=dat", dqData, 0},
    };
    for (const QuelleCase &C : KCases) {
        // Starts at -1, so an index of 0 proves that the reader wrote it.
        int LIndex = -1;
        EXPECT_EQ(Q.Root->FindParamQuelle(C.Line, dqText, LIndex, QString()), C.Quelle) << C.Line;
        EXPECT_EQ(LIndex, C.Index) << C.Line;
    }
    int LIndex = -1;
    // The last argument is a suffix to the name: with "2" the reader takes q2=y2 and passes over
    // q=s.
    EXPECT_EQ(Q.Root->FindParamQuelle("q=s q2=y2", dqText, LIndex, "2"), dqY);
    EXPECT_EQ(LIndex, 2);
}

// A query service without a database: it names two parameters, records what is bound to them, and
// supplies its own ending for key columns.
class IdExtService : public IQelQueryService {
public:
    QStringList QueryPrepare(const QString &, const QString &, const QString &) override
    {
        // The differing case is deliberate input: the test lines write KA and kb, so binding must
        // match names without regard to case. The position in this list is the index given to
        // QuerySetValue.
        return {"ka", "KB"};
    }
    void QuerySetValue(const QString &, const QString &AName, int AIndex,
                       const QString &AValue) override
    {
        // For example, query "I1~default", index 0 and value "1" are recorded as "I1~default:0=1".
        Bound.append(AName + u':' + QString::number(AIndex) + u'=' + AValue);
    }
    QString DefaultIdExt() const override { return QStringLiteral("_nr"); }
    QStringList Bound;
};

TEST(FindParam, PrimaryKey)
{
    qeltest::QslRoot Q;
    Q.Root->SetValues(0, QStringLiteral("cust"));
    // An explicit k= wins over the table in t= and has its functions replaced, so $VAL(0)_key
    // becomes cust_key.
    EXPECT_EQ(Q.Root->GetPrimaryKey("k=$VAL(0)_key t=x", QString()), QStringLiteral("cust_key"));
    // Without k= the key is built from the table name: the part before the dot is dropped and
    // "_id" added. The suffix "2" selects t2=.
    EXPECT_EQ(Q.Root->GetPrimaryKey("t2=shop.orders", "2"), QStringLiteral("orders_id"));
    // With no table name after the dot the result is empty, not a bare "_id".
    EXPECT_EQ(Q.Root->GetPrimaryKey("t=shop.", QString()), QString());
    EXPECT_EQ(Q.Root->GetPrimaryKey("x=1", QString()), QString());
    IdExtService LService;
    // Once a query service is registered, its ending replaces "_id", so the same line now gives
    // orders_nr. Declared after LService, the registration is destroyed before the service it
    // refers to.
    TQelServiceRegistration<IQelQueryService> LRegistration(QelQueryServiceSlot, LService);
    EXPECT_EQ(Q.Root->GetPrimaryKey("t2=shop.orders", "2"), QStringLiteral("orders_nr"));
}

// A module that binds a query through SqlAndParams and reads the char case.
class QueryModule : public TQelInterpreterCustomModule {
public:
    QueryModule()
    {
        static const TQelWordRow<QueryModule> words[] = {
            {"#q", wkExact, "#q [cc=l|n|u] [PARAM=VALUE ...]",
             [](QueryModule &AModule, int) {
                 // The first argument is empty, and the values come from the executing line. The
                 // test shows the same for the char case below.
                 AModule.SqlAndParams(QString(), QStringLiteral("I1~default"),
                                      QStringLiteral("select"));
                 AModule.Case =
                     AModule.FindParamCharCase(QString(), QStringLiteral("cc"), ccNormal);
                 // "none" is not on the line, so this shows what happens to the default itself: it
                 // is replaced as well.
                 AModule.Replaced = AModule.FindParamStringReplaced(QStringLiteral("none"),
                                                                    QStringLiteral("$VAL(0)"));
             }},
        };
        RegisterWords(words);
    }
    TQelCharCase Case = ccNormal;
    QString Replaced;
};

TEST(FindParam, ModuleReaders)
{
    qeltest::QslRoot Q;
    auto LModule = std::make_unique<QueryModule>();
    // Taken before the module moves into the interpreter, which owns it from then on.
    QueryModule *M = LModule.get();
    Q.Root->RegisterModule(QStringLiteral("q"), std::move(LModule));
    IdExtService LService;
    TQelServiceRegistration<IQelQueryService> LRegistration(QelQueryServiceSlot, LService);
    Q.Root->SetValues(0, QStringLiteral("v0"));
    // KA binds to index 0 and kb to index 1. cc is on the same line but is not a name the query
    // asked for, so it is not bound.
    EXPECT_EQ(Q.run("#q KA=1 cc=Upper kb=$VAL(0)"), QString());
    EXPECT_EQ(LService.Bound, (QStringList{"I1~default:0=1", "I1~default:1=v0"}));
    EXPECT_EQ(M->Case, ccUpperCase);
    EXPECT_EQ(M->Replaced, QStringLiteral("v0")); // the module form replaces its default
    // Emptied so that the next check sees only the bindings of the second run.
    LService.Bound.clear();
    EXPECT_EQ(Q.run("#q ka=2 cc=x"), QString());
    // A query parameter missing from the line is still bound, with an empty value, rather than
    // left out.
    EXPECT_EQ(LService.Bound, (QStringList{"I1~default:0=2", "I1~default:1="}));
    // "x" is no known case, so the default returns. The first run left ccUpperCase, so this also
    // shows that the field was set anew.
    EXPECT_EQ(M->Case, ccNormal);
}

// Reads "x" with FindParamBooleanReplaced in all three module forms: on the
// executing line ("#bools"), on a given line ("#bools" with Line), and on a
// given line outside any line, by the root ("$BOOLS()").
class BoolModule : public TQelInterpreterCustomModule {
public:
    BoolModule()
    {
        // Both calls of the word must agree: the first reads the executing line, the second the
        // text the test put in Line.
        static const TQelWordRow<BoolModule> words[] = {
            {"#bools", wkExact, "#bools [x=Y|N]",
             [](BoolModule &AModule, int) {
                 AModule.Executing =
                     AModule.FindParamBooleanReplaced(QStringLiteral("x"), AModule.Default);
                 AModule.Given = AModule.FindParamBooleanReplaced(AModule.Line, QStringLiteral("x"),
                                                                  AModule.Default);
             }},
        };
        static const TQelFunctionRow<BoolModule> functions[] = {
            {"$BOOLS", qffNone, "$BOOLS()",
             [](BoolModule &AModule, const QString &, const QStringList &) {
                 // A function answers text, so the result is turned into Y or N to be compared
                 // with BoolToYN of the expected value.
                 return BoolToYN(AModule.FindParamBooleanReplaced(AModule.Line, QStringLiteral("x"),
                                                                  AModule.Default));
             }},
        };
        RegisterWords(words);
        RegisterFunctions(functions);
    }
    // Line and Default are inputs set by the test before each run; Executing and Given are the
    // answers of the word's two calls.
    QString Line;
    bool Default = false;
    bool Executing = false;
    bool Given = false;
};

struct BoolCase {
    const char *Line;
    bool Default;
    bool Expected;
};

// An absent parameter gives the default as it is; a present one, empty or
// not, is replaced and read by the J/N rule.  The module's forms read
// through the interpreter's reader and answer the same in every case.
TEST(FindParam, BooleanReplacedOneRuleForInterpreterAndModule)
{
    // Absent rows come with default true and false where the two could be confused. Replacing
    // comes before reading: value 9 is not set, so x=$VAL(9) is present and empty and gives false.
    // Quotes do not stop the replacing, and an unclosed quote makes x absent, so its default true
    // stands.
    const BoolCase KCases[] = {
        {"a=1", true, true},
        {"a=1", false, false},   // absent
        {"x= y=2", true, false}, // present and empty
        {"y=2 x=", true, true},
        {"y=2 x=", false, false},   // a key at the end is absent
        {"x=$VAL(0)", false, true}, // value 0 is "Y"
        {"x=$VAL(1)", true, false}, // value 1 is "N"
        {"x=$VAL(9)", true, false}, // no value 9: empty
        {"x=\"$VAL(0)\"", false, true},
        {"x=\"open", true, true},
    };
    qeltest::QslRoot Q;
    auto module = std::make_unique<BoolModule>();
    BoolModule *M = module.get();
    Q.Root->RegisterModule(QStringLiteral("bools"), std::move(module));
    Q.Root->SetValues(0, QStringLiteral("Y"));
    Q.Root->SetValues(1, QStringLiteral("N"));
    for (const BoolCase &c : KCases) {
        const QString line = QString::fromLatin1(c.Line);
        // Set before the runs, because the word and the function take their text and default from
        // the module.
        M->Line = line;
        M->Default = c.Default;
        EXPECT_EQ(Q.Root->FindParamBooleanReplaced(line, QStringLiteral("x"), c.Default),
                  c.Expected)
            << c.Line;
        // Preset to the wrong answer, so the checks fail if the word did not run or did not write
        // both fields.
        M->Executing = M->Given = !c.Expected;
        EXPECT_EQ(Q.run(QStringLiteral("#bools ") + line), QString()) << c.Line;
        EXPECT_EQ(M->Executing, c.Expected) << c.Line;
        EXPECT_EQ(M->Given, c.Expected) << c.Line;
        // Called on the root directly, with no line executing, so only the form with a given text
        // can answer.
        EXPECT_EQ(Q.Root->ReplaceFunctions(QStringLiteral("$BOOLS()")), BoolToYN(c.Expected))
            << c.Line;
    }
}

TEST(FindParam, VarsToStrings)
{
    qeltest::QslRoot Q;
    Q.Root->SetValues(0, QStringLiteral("5"));
    QStringList LVars;
    // Only names with the prefix v_ are taken, and the prefix is dropped. The v_no inside the
    // quoted value of x is not a parameter and must not appear. Values are unquoted and replaced,
    // so v_c=$VAL(0) gives c=5, in the order of the line.
    Q.Root->Vars2Strings("v_a=1 x=\"v_no=1\" v_b=\"x y\" v_c=$VAL(0)", LVars);
    EXPECT_EQ(LVars, (QStringList{"a=1", "b=x y", "c=5"}));
}

} // namespace

#include "uStringIniFile.h"

namespace {

// A "var" module that answers rights definitions from a table.
class RightsModule : public TQelInterpreterCustomModule {
public:
    // Keeps each name it is asked for, so the test can see which definition GetRight looked up and
    // in what spelling.
    TQelRight GetRightOfDef(const QString &AName) override
    {
        Asked.append(AName);
        // Write for the two known names and none for any other. Names are compared exactly, so
        // "MyDef" must arrive in lower case to match.
        return AName == u"mydef" || AName == u"frm" ? qrWrite : qrNone;
    }
    QStringList Asked;
};

TEST(FindParam, Rights)
{
    TQelInterpreter LRoot(itClient);
    auto LModule = std::make_unique<RightsModule>();
    RightsModule *M = LModule.get();
    LRoot.RegisterModule(QStringLiteral("var"), std::move(LModule));
    // ro=Y lowers the write right of the definition to read.
    EXPECT_EQ(LRoot.GetRight(QStringLiteral("r=MyDef ro=Y"), QString()), qrRead);
    EXPECT_EQ(LRoot.GetRight(QStringLiteral("r=MyDef"), QString()), qrWrite);
    // Without r= the definition "frm" is looked up, as the list of asked names below shows.
    EXPECT_EQ(LRoot.GetRight(QStringLiteral("x=1"), QString()), qrWrite);
    // The suffix "2" selects r2 and ro2. ro2=Y only limits a right: none stays none and is not
    // raised to read.
    EXPECT_EQ(LRoot.GetRight(QStringLiteral("r2=other ro2=Y"), QStringLiteral("2")), qrNone);
    EXPECT_EQ(M->Asked, (QStringList{"mydef", "mydef", "frm", "other"}));
}

TEST(FindParam, ConvertedReaders)
{
    qeltest::QslRoot Q;
    TQelInterpreter &R = *Q.Root;
    const QString LLine = QStringLiteral("c=Red ct=DateSek a=R b=x");
    // "Red" must give the same colour as "red", so the comparison does not rest on a colour
    // number.
    EXPECT_EQ(R.FindParamColor(LLine, QStringLiteral("c"), 7), StrToColor(QStringLiteral("red")));
    EXPECT_EQ(R.FindParamColor(LLine, QStringLiteral("none"), 7), 7u);
    EXPECT_EQ(R.FindParamCelltype(LLine, QStringLiteral("ct")), ctDateSek);
    // This reader takes no default; a missing parameter gives ctText.
    EXPECT_EQ(R.FindParamCelltype(LLine, QStringLiteral("none")), ctText);
    EXPECT_EQ(R.FindParamAlignment(LLine, QStringLiteral("a"), taCenter), taRightJustify);
    // An unknown letter falls back to the default, just as a missing parameter does.
    EXPECT_EQ(R.FindParamAlignment(LLine, QStringLiteral("b"), taCenter), taCenter);
    EXPECT_EQ(R.FindParamAlignment(LLine, QStringLiteral("none"), taDecimal2), taDecimal2);
}

TEST(FindParam, FieldsToIni)
{
    qeltest::QslRoot Q;
    Q.Root->SetValues(0, QStringLiteral("33"));
    TStringIniFile LIni;
    // Only f_ parameters become keys of the section Data, without the prefix but with their case
    // kept, as in Mixed. ref_y is not taken here, and the f_no inside a quoted value is not a
    // parameter.
    Q.Root->Fields2Ini(QStringLiteral("f_id=7 f_name=\"Mr X\" f_age=$VAL(0) x=1 ref_y=2 "
                                      "c=\"f_no=1\" f_Mixed=a"),
                       LIni);
    QStringList LKeys;
    LIni.ReadSection(QStringLiteral("Data"), LKeys);
    EXPECT_EQ(LKeys, (QStringList{"id", "name", "age", "Mixed"}));
    EXPECT_EQ(LIni.ReadString("Data", "name", ""), QStringLiteral("Mr X"));
    EXPECT_EQ(LIni.ReadString("Data", "age", ""), QStringLiteral("33"));
}

// A data row of two fields, names compared without regard to case.
class RowSource : public IQelFieldSource {
public:
    // AValue is written only when the field exists. A false answer lets the caller keep the
    // parameter's own text, as the test below shows for "v" and "a b".
    bool FieldValue(const QString &AName, const QString &, QString &AValue) const override
    {
        if (AName.compare(QStringLiteral("cust_no"), Qt::CaseInsensitive) == 0) {
            AValue = QStringLiteral("K-1");
            return true;
        }
        if (AName.compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0) {
            AValue = QStringLiteral("Meier");
            return true;
        }
        return false;
    }
};

TEST(FindParam, FieldsToIniData)
{
    qeltest::QslRoot Q;
    Q.Root->SetValues(0, QStringLiteral("v"));
    RowSource LRow;
    TStringIniFile LIni;
    // The entry k names the field cust_no, which no parameter on the line writes as a key; it
    // still appears with the row's value K-1 in the results.
    LIni.WriteString("Additional", "k", "cust_no");
    LIni.WriteString("Additional", "c1", "name");
    // A value that names a field takes the row's content: f_id=cust_no gives K-1. "!" stands for
    // the field of the parameter's own name, so f_name gives Meier. $VAL(0) becomes "v", which is
    // no field and stays as text. ref_ parameters are taken here too.
    Q.Root->Fields2IniData(QStringLiteral("f_id=cust_no f_name=! f_x=$VAL(0) ref_y=\"a b\""),
                           QStringLiteral("."), LIni, &LRow, true, dqSQL);
    // With these arguments the values go to both sections, so each is checked for the same
    // content.
    for (const char *LSection : {"Data", "DB"}) {
        EXPECT_EQ(LIni.ReadString(LSection, "id", ""), QStringLiteral("K-1"));
        EXPECT_EQ(LIni.ReadString(LSection, "name", ""), QStringLiteral("Meier"));
        EXPECT_EQ(LIni.ReadString(LSection, "x", ""), QStringLiteral("v"));
        EXPECT_EQ(LIni.ReadString(LSection, "y", ""), QStringLiteral("a b"));
        EXPECT_EQ(LIni.ReadString(LSection, "cust_no", ""), QStringLiteral("K-1"));
    }
    TStringIniFile LOther;
    Q.Root->Fields2IniData(QStringLiteral("f_id=cust_no"), QStringLiteral("."), LOther, &LRow,
                           false, dqFile);
    // The default "absent" tells a missing key from an empty one: here id is written, but empty,
    // although the row has the field cust_no.
    EXPECT_EQ(LOther.ReadString("Data", "id", "absent"), QString());
}

} // namespace

// A value written by QelQslValue reads back as itself and hides no other
// parameter; what no QSL text holds is refused by name.
TEST(ParamText, WrittenValuesReadBackAsThemselves)
{
    // Values that could break a line: empty, with blanks at the front or in a row, with a tab,
    // with "=", or holding what looks like a parameter of its own.
    const char *const readable[] = {"name", "Odd Name", "",         "x   z=$VAR(p)",
                                    "a=b",  " lead",    "tab\there"};
    for (const char *text : readable) {
        const QString value = QString::fromUtf8(text);
        // y=1 follows so that an empty x is not the last thing on the line, and so that a badly
        // ended value would swallow y and be noticed.
        const QString line = "x=" + QelQslValue(value) + " y=1";
        SCOPED_TRACE(line.toStdString());
        QString read, other;
        EXPECT_TRUE(TQelCustomInterpreter::FindParamIn(line, "x", read));
        EXPECT_EQ(read, value);
        EXPECT_TRUE(TQelCustomInterpreter::FindParamIn(line, "y", other));
        EXPECT_EQ(other, "1");
        // One value contains "z=$VAR(p)"; it must stay inside x and not be found as a parameter z.
        EXPECT_FALSE(TQelCustomInterpreter::FindParamIn(line, "z", other));
    }
    // A plain word is written bare, while QelQslQuoted puts quotes around the same word.
    EXPECT_EQ(QelQslValue("name"), "name");
    EXPECT_EQ(QelQslQuoted("name"), "\"name\"");
    for (const char *text : {"a\"b", "two\nlines", "cr\r"}) {
        try {
            QelQslValue(QString::fromUtf8(text));
            // Reached only if no error was thrown, so a value that was accepted fails the test.
            ADD_FAILURE() << text << " written";
        } catch (const EQelError &E) {
            EXPECT_EQ(E.Message(), QString("Cannot write «%1» into a QSL line: it holds a double "
                                           "quote or a line break")
                                       .arg(QString::fromUtf8(text)));
        }
    }
}
