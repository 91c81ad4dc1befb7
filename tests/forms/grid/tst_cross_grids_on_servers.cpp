// The cross-grid scripts of tests/qsl/frm run through qslrun on PostgreSQL
// and MariaDB as well: each script's own fixture fills a scratch database on
// the test server, a settings file made from the test command's variables
// connects to it, and the output must equal the script's .out, as on
// SQLite.  So month keys made from dates by the same statement, numeric
// amounts and NULL row, column and group keys fill the same cells.
#include "uCorpusOnServersTest.h"

using namespace qeltest;

namespace {

class CrossGridsOnServers : public CorpusOnServersTest {
protected:
    QString Folder() const override { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
    QString Qslrun() const override { return QStringLiteral(QEL_QSLRUN_PATH); }
};
QEL_ON_BACKENDS(CrossGridsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(CrossGridsOnServers, TheScriptsGiveTheirOutput)
{
    for (const char *name : {"xgrd_data", "xxgrd_data"}) {
        SCOPED_TRACE(name);
        Exec({"drop table if exists month_list", "drop table if exists sales",
              "drop table if exists periods", "drop table if exists qsales"});
        LoadFixture(QString(name) + ".sql");
        ExpectOutput(name);
    }
}

} // namespace
