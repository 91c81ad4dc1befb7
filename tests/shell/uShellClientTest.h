// This file contains TClientFolderTest, a client installation for the tests
// that log in: a fixed key table, the program folder and the user settings
// folder below the test's folder, an SQLite database of the schema
// generation 303 with the user "anna" (password "geheim"), a settings file
// whose [DB] lists it as "testdb" ("Test DB"), the data layer, and the main
// window with the driver of its modal windows. Tearing down frees the
// window, then the data layer, and unregisters the user switch's source.
#pragma once

#include "foMain.h"
#include "uQelDataLayer.h"
#include "uShellTestDriver.h"
#include "uTestSupport.h"

#include <QStringList>
#include <memory>

class TClientFolderTest : public qeltest::TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The groups of "anna"; "user.staff" unless a test says otherwise.
    virtual QStringList AnnaGroups() const { return {"user.staff"}; }
    // Writes the settings file: [DB] with db_1=testdb, then ASection.
    void WriteSettings(const QString &ASection);

    QString FDbFile; // the SQLite database of the installation
    std::unique_ptr<TQelDataLayer> FLayer;
    std::unique_ptr<TfrmMain> FMain;
    TModalDriver FDriver;
};
