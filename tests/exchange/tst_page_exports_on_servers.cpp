// The export scripts of tests/qsl/xls whose grids come from the database
// run through qslrun on PostgreSQL and MariaDB as well: the folder's
// fixture fills a scratch database on the test server, and the cells read
// back from the written workbook must equal the script's .out, as on
// SQLite: dates, date-times, amounts, integers and NULLs give the same
// cells on every backend.
#include "uCorpusOnServersTest.h"

using namespace qeltest;

namespace {

class PageExportsOnServers : public CorpusOnServersTest {
protected:
    QString Folder() const override { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/xls"; }
    QString Qslrun() const override { return QStringLiteral(QEL_QSLRUN_PATH); }
};
QEL_ON_BACKENDS(PageExportsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(PageExportsOnServers, TheCellsAreThoseOfSqlite)
{
    LoadFixture("fixture.sql");
    for (const char *name : {"export_typed", "export_columns", "export_page"}) {
        SCOPED_TRACE(name);
        ExpectOutput(name);
    }
}

} // namespace
