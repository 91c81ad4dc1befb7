// The map data script of tests/qsl/frm runs through qslrun on PostgreSQL and
// MariaDB as well: its fixture fills a scratch database on the test server,
// a settings file made from the test command's variables connects to it,
// and the output must equal the script's .out, as on SQLite.  So the
// table, statement and join sources read booleans (true/false, 1/0, "J"),
// NULLs and date "cdate" fields alike on every database.
#include "uCorpusOnServersTest.h"

using namespace qeltest;

namespace {

class MapsOnServers : public CorpusOnServersTest {
protected:
    QString Folder() const override { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
    QString Qslrun() const override { return QStringLiteral(QEL_QSLRUN_PATH); }
};
QEL_ON_BACKENDS(MapsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(MapsOnServers, TheScriptGivesItsOutput)
{
    Exec({"drop table if exists rooms", "drop table if exists visits"});
    LoadFixture("map_data_sources.sql");
    ExpectOutput("map_data_sources");
}

} // namespace
