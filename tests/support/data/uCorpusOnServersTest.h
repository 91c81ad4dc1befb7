// This file contains the fixture of the tests that run corpus scripts
// through qslrun on the PostgreSQL and MariaDB test servers as well: a
// script's fixture fills the scratch database, a settings file made from
// the test command's variables connects qslrun to it, and the script's
// output is compared with its .out, as on SQLite.
//
//     class MyScriptsOnServers : public qeltest::CorpusOnServersTest {
//     protected:
//         QString Folder() const override { return QEL_QSL_CORPUS_DIR "/frm"; }
//         QString Qslrun() const override { return QEL_QSLRUN_PATH; }
//     };
//     QEL_ON_BACKENDS(MyScriptsOnServers, Backend::Postgres, Backend::MariaDb);
//
// The folders come from the test program's own definitions, so that this
// library names no folder of the checkout.
#pragma once

#include "uScratchDbTest.h"

namespace qeltest {

// The text of a UTF-8 file; empty when it cannot be read.
QString readCorpusText(const QString &APath);

class CorpusOnServersTest : public ScratchDbTest {
protected:
    // The corpus folder of the scripts and their fixtures.
    virtual QString Folder() const = 0;
    // Where qslrun lies.
    virtual QString Qslrun() const = 0;

    // The text of AFile in the folder.
    QString FolderText(const QString &AFile) const;
    // Runs the statements of the fixture file AFile of the folder on the
    // scratch database. MariaDB's "timestamp" columns would fill
    // themselves, so they are "datetime" there.
    void LoadFixture(const QString &AFile) const;
    // qslrun's output for the script AName of the folder (its .args
    // first) on the scratch database, run in the test's folder.
    QString RunScript(const QString &AName) const;
    // The script's output equals its .out.
    void ExpectOutput(const QString &AName) const;
};

} // namespace qeltest
