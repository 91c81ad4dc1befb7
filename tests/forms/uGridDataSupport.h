// This file contains the fixture of the grid data tests: a scratch
// database on each backend with the data module on it, the process-wide
// caches, the real owner-drawn grid as the segments' body, and a root
// interpreter "I1" on a shown offscreen panel whose form is a page.  Tests
// either run QSL lines on it or fill a grid segment of the page from C++.
#pragma once

#include "uFormsTestSupport.h"
#include "uScratchDbTest.h"

#include "uQelDataset.h"
#include "uQelSimpleGrid.h"

#include <QStringList>
#include <memory>
#include <optional>

class TQelPageSegment;

namespace qeltest {

class GridDataTest : public ScratchDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The root interpreter on the panel, its form a page (a new one
    // replaces the one before).
    void NewRoot();
    // Runs the lines; false when an error ended them (Error holds it).
    bool Run(const QStringList &ALines);
    TQelFrmModule &Frm() const;
    // A new grid segment in a category of the form's page, and its grid.
    TQelPageSegment &AddGridSegment();
    static TQelSimpleGrid &GridOf(TQelPageSegment &ASegment);
    // A data column (field AField, source dqSQL, all cross groups) of type
    // AType.
    static TQelSgColumn &DataColumn(TQelSimpleGrid &AGrid, const QString &AField,
                                    TQelPageCellType AType = ctText);
    // The open record set of a statement on the default connection.
    std::shared_ptr<TQelDataset> Open(const QString &ASql);
    // Text of data cell (ACol, ARow).
    static QString Text(TQelSimpleGrid &AGrid, int ACol, int ARow);
    // The type name of a time stamp column on this backend.
    QString Stamp() const;
    // Counts the statements the data layer opens from now on.
    void CountStatements();
    int StatementCount() const;

    std::unique_ptr<QWidget> FPanel;
    std::unique_ptr<TQelInterpreter> FRoot;
    QStringList Log;
    QString Error;
    // An administrator unless a test says otherwise.
    TTestRights FRights;

private:
    std::optional<TQelServiceRegistration<IQelUserRights>> FRightsRegistration;
    int FPerformanceLogStart = 0;
};

} // namespace qeltest
