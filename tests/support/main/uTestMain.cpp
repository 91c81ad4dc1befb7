// This file contains the main program of every test executable: an offscreen
// QApplication with fixed German regional settings around GoogleTest, and
// the interpreter modules of every layer the test program links.  It is
// compiled into each test program, so it sees what that program links.
#include "uQtPoolThreads.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program never formats through the process locale; the default is
    // still set so that a slip shows the German form the users expect.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    const qeltest::QtPoolThreadsIgnored poolIgnored;
    QelRegisterLinkedLayers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
