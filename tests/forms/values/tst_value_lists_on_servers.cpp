// The value-list scripts of tests/qsl/frm that load from a database run
// through qslrun on PostgreSQL and MariaDB as well: each script's own
// fixture fills a scratch database on the test server, a settings file made
// from the test command's variables connects to it, and the output must
// equal the script's .out, as on SQLite.  So the field texts that differ by
// driver (dates with minutes or seconds, hundredths, NULL) come out alike,
// a statement of three records loads its first, refused names and missing
// fields end the command with the same messages, and a key without a
// record leaves nothing of the record shown before for a save to write to.
#include "uCorpusOnServersTest.h"

using namespace qeltest;

namespace {

class ValueListsOnServers : public CorpusOnServersTest {
protected:
    QString Folder() const override { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
    QString Qslrun() const override { return QStringLiteral(QEL_QSLRUN_PATH); }
};
QEL_ON_BACKENDS(ValueListsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(ValueListsOnServers, TheScriptsGiveTheirOutput)
{
    for (const char *name :
         {"vl_data_table", "vl_data_sql", "vl_data_missing_field", "vl_data_table_name_refused",
          "vl_data_key_refused", "vl_data_no_record"}) {
        SCOPED_TRACE(name);
        Exec({"drop table if exists person"});
        LoadFixture(QString(name) + ".sql");
        ExpectOutput(name);
    }
}

} // namespace
