// Every row of the core words and of the tables of the interpreter layer's
// modules has a one-line synopsis that starts with its word or name.
#include "uModuleTableCheck.h"
#include "uQStringPrint.h"

#include <gtest/gtest.h>

TEST(ModuleTables, EveryRowOfTheInterpreterLayerHasASynopsis)
{
    QStringList faults;
    const QList<qeltest::TTableRows> counted = qeltest::CheckEveryTable(faults);
    EXPECT_EQ(faults, QStringList());
    ASSERT_EQ(counted.size(), 11); // the core words and the ten modules
    EXPECT_EQ(qeltest::RowsOf(counted, "core").Words, 12);
    // The layer's own modules have rows; the others are the empty base.
    EXPECT_GT(qeltest::RowsOf(counted, "var").Words, 0);
    EXPECT_EQ(qeltest::RowsOf(counted, "trans").Words, 3);
    EXPECT_EQ(qeltest::RowsOf(counted, "trans").Functions, 2);
    EXPECT_EQ(qeltest::RowsOf(counted, "db").Words, 0);
}

TEST(ModuleTables, TheCheckNamesEveryKindOfBadRow)
{
    const TQelTableEntry KBad[] = {
        {"#a", ""},
        {"#a", "#a x=1\n#a y=2"},
        {"#a", " #a x=1"},
        {"$B", "$C(X)"},
    };
    QStringList faults;
    for (const TQelTableEntry &entry : KBad)
        qeltest::CheckSynopsis(QStringLiteral("m"), entry, faults);
    EXPECT_EQ(faults,
              (QStringList{"m #a: no synopsis", "m #a: more than one line",
                           "m #a: blanks around \" #a x=1\"", "m $B: \"$C(X)\" names another"}));
}
