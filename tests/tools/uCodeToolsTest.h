// The fixture of the code editor's database tests: the platform tables of
// a generation on the backend of the test's parameter, code items as rows,
// and the step runner on that database as the logged-in user "anna".
#pragma once

#include "uScratchDbTest.h"

#include <QString>
#include <QStringList>

namespace qeltest {

class CodeToolsTest : public ScratchDbTest {
protected:
    // The scratch database with the platform tables of generation 303 and
    // the data module on it; false when the test is skipped or failed.
    bool SetUpPlatform();
    // A row of the command table (datechg "null" for none).
    QStringList CommandRow(const QString &AId, const QString &AName, const QString &AParent,
                           const QString &ACode,
                           const QString &ADateChg = "'2026-01-02 03:04:05'") const;
    // Runs the steps through toolsrun on the scratch database; the exit
    // code goes to AExitCode when given.
    QString RunSteps(const QString &ASteps, int *AExitCode = nullptr) const;
    // The lines toolsrun prints for the steps, without a login (as an
    // administrator), on the scratch database.
    QStringList RunLines(const QString &ASteps) const;
    // Runs the wizards' preview lines (the rights, AFrmLine, the page, its
    // division and category) followed by ABody through qslrun as an
    // administrator on the scratch database; its output, the exit code
    // expected to be 0.
    QString RunPreviewScript(const QString &AFrmLine, const QString &ABody) const;
    // The user column of the command table in this test's generation.
    QString UserColumn() const { return FGen == Generation::qg301 ? "userchg" : "usrchg"; }
};

} // namespace qeltest
