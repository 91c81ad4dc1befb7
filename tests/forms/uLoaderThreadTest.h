// This file contains the fixture of the form builder's loader-thread
// tests: the grid data fixture with statements that take long on each
// backend, a wait for the thread list to empty and the look-ups the tests
// share.
#pragma once

#include "uGridDataSupport.h"

#include <QString>
#include <QStringList>

class TQelPageSegment;

namespace qeltest {

class LoaderThreadTest : public GridDataTest {
protected:
    // ScratchDbTest::Series over the column name alone, ordered backwards
    // and limited by the first SQL parameter (":id"), so that a keyed load
    // waits for the whole series before its first record.
    QString KeyedSeries(int ACount) const;
    // Events run until the thread list is empty (at most 60 s).
    bool WaitForLoaders();
    // Events run for AMs milliseconds.
    static void RunEvents(int AMs);
    TQelPageSegment *Segment(const QString &AName) const;
    TQelSimpleGrid &Grid(const QString &AName) const;
    // The first lines of a page with one grid segment AName of columns
    // "id" and "name".
    static QStringList Page(const QString &AName);
    bool Logged(const QString &AText) const;
};

} // namespace qeltest
