// This file contains the translation tables of the data module (see
// uQelTranslationStore.h).
#include "uQelTranslationStore.h"

#include "dmMain.h"
#include "uQelCommandTable.h"
#include "uQelError.h"

#include <memory>

namespace {

// Reads and writes the translation tables through the default connection, and keeps the chosen
// language in the user's settings file. FindLanguage turns a language name into the id that
// LoadWords takes for either of its two translation columns. The database methods share the query
// name CQuery: each prepares its text, sets the values and then opens or executes it by that name.
const QString CQuery = QStringLiteral("Translation");
const QString CSavepoint = QStringLiteral("qel_translate");

std::unique_ptr<TQelTranslationStore> GStore;

QString Schema(const TQelDbCon &ACon)
{
    return ACon.QelGen == qg303QM ? QStringLiteral("tessmar.") : QString();
}

// A statement of the savepoint, outside the confirmations of scripts.
void RunSavepointSql(TQelDbCon &ACon, const QString &ASql)
{
    // A query name of its own keeps these statements apart from the insert already prepared under
    // CQuery.
    TQelParamsPtr q = ACon.GetQuery("intern savepoint");
    q->SetSql(ASql);
    q->Execute();
}

} // namespace

bool TQelTranslationStore::FindLanguage(const QString &AName, QString &AStoredName, QString &AId)
{
    TQelDbCon &con = FDm.RequireDefaultCon();
    // Both sides are upper-cased, so "german" finds "German"; AStoredName then returns the
    // spelling in the table.
    TQelParamsPtr q = FDm.QueryPrepare(&con, CQuery,
                                       "select * from " + Schema(con) +
                                           "translate_language where upper(name) = upper(:kname)");
    q->ParamAsString("kname", AName);
    TQelDatasetPtr ds = FDm.QueryOpen(&con, CQuery);
    if (!ds || !ds->Active() || ds->IsEmpty())
        return false;
    AStoredName = ds->AsString("name");
    AId = ds->AsString("translate_language_id");
    return true;
}

void TQelTranslationStore::LoadWords(const QString &AK1, const QString &AK2, const TAddWord &AAdd)
{
    TQelDbCon &con = FDm.RequireDefaultCon();
    const QString s = Schema(con);
    // The outer joins keep a word that has no translation in one or both languages. The order of
    // the selected columns matters, because the loop below reads them by position 0, 1 and 2.
    TQelParamsPtr q = FDm.QueryPrepare(
        &con, CQuery,
        QString("select w.word, t1.translation as trans_1, t2.translation as trans_2 from "
                "%1translate_word w left outer join %1translate_translation t1 on "
                "t1.translate_word_id = w.translate_word_id and t1.translate_language_id = :k1 "
                "left outer join %1translate_translation t2 on t2.translate_word_id = "
                "w.translate_word_id and t2.translate_language_id = :k2")
            .arg(s));
    q->ParamAsString("k1", AK1);
    q->ParamAsString("k2", AK2);
    TQelDatasetPtr ds = FDm.QueryOpen(&con, CQuery);
    if (!ds || !ds->Active())
        return;
    for (int row = 0; row < ds->RecordCount(); ++row)
        AAdd(ds->TextAt(row, 0), ds->TextAt(row, 1), ds->TextAt(row, 2));
}

void TQelTranslationStore::InsertWord(const QString &AWord, bool AFromQelTranslate)
{
    TQelDbCon &con = FDm.RequireDefaultCon();
    // The same name goes into the SQL text and into ParamAsDateTime; with AFromQelTranslate set,
    // the values end in ":kdatechg".
    const QString dateParam = AFromQelTranslate ? "kdatechg" : "datechg";
    TQelParamsPtr q = FDm.QueryPrepare(
        &con, CQuery,
        QString("insert into %1translate_word (translate_word_id, word, datechg) values (:kid, "
                ":kword, :%2)")
            .arg(Schema(con), dateParam));
    q->ParamAsString("kid", QelNewGuid());
    q->ParamAsString("kword", AWord);
    q->ParamAsDateTime(dateParam, QelNowSeconds());
    // Outside a transaction a failed insert has no earlier work to endanger, so no savepoint is
    // needed.
    if (!con.InTransaction()) {
        FDm.QueryExecute(&con, CQuery);
        return;
    }
    RunSavepointSql(con, "savepoint " + CSavepoint);
    // On PostgreSQL a failed statement blocks the whole transaction until a rollback. Going back
    // to the savepoint undoes only the insert, so the caller's earlier work survives and the
    // caller still gets the error.
    try {
        FDm.QueryExecute(&con, CQuery);
    } catch (...) {
        RunSavepointSql(con, "rollback to savepoint " + CSavepoint);
        throw;
    }
    // Released after success, so that savepoints do not pile up when many words are inserted in
    // one transaction.
    RunSavepointSql(con, "release savepoint " + CSavepoint);
}

void TQelTranslationStore::StoreLanguage(const QString &AName)
{
    TStringIniFile *user = FDm.UserIni();
    // Without a user settings file the choice is not stored, and no error is raised.
    if (!user)
        return;
    user->WriteString("Language", "Language", AName);
    user->UpdateFile();
}

void QelRegisterTranslationStore(TdataMain &ADm)
{
    // Destroys the old store before the new one is constructed; the assignment alone would build
    // the new one first.
    GStore.reset();
    GStore = std::make_unique<TQelTranslationStore>(ADm);
}

void QelUnregisterTranslationStore()
{
    GStore.reset();
}
