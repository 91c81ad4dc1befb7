// This file contains the tree fill figure of bench_forms (see
// uBenchTreeFill.h).
#include "uBenchTreeFill.h"

#include "uBenchClock.h"
#include "uBenchDataLayer.h"
#include "uBenchForm.h"
#include "uBenchRounds.h"
#include "uBenchServer.h"
#include "dmMain.h"
#include "uQelDataServices.h"
#include "uQelDataset.h"
#include "uQelFrmModule.h"
#include "uQelTree.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

// Times two ways of filling the same tree from the same 100,000-row query and prints both times
// with their ratio. One side runs the interpreter's own lines, the other opens the query itself
// and creates and writes each node by hand. TreeFillBenchmark makes the table and the form once,
// then runs both sides in each round on one shared tree, which each side empties before its clock
// starts. The times gather in two vectors that are reduced to best and median at the end.
constexpr int CParents = 1000;
constexpr int CChildren = 100;
constexpr int CRounds = 5;
// The order by kid keeps a parent's rows together; DirectSeconds relies on this to notice a new
// parent by comparing with the previous key alone.
const QString CSelect =
    QStringLiteral("select kid, kname, oid, oname from bench_t order by kid, oid");
const QString CSel = QStringLiteral("_bench_node");

void FillTable(QSqlDatabase &ADb)
{
    BenchExec(ADb, "create table bench_t (kid varchar(20), kname varchar(40), oid varchar(20), "
                   "oname varchar(40))");
    // The counter n runs from 0 to 99999 and n / 100 is an integer division, so n = 12345 gives
    // K0123, customer 123, O012345 and order 12345. The literal 100 must equal CChildren, or the
    // table no longer holds CParents parents. The zero padding makes text order equal numeric
    // order.
    BenchExec(ADb, "with recursive g(n) as (select 0 union all select n + 1 from g where n < " +
                       QString::number(CParents * CChildren - 1) +
                       ") insert into bench_t select printf('K%04d', n / 100), 'customer ' || "
                       "(n / 100), printf('O%06d', n), 'order ' || n from g");
}

TQelTree &TreeOf(TQelInterpreter &ARoot)
{
    auto *frm = dynamic_cast<TQelFrmModule *>(ARoot.GetModule(QStringLiteral("frm")));
    return *frm->Tree();
}

void Empty(TQelTree &ATree)
{
    ATree.Root()->ClearChilds();
    ATree.RefreshVisibleNodes();
}

double QslSeconds(TQelInterpreter &ARoot)
{
    TQelTree &tree = TreeOf(ARoot);
    Empty(tree);
    const double start = ThreadSeconds();
    RunQsl(ARoot, "#tree_node k=kid u=r nc=Y c1=kid c2=kname s=" + CSel +
                      "\n#tree_node k=oid u=l c1=oid c2=oname s=" + CSel + "\n#sql " + CSelect +
                      "\n#tree_fillsql");
    const double seconds = ThreadSeconds() - start;
    // A wrong parent count is only reported on stderr; the time still goes into the result.
    if (tree.Root()->ChildCount() != CParents)
        std::fprintf(stderr, "the tree does not hold %d parents\n", CParents);
    return seconds;
}

// A node's ini as the definition line writes it, and its row values.
void WriteNode(TQelTreeNode &ANode, const QString &AKey, const QString &AKeyValue,
               const QString &ACaption, const QString &ACaptionValue)
{
    TStringIniFile &ini = ANode.Ini;
    ini.WriteString("Additional", "k", AKey);
    ini.WriteString("Additional", "sel", CSel);
    ini.WriteString("Additional", "treefocus", "J");
    ini.WriteString("Additional", "c1", AKey);
    ini.WriteString("Additional", "c2", ACaption);
    for (const char *section : {"Data", "DB"}) {
        ini.WriteString(section, AKey, AKeyValue);
        ini.WriteString(section, ACaption, ACaptionValue);
    }
    // For the parent K0007 the text is "K0007 - customer 7".
    ANode.Text = AKeyValue + " - " + ACaptionValue;
}

double DirectSeconds(TQelInterpreter &ARoot)
{
    TQelTree &tree = TreeOf(ARoot);
    Empty(tree);
    const double start = ThreadSeconds();
    TdataMain &data = QelRequireDataMain();
    data.QueryPrepare(QStringLiteral("default"), QStringLiteral("bench~direct"), CSelect);
    const TQelDatasetPtr dataset =
        data.QueryOpen(QStringLiteral("default"), QStringLiteral("bench~direct"));
    tree.BeginUpdate();
    QString lastKey;
    TQelTreeNode *parent = nullptr;
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        const QString kid = dataset->AsString(0);
        // The null test lets the first row open a parent whatever its key; after that only a
        // changed kid does, so 100 rows share one parent.
        if (!parent || kid != lastKey) {
            parent = TQelTreeNode::CreateInsertItem(&tree, nullptr, QString());
            WriteNode(*parent, "kid", kid, "kname", dataset->AsString(1));
            lastKey = kid;
        }
        TQelTreeNode *child = TQelTreeNode::CreateInsertItem(&tree, parent, QString());
        WriteNode(*child, "oid", dataset->AsString(2), "oname", dataset->AsString(3));
    }
    tree.EndUpdate();
    return ThreadSeconds() - start;
}

} // namespace

void TreeFillBenchmark()
{
    TBenchDataLayer dataLayer;
    const TBenchSqliteFile file(FillTable);
    TBenchForm form(SqliteBenchSection(file.Path()));
    RunQsl(*form.Root, QStringLiteral("#frm y=treepage"));
    std::vector<double> qsl, direct;
    for (int i = 0; i < CRounds; ++i) {
        // The side that goes first alternates.
        if (i % 2) {
            qsl.push_back(QslSeconds(*form.Root));
            direct.push_back(DirectSeconds(*form.Root));
        } else {
            direct.push_back(DirectSeconds(*form.Root));
            qsl.push_back(QslSeconds(*form.Root));
        }
        // Runs the pending deleteLater deletions between rounds, outside both timings, so that
        // they do not pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Empty(TreeOf(*form.Root));
    // The ratios are QSL over direct: 1.2 s against 0.8 s prints 1.50.
    std::printf("\"#tree_fillsql\" of %d parents x %d children, 2 definitions (processor time): "
                "direct calls best %.3f s median %.3f s   QSL best %.3f s median %.3f s   "
                "ratio best %.2f median %.2f\n",
                CParents, CChildren, Best(direct), Median(direct), Best(qsl), Median(qsl),
                Best(qsl) / Best(direct), Median(qsl) / Median(direct));
}
