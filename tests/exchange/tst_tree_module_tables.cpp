// Every row of the tables of a root made with the exchange layer has a
// one-line synopsis; the "xml" and "json" modules bring all their words and
// functions.
#include "uModuleTableCheck.h"
#include "uQStringPrint.h"

#include <gtest/gtest.h>

TEST(ModuleTables, EveryRowOfTheTreeModulesHasASynopsis)
{
    QStringList faults;
    const QList<qeltest::TTableRows> counted = qeltest::CheckEveryTable(faults);
    EXPECT_EQ(faults, QStringList());
    EXPECT_EQ(qeltest::RowsOf(counted, "xml").Words, 5);
    EXPECT_EQ(qeltest::RowsOf(counted, "xml").Functions, 7);
    EXPECT_EQ(qeltest::RowsOf(counted, "json").Words, 6);
    EXPECT_EQ(qeltest::RowsOf(counted, "json").Functions, 7);
}
