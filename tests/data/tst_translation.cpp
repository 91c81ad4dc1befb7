// Tests of the translation cache and the "trans" module on the platform's
// translation tables of SQLite, PostgreSQL and MariaDB: translations with
// and without a text, new words, the language command with the user
// settings file, QelTranslate, $LANGUAGE, the tessmar schema and a refused
// insert inside an open transaction.
#include "uScratchDbTest.h"
#include "uQelDataLayer.h"
#include "uQelTranslation.h"
#include "uQslTestSupport.h"

#include <QFile>
#include <QRegularExpression>

using namespace qeltest;

namespace {

class Translation : public ScratchDbTest {
protected:
    void Start(Generation AGen = Generation::qg303)
    {
        StartPlatform(AGen);
        Exec(platformLanguageSql(AGen, "L-EN", "English"));
        Exec(platformLanguageSql(AGen, "L-DE", "deutsch"));
        Exec(platformWordSql(AGen, "W1", "Yes", "L-EN", "Yes!"));
        Exec(platformWordSql(AGen, "W2", "Empty", "L-EN", ""));
        Exec(platformWordSql(AGen, "W3", "Bare"));
    }
    QStringList Words(const QString &AWord)
    {
        FDm->QueryPrepare(FDm->DefaultCon(), "probe",
                          "select translate_word_id from " + platformSchema(FGen) +
                              "translate_word where word = :w")
            ->ParamAsString("w", AWord);
        const TQelDatasetPtr ds = FDm->QueryOpen(FDm->DefaultCon(), "probe");
        QStringList ids;
        for (int r = 0; r < ds->RecordCount(); ++r)
            ids << ds->TextAt(r, 0);
        return ids;
    }
    QString Eval(const QString &AText) { return FQsl.Root->ReplaceFunctions(AText); }
    QslRoot FQsl;
};
QEL_ON_EVERY_BACKEND(Translation);

class TranslationPostgres : public Translation {};
QEL_ON_BACKENDS(TranslationPostgres, ::qeltest::Backend::Postgres);

TEST_P(Translation, WordsWithAndWithoutATranslation)
{
    Start();
    ClassSetLanguage("English");
    EXPECT_EQ(CurrentLanguageId, "L-EN");
    EXPECT_EQ(Eval("$T(Yes)"), "Yes!");
    EXPECT_EQ(Eval("$T(yES)"), "Yes!");    // the cache ignores case
    EXPECT_EQ(Eval("$T(Empty)"), "Empty"); // an empty text gives the word
    EXPECT_EQ(Eval("$T(Bare)"), "Bare");
    EXPECT_EQ(QelTranslate("$T(Yes)"), "Yes!");
    EXPECT_EQ(QelTranslate("$t(Yes)"), "$t(Yes)");
    EXPECT_EQ(QelTranslate("plain"), "plain");
}

// A new word is inserted once, with a new upper-case GUID; "$T(Yes" is the
// word "Ye" (the last character is taken for the parenthesis).
TEST_P(Translation, NewWordsAreInsertedOnce)
{
    Start();
    ClassSetLanguage("English");
    EXPECT_EQ(Eval("$T(Brandneu)"), "Brandneu");
    EXPECT_EQ(Eval("$T(Brandneu)"), "Brandneu");
    const QStringList ids = Words("Brandneu");
    ASSERT_EQ(ids.size(), 1);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(ids.first())
                    .hasMatch())
        << ids.first().toStdString();
    EXPECT_EQ(QelTranslate("$T(Yes"), "Ye");
    EXPECT_EQ(Words("Ye").size(), 1);
}

TEST_P(Translation, SetLanguageWritesTheUserSettingsFile)
{
    Start();
    int changed = 0;
    FQsl.Root->OnChangeLanguage = [&](TQelCustomInterpreter *) { ++changed; };
    ASSERT_EQ(FQsl.run("#set_language z=english"), "") << FQsl.Log->dump().toStdString();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(CurrentLanguageName, "English");
    EXPECT_EQ(Eval("$LANGUAGE(ID)"), "L-EN");
    EXPECT_EQ(Eval("$LANGUAGE(name)"), "English");
    ASSERT_TRUE(FDm->UserIni());
    QFile file(FDm->UserIni()->FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << FDm->UserIni()->FileName().toStdString();
    EXPECT_TRUE(file.readAll().contains("Language=English"));
    EXPECT_EQ(Eval("$T(Yes)"), "Yes!");
    // An unknown language keeps the current one; the cache is read again.
    ASSERT_EQ(FQsl.run("#setlanguage z=klingon"), "");
    EXPECT_EQ(CurrentLanguageName, "English");
    ASSERT_EQ(FQsl.run("#language_set z=DEUTSCH"), "");
    EXPECT_EQ(CurrentLanguageName, "deutsch");
    EXPECT_EQ(Eval("$T(Yes)"), "Yes");
    EXPECT_EQ(changed, 3);
}

TEST_P(TranslationPostgres, SchemaTessmarUnderQg303QM)
{
    Start(Generation::qg303QM);
    ClassSetLanguage("english");
    EXPECT_EQ(CurrentLanguageId, "L-EN");
    EXPECT_EQ(Eval("$T(Yes)"), "Yes!");
    EXPECT_EQ(Eval("$T(Neu)"), "Neu");
    EXPECT_EQ(Words("Neu").size(), 1); // in tessmar.translate_word
}

// A refused insert inside the script's open transaction neither fails the
// word nor the transaction: what the script wrote before and after commits.
TEST_P(Translation, RefusedInsertLeavesAnOpenTransactionUsable)
{
    Start();
    ClassSetLanguage("English");
    Exec({"create table t_tx (n integer)"});
    const int before = TranslationCacheCount();
    const QString tooLong = QString("x").repeated(300); // the word column holds 255
    FDm->StartTransaction("default");
    FDm->QueryPrepare(FDm->DefaultCon(), "w", "insert into t_tx values (1)");
    FDm->QueryExecute(FDm->DefaultCon(), "w");
    if (FBackend != Backend::Sqlite) { // SQLite does not enforce the length
        EXPECT_EQ(TranslateWord(tooLong), tooLong);
    }
    FDm->QueryPrepare(FDm->DefaultCon(), "w", "insert into t_tx values (2)");
    FDm->QueryExecute(FDm->DefaultCon(), "w");
    FDm->Commit("default");
    FDm->QueryPrepare(FDm->DefaultCon(), "w", "select count(*) from t_tx");
    EXPECT_EQ(FDm->QueryOpen(FDm->DefaultCon(), "w")->AsString(0), "2");
    if (FBackend != Backend::Sqlite) {
        EXPECT_EQ(TranslationCacheCount(), before); // the next use tries again
    }
}

} // namespace
