// Tests of the loader data store: holding time on a clock the test moves,
// keys case aside, entry lines, list values, and the cache filters with
// their key order.
#include "uQelSimpleDataStore.h"

#include <gtest/gtest.h>

namespace {

// Builds a record from two parallel lists: the text at an index belongs to the field name at the
// same index.
TQelLoaderRecord Record(const QStringList &ANames, const QStringList &ATexts)
{
    return QelTextRecord(ANames, ATexts);
}

class LoaderStore : public ::testing::Test {
protected:
    // Declared before FStore, because members are initialised in this order and the store's clock
    // reads FNow. The clock captures this, so a test moves the time by assigning FNow, without
    // sleeping.
    QDateTime FNow{QDate(2024, 3, 5), QTime(12, 0, 0)};
    TQelSimpleDataStore FStore{[this] { return FNow; }};
};

TEST_F(LoaderStore, HoldingTimeExpiresAndRemovesTheEntry)
{
    FStore.HoldingSeconds = 10;
    FStore.WriteData("k", "", Record({"Name"}, {"old"}));
    TQelStoreEntryPtr entry;
    FNow = FNow.addSecs(9);
    ASSERT_TRUE(FStore.HasData("k", entry));
    EXPECT_EQ(entry->Value("name"), "old");
    // The stamp is the time of the write; the clock already stands at 12:00:09.
    EXPECT_EQ(entry->Value(CQelStoreTimeStamp), "05.03.2024 12:00:00");
    // 9 + 2 = 11 seconds since the write, one more than the entry is held.
    FNow = FNow.addSecs(2);
    // The failed lookup has two effects: it empties the pointer that still held the entry from the
    // first lookup, and it takes the entry out of the store.
    EXPECT_FALSE(FStore.HasData("k", entry));
    EXPECT_FALSE(entry);
    EXPECT_EQ(FStore.Count(), 0);
    // The key is free again after the removal. While an entry is held, a second write under its
    // key would be discarded.
    FStore.WriteData("k", "", Record({"Name"}, {"new"}));
    ASSERT_TRUE(FStore.HasData("k", entry));
    EXPECT_EQ(entry->Value("NAME"), "new");
}

TEST_F(LoaderStore, HoldingZeroNeverExpires)
{
    // HoldingSeconds keeps its default here, which the test relies on being 0.
    FStore.WriteData("k", "", Record({"a"}, {"1"}));
    FNow = FNow.addYears(5);
    TQelStoreEntryPtr entry;
    EXPECT_TRUE(FStore.HasData("k", entry));
}

TEST_F(LoaderStore, KeysCaseAsideAndTheFirstWriteStays)
{
    // The prefix goes before each field name, so X is read back as p_x, again with letter case
    // aside.
    FStore.WriteData("A", "p_", Record({"X", "Empty"}, {"first", ""}));
    FStore.WriteData("a", "p_", Record({"X"}, {"second"}));
    TQelStoreEntryPtr entry;
    ASSERT_TRUE(FStore.HasData("a", entry));
    EXPECT_EQ(entry->Value("p_x"), "first");
    // An empty value leaves no line and reads as empty.
    EXPECT_EQ(entry->LineCount(), 2);
    QString value = "unchanged";
    // Find tells a missing line from an empty text by its result; Value gives an empty text for
    // both.
    EXPECT_FALSE(entry->Find("p_empty", value));
    EXPECT_EQ(entry->Value("p_empty"), "");
}

TEST_F(LoaderStore, ListValuesKeepLaterEmptiesOnly)
{
    struct Case {
        QStringList Values;
        QString Expected;
    };
    // Empty values before the first text are dropped, and after it each value adds a separator. So
    // "", "a", "" gives "a,": the first adds nothing, the last only the comma.
    const Case cases[] = {{{"", "a", ""}, "a,"}, {{"a", "", "b"}, "a,,b"}, {{"", ""}, ""}};
    int n = 0;
    for (const Case &c : cases) {
        std::vector<TQelLoaderRecord> records;
        for (const QString &v : c.Values)
            records.push_back(Record({"F"}, {v}));
        // The cases share one store, so each one needs a key of its own.
        const QString key = QString::number(++n);
        FStore.WriteList(key, "", ",", records);
        TQelStoreEntryPtr entry;
        ASSERT_TRUE(FStore.HasData(key, entry));
        EXPECT_EQ(entry->Value("f"), c.Expected) << c.Values.join('|').toStdString();
    }
}

TEST_F(LoaderStore, CacheFiltersAndKeyOrder)
{
    // Keys 1 to 10, with code X at 2 and 10 only and the same January 2024 range in each record.
    // When several records match, the expected key is the first in text order.
    for (int i = 1; i <= 10; ++i)
        FStore.WriteData(QString::number(i), "",
                         Record({"code", "von", "bis"},
                                {i == 2 || i == 10 ? "X" : "Y", "01.01.2024", "31.01.2024"}));
    struct Case {
        QStringList Row;
        QString Statement;
        QString Key; // empty: no match
    };
    // A statement holds a word, the index of a grid cell and field names. date_gdd wants the
    // cell's day within von to bis. date_ggdd takes two cells as a range that must overlap von to
    // bis: 20.01. to 10.02. meets January, 01.02. to 10.02. does not. date_ggd wants the field von
    // within the two cells, where 01.01. counts as inside a range beginning on 01.01.
    const Case cases[] = {
        {{"X"}, "eq 0 code", "10"}, // "10" sorts before "2"
        {{"x"}, "eq 0 code", ""},
        {{"x"}, "eqic,0,code", "10"},
        {{"15.01.2024"}, "date_gdd 0 von bis", "1"},
        {{"15.02.2024"}, "date_gdd 0 von bis", ""},
        {{""}, "date_gdd 0 von bis", ""},
        {{"20.01.2024", "10.02.2024"}, "date_ggdd 0 1 von bis", "1"},
        {{"01.02.2024", "10.02.2024"}, "date_ggdd 0 1 von bis", ""},
        {{"01.01.2024", "31.12.2024"}, "date_ggd 0 1 von", "1"},
        {{"X"}, "EQ 0 nothing", "1"},   // not a statement word: holds always
        {{"X"}, "eq -1 code", ""},      // a column the grid lacks
        {{"X"}, "eq \"0\" code", "10"}, // quotes group an item
    };
    for (const Case &c : cases) {
        TQelStoreEntryPtr entry;
        const bool found = FStore.HasCacheData(c.Row, {c.Statement}, entry);
        EXPECT_EQ(found, !c.Key.isEmpty()) << c.Statement.toStdString();
        if (found) {
            TQelStoreEntryPtr byKey;
            FStore.HasData(c.Key, byKey);
            // Compares the pointers, not the texts: the filter search must hand out the very entry
            // that the store keeps under that key.
            EXPECT_EQ(entry.get(), byKey.get()) << c.Statement.toStdString();
        }
    }
}

// Record positions written in order, other keys, and a position whose
// entry expired and was written again: one key order, texts case aside.
TEST_F(LoaderStore, PositionsAndOtherKeysShareOneKeyOrder)
{
    FStore.HoldingSeconds = 10;
    FStore.WriteData("11a", "", Record({"code", "id"}, {"Z", "11a"}));
    // Code Z stands at 11a and at 12, so the search below shows where the text key was sorted in
    // among the positions.
    for (qint64 n = 1; n <= 12; ++n)
        FStore.WriteData(n, "", Record({"code", "id"}, {n == 12 ? "Z" : "Y", QString::number(n)}));
    FStore.WriteData(3, "", Record({"code", "id"}, {"Y", "3 again"})); // held: discarded
    EXPECT_EQ(FStore.Count(), 13);
    TQelStoreEntryPtr entry;
    ASSERT_TRUE(FStore.HasCacheData({"Z"}, {"eq 0 code"}, entry));
    EXPECT_EQ(entry->Value("id"), "11a"); // 1, 10, 11, 11a, 12, 2, ...
    ASSERT_TRUE(FStore.HasData("3", entry));
    EXPECT_EQ(entry->Value("id"), "3");

    // All entries are now past their 10 seconds, but only the one that is looked up gets removed.
    FNow = FNow.addSecs(11);
    EXPECT_FALSE(FStore.HasData("3", entry)); // expired: removed
    EXPECT_EQ(FStore.Count(), 12);
    // The position 3 comes back as a text key, followed by 13 as a position again; both have to
    // land in the same order.
    FStore.WriteData("3", "", Record({"code", "id"}, {"W", "3 new"}));
    FStore.WriteData(13, "", Record({"code", "id"}, {"W", "13"}));
    ASSERT_TRUE(FStore.HasCacheData({"W"}, {"eq 0 code"}, entry));
    EXPECT_EQ(entry->Value("id"), "13"); // "13" before "3"
    ASSERT_TRUE(FStore.HasData("3", entry));
    EXPECT_EQ(entry->Value("id"), "3 new");
    // 12 left, plus the new 3 and 13. Neither the writes nor the filter search removed the other
    // expired entries.
    EXPECT_EQ(FStore.Count(), 14);
}

// Here a row is a list of pairs of data field name and text, and the statement names the cell
// instead of giving an index. That name is compared with its letter case: Code finds the cell,
// code does not.
TEST_F(LoaderStore, SGridFiltersReadCellsByDataFieldName)
{
    FStore.WriteData("1", "", Record({"code"}, {"X"}));
    TQelStoreEntryPtr entry;
    EXPECT_TRUE(FStore.HasCacheDataSGrid({{"other", "Y"}, {"Code", "X"}}, {"eq Code code"}, entry));
    EXPECT_FALSE(FStore.HasCacheDataSGrid({{"code", "X"}}, {"eq Code code"}, entry));
}

TEST_F(LoaderStore, StampTextFormattedOncePerSecond)
{
    FStore.WriteData("a", "", Record({"x"}, {"1"}));
    // The writes happen at 0, 400 and 1100 milliseconds, so the first two fall into one second and
    // share a stamp text, while the third needs a new one.
    FNow = FNow.addMSecs(400);
    FStore.WriteData("b", "", Record({"x"}, {"1"}));
    FNow = FNow.addMSecs(700);
    FStore.WriteData("c", "", Record({"x"}, {"1"}));
    TQelStoreEntryPtr a, b, c;
    FStore.HasData("a", a);
    FStore.HasData("b", b);
    FStore.HasData("c", c);
    EXPECT_EQ(a->Value(CQelStoreTimeStamp), b->Value(CQelStoreTimeStamp));
    EXPECT_EQ(c->Value(CQelStoreTimeStamp), "05.03.2024 12:00:01");
}

// Record positions fill blocks that a later store on the same thread
// reuses: entries handed out keep theirs, and no store sees another's
// values, also with more fields per record than before.
TEST_F(LoaderStore, PositionEntriesOutliveTheirStoreAndItsSuccessors)
{
    // Writes 1500 records at positions 1 to 1500. The id is the position and the fields from f2 on
    // hold the code and their number, so a value left over from another store would show.
    const auto fill = [&](TQelSimpleDataStore &AStore, const QString &ACode, int AFields) {
        QStringList names{"code", "id"}, texts{ACode, ""};
        for (int f = 2; f < AFields; ++f) {
            names << QString("f%1").arg(f);
            texts << ACode + QString::number(f);
        }
        for (qint64 n = 1; n <= 1500; ++n) {
            texts[1] = QString::number(n);
            AStore.WriteData(n, "", Record(names, texts));
        }
    };
    // Declared outside the block, so that both entries are still held after the store they came
    // from is destroyed.
    TQelStoreEntryPtr early, late;
    {
        TQelSimpleDataStore first{[this] { return FNow; }};
        fill(first, "A", 2);
        ASSERT_TRUE(first.HasData("5", early));
        ASSERT_TRUE(first.HasData("1200", late));
    }
    // First as many fields as in the store before, then more, so that reused blocks have to take
    // larger records too.
    for (int fields : {2, 8}) {
        TQelSimpleDataStore next{[this] { return FNow; }};
        fill(next, "B", fields);
        EXPECT_EQ(next.Count(), 1500);
        TQelStoreEntryPtr entry;
        EXPECT_FALSE(next.HasCacheData({"A"}, {"eq 0 code"}, entry));
        ASSERT_TRUE(next.HasCacheData({"B"}, {"eq 0 code"}, entry));
        EXPECT_EQ(entry->Value("id"), "1");
        ASSERT_TRUE(next.HasData("1500", entry));
        EXPECT_EQ(entry->Value("id"), "1500");
        // The additional line is the time stamp.
        EXPECT_EQ(entry->LineCount(), fields + 1);
        // With 8 fields this reads f7 and expects B7; with 2 fields it reads f1, a name that was
        // not written, and expects an empty text.
        EXPECT_EQ(entry->Value(QString("f%1").arg(fields - 1)),
                  fields > 2 ? "B" + QString::number(fields - 1) : "");
    }
    EXPECT_EQ(early->Value("code") + early->Value("id"), "A5");
    EXPECT_EQ(late->Value("code") + late->Value("id"), "A1200");
    EXPECT_EQ(late->Value(CQelStoreTimeStamp), "05.03.2024 12:00:00");
}

TEST(LoaderFilterStatement, SplitAndJoin)
{
    // Blanks and commas both separate items, and two blanks in a row make no empty item. Joining
    // writes commas and puts quotes around an item with a blank, so that splitting gives the same
    // items back.
    EXPECT_EQ(QelSplitFilterStatement("eq  1,name"), QStringList({"eq", "1", "name"}));
    EXPECT_EQ(QelSplitFilterStatement("eq \"a b\",c"), QStringList({"eq", "a b", "c"}));
    EXPECT_EQ(QelJoinFilterStatement({"eq", "a b", "3"}), "eq,\"a b\",3");
    EXPECT_EQ(QelSplitFilterStatement(QelJoinFilterStatement({"eq", "a b", "3"})),
              QStringList({"eq", "a b", "3"}));
}

} // namespace

// Only under scripts/tsan.sh (QEL_PLANT_RACE=1): a worker slot's thread and
// this thread write one counter without a lock, which ThreadSanitizer must
// report.
#include "uQelThreadCon.h"

#include <QtGlobal>
#include <future>

namespace {

TEST(LoaderRace, PlantedRaceOnAWorkerSlot)
{
    if (!qEnvironmentVariableIsSet("QEL_PLANT_RACE"))
        GTEST_SKIP() << "only for the ThreadSanitizer check";
    auto settings = std::make_shared<TQelConnectSettings>();
    settings->ProviderName = "SQLite";
    settings->Database = ":memory:";
    TQelThreadCon slot(0, "sqlite");
    slot.ConnectDatabase(settings, {});
    int counter = 0;
    std::promise<void> done;
    slot.Post([&](TQelThreadCon &) {
        for (int i = 0; i < 1000; ++i)
            ++counter;
        done.set_value();
    });
    for (int i = 0; i < 1000; ++i)
        ++counter;
    // The posted job refers to counter and done on this stack. Both are destroyed before slot, so
    // the test must not return until the job has finished with them.
    done.get_future().wait();
    EXPECT_GT(counter, 0);
}

} // namespace
