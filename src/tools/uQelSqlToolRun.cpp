// This file contains the shared select run of the SQL tools (see
// uQelSqlToolRun.h).
#include "uQelSqlToolRun.h"

#include "dmMain.h"
#include "uQelCodeUtils.h"
#include "uQelError.h"
#include "uQelInterpreterServices.h"
#include "uQelNumberRules.h"
#include "uQelSqlErrorPlace.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// Closes the named query of a run however the run ends.
class TQueryCloser {
public:
    TQueryCloser(TQelDbCon *ACon, QString AName) : FCon(ACon), FName(std::move(AName)) {}
    // Destructors are noexcept by default, so an error leaving this one would end the program,
    // even while another error is on its way to the caller.
    ~TQueryCloser()
    {
        try {
            QelRequireDataMain().QueryClose(FCon, FName);
        } catch (...) {
            // Closing never fails a run that already failed.
        }
    }
    // A copy would close the same named query a second time.
    TQueryCloser(const TQueryCloser &) = delete;
    TQueryCloser &operator=(const TQueryCloser &) = delete;

private:
    TQelDbCon *FCon; // not owned
    QString FName;
};

} // namespace

QComboBox *QelNewRowLimitBox(QWidget *AParent)
{
    auto *box = new QComboBox(AParent);
    box->setEditable(true);
    box->addItems({QStringLiteral("42"), QStringLiteral("256"), QStringLiteral("1337"),
                   QStringLiteral("5000")});
    box->setCurrentText(QStringLiteral("42"));
    return box;
}

void QelFillConnectionBox(QComboBox *ABox)
{
    const QSignalBlocker block(ABox);
    ABox->clear();
    ABox->addItems(QelRequireDataMain().GetDbConnectionList());
    // With no connections the index is -1, so nothing is selected.
    ABox->setCurrentIndex(ABox->count() > 0 ? 0 : -1);
}

QString QelToolSeconds(qint64 ANanoSeconds)
{
    return FormatFloat(QStringLiteral("0.000"), double(ANanoSeconds) / 1e9);
}

TQelSqlToolRun QelRunToolSelect(const QString &ACon, QPlainTextEdit *AMemo, TQelSimpleGrid &AGrid,
                                const QFont &AFont, int ALimit)
{
    const QString text = AMemo->toPlainText();
    QElapsedTimer timer;
    // Started before the replacement and read after the grid is filled, so the seconds cover the
    // whole run and not just the database's part.
    timer.start();
    TdataMain &dm = QelRequireDataMain();
    TQelSqlToolRun run;
    run.Statement = dm.ReplaceSqlFunction(text);
    TQelDbCon *con = &dm.RequireQelDbCon(ACon);
    const QString name = QStringLiteral("Select");
    // Created before the prepare so that a failing prepare is followed by the close as well. The
    // dataset is declared after it and is therefore released before the query is closed.
    TQueryCloser closer(con, name);
    TQelDatasetPtr data;
    try {
        dm.QueryPrepare(con, name, run.Statement);
        // A limit of 0 or less still asks for one row, while SqlOpen below receives ALimit
        // unchanged.
        data = dm.QueryOpen(con, name, false, std::max(ALimit, 1));
    } catch (const EQelError &E) {
        // The error leaves before SqlOpen is reached, which keeps the previous result in the grid.
        // Errors of the replacement or the connection lookup arise outside this try and select
        // nothing.
        QelSelectErrorPlace(AMemo, run.Statement, E.Message());
        throw;
    }
    run.Opened = data && data->Active();
    // An unopened dataset takes the place of a declined one, so SqlOpen runs in both cases and the
    // old rows do not stay.
    TQelDataset none(name, con->Kind());
    TQelCodeUtils::SqlOpen(AGrid, AFont, run.Opened ? *data : none, ALimit);
    run.Seconds = QelToolSeconds(timer.nsecsElapsed());
    return run;
}

// AUse runs while the query is still open; the closer acts after it returns or throws. The dataset
// pointer must therefore not be kept beyond the call. AMaxRows is passed on as given, without the
// lower bound of 1 that QelRunToolSelect applies.
void QelUseToolQuery(const QString &ACon, const QString &AName, const QString &ASql, int AMaxRows,
                     const std::function<void(TQelDataset *)> &AUse)
{
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon *con = &dm.RequireQelDbCon(ACon);
    TQueryCloser closer(con, AName);
    dm.QueryPrepare(con, AName, ASql);
    const TQelDatasetPtr data = dm.QueryOpen(con, AName, false, AMaxRows);
    AUse(data && data->Active() ? data.get() : nullptr);
}

void QelSelectErrorPlace(QPlainTextEdit *AMemo, const QString &AStatement, const QString &AMessage)
{
    // Positions found in the statement fit the memo only while both texts are equal; a replaced
    // function of another length would shift everything after it.
    if (AMemo->toPlainText() != AStatement)
        return;
    const TQelSqlErrorPlace place = QelSqlErrorPlace(AStatement, AMessage);
    if (!place.Found())
        return;
    QTextCursor cursor = AMemo->textCursor();
    cursor.setPosition(place.Start);
    // The first setPosition moves the anchor along, this one leaves it at the start, and the text
    // between becomes the selection. A place of length 0 only moves the caret.
    cursor.setPosition(place.Start + place.Length, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection shows only once it is set back.
    AMemo->setTextCursor(cursor);
    AMemo->setFocus();
}

// Qt does not support exceptions passing through its event handling, hence the catch-all at the
// end. An empty AAction throws std::bad_function_call and is shown like other standard exceptions.
void QelToolEvent(const std::function<void()> &AAction) noexcept
{
    try {
        AAction();
    } catch (const EQelError &E) {
        QelShowErrorMessage(E.Message());
    } catch (const std::exception &E) {
        QelShowErrorMessage(QString::fromUtf8(E.what()));
    } catch (...) {
        QelShowErrorMessage(QStringLiteral("unknown error"));
    }
}
