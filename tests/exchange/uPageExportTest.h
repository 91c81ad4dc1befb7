// This file contains the fixture of the page export tests: a root "I1" on
// a shown offscreen panel with the owner-drawn grid, the rights of an
// administrator or of a user of the group "staff", save dialogs answered
// from a queue of file names (empty: cancelled), and the opened documents
// and message boxes recorded.
#pragma once

#include "uOsStuff.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"

#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>

class TQelFrmModule;
class TQelPage;
class TQelPageSegment;
class TQelSimpleGrid;

namespace qeltest {

class TPageExportServices : public IQelFileDialogService,
                            public IQelDesktopService,
                            public IQelMessageBoxService,
                            public IQelUserRights {
public:
    TOutcome ChooseFile(bool ASave, const QString &AFilter, const QString &,
                        QString &AFileName) override;
    bool Run(const TShellOpenPlan &APlan) override;
    void ShowError(const QString &AText) override { Boxes << AText; }
    bool RightIsAdmin() const override { return Admin; }
    QStringList UserGroups() const override { return {QStringLiteral("staff")}; }

    std::deque<QString> SaveAnswers; // the names the save dialogs take, in order
    QStringList Dialogs;             // the filter of every dialog asked
    QStringList Opened;              // the files opened, with their folders
    QStringList Boxes;               // the message boxes shown
    bool Admin = true;
};

class PageExportTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the lines; the message of the error that ended them, or "".
    QString Run(const QStringList &ALines);
    TQelFrmModule &Frm() const;
    TQelPage &Page() const;
    TQelPageSegment &Segment(const QString &AName) const;
    TQelSimpleGrid &Grid(const QString &AName) const;
    // Fills the grid's data rows: one row per entry, its cells in column
    // order (stored texts).
    static void Fill(TQelSimpleGrid &AGrid, const QList<QStringList> &ARows);

    TPageExportServices Services;
    QWidget FPanel;
    std::unique_ptr<TQelInterpreter> FRoot;
    std::unique_ptr<LogCapture> Log;

private:
    std::optional<TQelServiceRegistration<IQelFileDialogService>> FDialogs;
    std::optional<TQelServiceRegistration<IQelDesktopService>> FDesktop;
    std::optional<TQelServiceRegistration<IQelMessageBoxService>> FBoxes;
    std::optional<TQelServiceRegistration<IQelUserRights>> FRights;
};

} // namespace qeltest
