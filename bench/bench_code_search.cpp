// Benchmark of the search over code items, one line with both figures and
// the ratio: "Search" with two terms over 5,000 loaded items of 40 lines
// each, the results written into the grid, against a bare QSqlQuery with
// "like" on both terms over the same SQLite command table, reading every
// row it gives (goal: at most 1.5).
#include "foQelCode.h"
#include "foQelSearch.h"
#include "uBenchClock.h"
#include "uQelCodeItem.h"
#include "uQelHeap.h"
#include "uQelToolGrid.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int CRuns = 5;
constexpr int CItems = 5000;
constexpr int CLines = 40;

QString ItemCode(int AItem)
{
    QString code;
    for (int i = 0; i < CLines; ++i) {
        if (i == 7)
            code += QStringLiteral("#sql_open n=q  c=\"Select name From t%1\"\r\n").arg(AItem);
        else if (i % 3 == 0)
            code += QStringLiteral("-- step %1 of item %2\r\n").arg(i).arg(AItem);
        else if (i % 3 == 1)
            code += QStringLiteral("#log c=\"row %1: $DATA(q,name,,)\"  y=I\r\n").arg(i);
        else
            code += QStringLiteral("~ $VAL(%1)=select %2\r\n").arg(i).arg(AItem);
    }
    return code;
}

// Leaves the connection "bare" registered when it returns; main fetches it again by that name to
// load the items and to run the comparison query.
void FillTable(const QString &AFile)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    db.setDatabaseName(AFile);
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("create table sys_commands (sys_commands_id varchar(40) primary key, "
                          "name varchar(100), code text, parent varchar(40))"));
    // Without one surrounding transaction SQLite would commit each of the 5,000 inserts on its
    // own, which makes the preparation far slower.
    db.transaction();
    q.prepare(QStringLiteral("insert into sys_commands values (?, ?, ?, '')"));
    for (int i = 0; i < CItems; ++i) {
        // Values are bound by position, in the order id, name, code; the fourth column is the
        // fixed empty string in the statement. Each exec starts the positions over for the next
        // row.
        q.addBindValue(QStringLiteral("ID-%1").arg(i));
        q.addBindValue(QStringLiteral("item%1").arg(i));
        q.addBindValue(ItemCode(i));
        q.exec();
    }
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QelKeepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("commands.db"));
    FillTable(file);

    TfrmQelCode window;
    // Owns the code items, while the tree items made below only get raw pointers to them. The
    // vector is declared after window and so is destroyed before it.
    std::vector<std::unique_ptr<TCodeItemData>> items;
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("bare")));
        q.exec(QStringLiteral("select sys_commands_id, name, code, parent from sys_commands"));
        while (q.next()) {
            auto item = std::make_unique<TCodeItemData>();
            item->Loaded(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), QDateTime());
            // Links both ways: the tree item learns its data and the data learns the tree item
            // that shows it.
            auto *shown = new TQelTreeViewItem(window.tvCode, nullptr, item->Name());
            shown->SetQelData(item.get());
            item->AddItem(shown);
            items.push_back(std::move(item));
        }
    }
    TfrmQelSearch &search = *window.Search(1);
    search.edtSearch1->setText(QStringLiteral("select"));
    // Upper case on purpose of the comparison: the code holds "From", so this term is found only
    // when case is ignored, as the bare query does with lower().
    search.edtSearch2->setText(QStringLiteral("FROM"));

    int found = 0;
    const double ours = BestOf(CRuns, [&] {
        const double start = ThreadSeconds();
        // Called directly and without processEvents, so painting that the call leaves queued is
        // not part of the time.
        search.btnSearchClick();
        const double seconds = ThreadSeconds() - start;
        found = search.sgSearch->DataRowCount();
        return seconds;
    });
    int rows = 0;
    const double bare = BestOf(CRuns, [&] {
        const double start = ThreadSeconds();
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("bare")));
        q.exec(QStringLiteral("select name, code from sys_commands where lower(code) like "
                              "'%select%' and lower(code) like '%from%'"));
        // Reset in each run, so the printed number is the row count of one run and not the sum of
        // them all.
        rows = 0;
        while (q.next()) {
            // The strings are dropped at once; reading them makes the bare side pay for handing
            // out the text of each row.
            q.value(0).toString();
            q.value(1).toString();
            ++rows;
        }
        return ThreadSeconds() - start;
    });
    // Both result counts are printed so that a ratio between unequal amounts of work can be
    // noticed; the bare query should report all 5,000 items.
    std::printf("search two terms over %d items of %d lines (%d results; bare %d rows): "
                "search %8.2f ms  bare %8.2f ms  ratio %.2f (goal <= 1.5)\n",
                CItems, CLines, found, rows, ours * 1000, bare * 1000, ours / bare);
    // Drops the tree items while the data they point to still exists.
    window.tvCode->clear();
    return 0;
}
