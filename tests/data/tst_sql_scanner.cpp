// Tests of the ":name" scanner: which colons are placeholders, the order of
// names and the positional text.
#include "uQelSqlScanner.h"

#include <gtest/gtest.h>

namespace {

// A case pairs an SQL text with what the scan must return. Names holds each name once, in its
// first spelling, and Occurrences holds one index into Names per placeholder, in text order:
// "select :Id, :x, :ID" gives the names Id and x and the occurrences 0, 1, 0.
struct TScanCase {
    const char *Label;
    const char *Sql;
    QStringList Names;
    QList<int> Occurrences;
    const char *Positional; // nullptr: the text unchanged
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing case
// instead of the bytes of the struct.
void PrintTo(const TScanCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Label;
}

class SqlScanner : public ::testing::TestWithParam<TScanCase> {};

TEST_P(SqlScanner, FindsPlaceholders)
{
    const TScanCase &c = GetParam();
    const TQelSqlScan scan = QelScanSql(QString::fromUtf8(c.Sql));
    EXPECT_EQ(scan.Names, c.Names);
    EXPECT_EQ(scan.Occurrences, c.Occurrences);
    EXPECT_EQ(scan.Positional, QString::fromUtf8(c.Positional ? c.Positional : c.Sql));
}

const TScanCase CScanCases[] = {
    {"none", "select 1", {}, {}, nullptr},
    {"two",
     "select * from t where a = :a and b = :b",
     {"a", "b"},
     {0, 1},
     "select * from t where a = ? and b = ?"},
    {"repeatedCaseInsensitive", "select :Id, :x, :ID", {"Id", "x"}, {0, 1, 0}, "select ?, ?, ?"},
    {"inString", "select ':no', :yes", {"yes"}, {0}, "select ':no', ?"},
    {"doubledQuote", "select 'it''s :no', :yes", {"yes"}, {0}, "select 'it''s :no', ?"},
    {"quotedIdentifier",
     "select \":no\", `:no2` from t where a=:yes",
     {"yes"},
     {0},
     "select \":no\", `:no2` from t where a=?"},
    {"lineComment", "select :a -- :x here\n, :b", {"a", "b"}, {0, 1}, "select ?  \n, ?"},
    {"lineCommentOnly", "select 1 -- :x", {}, {}, nullptr},
    {"blockComment", "select /* :x */ :a", {"a"}, {0}, "select   ?"},
    {"hintKept", "select /*+ :x */ :a", {"a"}, {0}, "select /*+ :x */ ?"},
    {"cast", "select :a::int, x::text", {"a"}, {0}, "select ?::int, x::text"},
    {"castOnly", "select '1'::int", {}, {}, nullptr},
    {"assign", "do $$ begin x := 1; end $$", {}, {}, nullptr},
    {"assignOutsideBody", "select @v := :a", {"a"}, {0}, "select @v := ?"},
    {"dollarBody", "select $$ :no $$, :a", {"a"}, {0}, "select $$ :no $$, ?"},
    {"dollarTag",
     "select $fn$ :no $x$ :no $fn$, :a",
     {"a"},
     {0},
     "select $fn$ :no $x$ :no $fn$, ?"},
    {"positionalDollar", "select $1, :a", {"a"}, {0}, "select $1, ?"},
    {"dollarInIdentifier", "select a$b$ :a", {"a"}, {0}, "select a$b$ ?"},
    {"digitAfterColon", "select arr[1:2], :a", {"a"}, {0}, "select arr[1:2], ?"},
    {"underscoreName", "select :_k1", {"_k1"}, {0}, "select ?"},
    {"unterminatedString", "select :a, 'open :no", {"a"}, {0}, "select ?, 'open :no"},
};

// The label becomes part of the test's name, so a new case needs a label of its own made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SqlScanner, ::testing::ValuesIn(CScanCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.Label); });

TEST(SqlScannerStatements, SemicolonFollowedByTextOutsideQuotesAndComments)
{
    // Blanks, comments and further semicolons after the first semicolon still count as one
    // statement. A quoted text there does not: "select 1;'x'" counts as several.
    const struct {
        const char *Sql;
        bool Several;
    } cases[] = {
        {"select 1", false},
        {"select 1;", false},
        {"select 1; \r\n -- done\n /* end */ ;", false},
        {"select ';' || \";\" || `;`, $$ a; b $$", false},
        {"select 1 -- ; delete\n", false},
        {"select 1 /* ; delete */", false},
        {"select 1; select 2", true},
        {"insert into t (name) values ('X','pwned'); delete from t_up; /*) values (:name)", true},
        {"select 1;'x'", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelScanSql(QString::fromUtf8(c.Sql)).SeveralStatements, c.Several) << c.Sql;
}

} // namespace
