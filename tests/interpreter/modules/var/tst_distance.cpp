// Tests of the edit distance and the address match score of the "var"
// module: the two-row distance against the full matrix, and the score in
// single precision through scripts.
#include "QslFunctionCases.h"

#include "uQelDistance.h"
#include "uQelError.h"

#include <algorithm>
#include <random>
#include <vector>

using qeltest::QslFunctionTest;

namespace {

// The distance as the whole matrix computes it (texts already trimmed).
int FullMatrixDistance(const QString &A, const QString &B)
{
    const qsizetype n = A.size();
    const qsizetype m = B.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (A.at(i - 1) == B.at(j - 1) ? 0 : 1)});
    return d[n][m];
}

QString RandomText(std::mt19937 &AGen, int AMaxLength)
{
    // A small alphabet makes equal characters common; "ä" and a surrogate
    // half count as 16-bit characters like any other.
    static const QString alphabet = QStringLiteral("abcAä") + QChar(0xD83D);
    std::uniform_int_distribution<int> length(1, AMaxLength);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QString text;
    for (int i = length(AGen); i > 0; --i)
        text += alphabet.at(pick(AGen));
    return text;
}

} // namespace

TEST(Distance, TwoRowsGiveTheFullMatrixResult)
{
    std::mt19937 gen(20240229);
    for (int round = 0; round < 500; ++round) {
        const QString a = RandomText(gen, 30);
        const QString b = RandomText(gen, 30);
        ASSERT_EQ(QelLevenshtein(a, b), FullMatrixDistance(a, b))
            << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(Distance, EdgeCases)
{
    EXPECT_EQ(QelLevenshtein("flaw", "lawn"), 2);
    EXPECT_EQ(QelLevenshtein("  abc\t", "abc\r\n"), 0);
    EXPECT_EQ(QelLevenshtein("abc", "Abc"), 1);
    EXPECT_EQ(QelLevenshtein("", "abc"), 3);
    EXPECT_EQ(QelLevenshtein("abc", " "), 3);
    EXPECT_EQ(QelLevenshtein("", ""), 0);
    EXPECT_EQ(QelLevenshtein("a b", "ab"), 1); // inner blanks count
}

// 10 001 × 10 001 characters pass the limit of 10^8 cells.
TEST(Distance, TooLongTextsEndWithAnError)
{
    const QString a(10001, u'a');
    try {
        QelLevenshtein(a, a);
        FAIL() << "no error";
    } catch (const EQelError &error) {
        EXPECT_EQ(error.Message(), "QelLevenshtein - Error: texts too long");
    }
    EXPECT_EQ(QelLevenshtein(QString(10000, u'a'), QString(10000, u'a')), 0);
}

TEST_F(QslFunctionTest, DistanceLevenshteinFunction)
{
    Root->SetValues(0, QString(10001, u'x'));
    ExpectCases({
        {"$LEVENSHTEIN(flaw,lawn)", "2"},
        {"$LEVENSHTEIN( flaw ,flaw)", "0"},
        {"$LEVENSHTEIN(,abc)", "3"},
        {"$LEVENSHTEIN(a)", "ERROR List index out of bounds (1)"},
        {"$LEVENSHTEIN($VAL(0),$VAL(0))", "ERROR Error: QelLevenshtein - Error: texts too long"},
    });
    EXPECT_EQ(LogOf("E"), QStringList({"QelLevenshtein - Error: texts too long"}));
}

TEST_F(QslFunctionTest, DistanceAddressScore)
{
    ExpectCases({
        {"$ADRKORR(str,Hauptstr,Hauptstr)", "100,00"},
        {"$ADRKORR(x,Meier,Maier)", "80,00"},
        {"$ADRKORR(minlen,Hauptstrasse,Hauptstr)", "100,00"},
        {"$ADRKORR(MinLen,Hauptstrasse,Hauptstr)", "100,00"},
        {"$ADRKORR(str,Hauptstrasse,Hauptstr)", "60,00"},
        {"$ADRKORR(x,,Maier)", "85,00"},
        {"$ADRKORR(minlen,,Maier)", "85,00"},
        {"$ADRKORR(x,Meier,Maier,y,,z)", "65,00"}, // 20 + 15
        {"$ADRKORR(x,abc,abd)", "66,67"},          // 33,333334 in single precision
        {"$ADRKORR(x, abc, abd)", "75,00"},        // the blanks count in the lengths
        {"$ADRKORR(a,,,b,,,c,,,d,,,e,,,f,,,g,,)", "-5,00"},
        {"$ADRKORR(x,abc,abd,y,z,w,q)", "-33,33"}, // 33,33 + 100; a seventh parameter is ignored
        {"$ADRKORR(x,a)", "100,00"},
        {"$ADRKORR()", "100,00"},
    });
}

// A distance above 10 737 418 makes d × 200 leave 32 bits; the product of
// the lengths stays below the limit because the second text is one letter.
TEST_F(QslFunctionTest, DistanceAddressScorePenaltyOverflow)
{
    QString result;
    try {
        Var().ReplaceFunction("$ADRKORR", {"x", QString(11'000'000, u'b'), "a"}, result);
        FAIL() << "no error";
    } catch (const EQelError &error) {
        EXPECT_EQ(error.Message(), "Integer overflow");
    }
    EXPECT_TRUE(Var().ReplaceFunction("$ADRKORR", {"x", QString(10'000'000, u'b'), "a"}, result));
    EXPECT_EQ(result, "-100,00"); // 2E9 ÷ 10 000 001: no lower bound
}
