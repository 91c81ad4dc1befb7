// The multi-level and path tree fill scripts of tests/qsl/frm run through
// qslrun on PostgreSQL and MariaDB as well: each script's own fixture fills
// a scratch database on the test server, a settings file made from the
// test command's variables connects to it, and the output must equal the
// script's .out, as on SQLite.  So the keys change, the limit lines come and
// the paths nest alike on every server.
#include "uCorpusOnServersTest.h"

using namespace qeltest;

namespace {

class TreeFillsOnServers : public CorpusOnServersTest {
protected:
    QString Folder() const override { return QStringLiteral(QEL_QSL_CORPUS_DIR) + "/frm"; }
    QString Qslrun() const override { return QStringLiteral(QEL_QSLRUN_PATH); }
};
QEL_ON_BACKENDS(TreeFillsOnServers, Backend::Postgres, Backend::MariaDb);

TEST_P(TreeFillsOnServers, TheScriptsGiveTheirOutput)
{
    for (const char *name : {"tree_fillsql", "tree_fillpath"}) {
        SCOPED_TRACE(name);
        Exec({"drop table if exists korder", "drop table if exists folder"});
        LoadFixture(QString(name) + ".sql");
        ExpectOutput(name);
    }
}

} // namespace
