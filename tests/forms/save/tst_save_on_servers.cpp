// The save scripts of tests/qsl/frm, the diagram's statement scripts and
// the grid row loop with a transaction per row,
// run through qslrun on PostgreSQL and MariaDB as well: the folder's
// fixture fills a scratch database on the test server, a settings file
// made from the test command's variables connects to it, and the output
// must equal the script's .out, as on SQLite.  So amounts, dates and the
// change columns are bound typed on every server, and rows affected count
// the rows an update matched.
#include "uCorpusOnServersTest.h"

using namespace qeltest;

namespace {

class SaveOnServers : public CorpusOnServersTest {
protected:
    QString Folder() const override { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
    QString Qslrun() const override { return QStringLiteral(QEL_QSLRUN_PATH); }
};
QEL_ON_BACKENDS(SaveOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(SaveOnServers, TheScriptsGiveTheirOutput)
{
    // Scripts whose output holds no SQLite message.
    for (const char *name : {"save_rows", "save_tables", "save_keys", "save_value_lists",
                             "dia_data_sql", "dia_data_missing_field", "grd_loop_trans"}) {
        SCOPED_TRACE(name);
        Exec({"drop table if exists person", "drop table if exists city",
              "drop table if exists price"});
        LoadFixture("fixture.sql");
        ExpectOutput(name);
    }
}

} // namespace
