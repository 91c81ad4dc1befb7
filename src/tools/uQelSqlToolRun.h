// This file contains the run of a select that the SQL runner and the select
// builder share: the memo text with its $-functions replaced, prepared and
// opened as the named query "Select" on a connection (the select
// confirmation applies), read up to the rows shown into a result grid, and
// closed again on every way out; plus the guard of the tools' event entries
// and the boxes both frames show.
#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QFont;
class QPlainTextEdit;
class TQelDataset;
class TQelSimpleGrid;
class QWidget;

struct TQelSqlToolRun {
    QString Statement;   // as run: the memo text after the replacement
    bool Opened = false; // false: declined in the confirmation window
    QString Seconds;     // the elapsed seconds, "0,000"
};

// Runs the text of AMemo on connection ACon (empty: "default") into AGrid
// with the row limit ALimit (at most max(ALimit, 1) rows are read).  A
// declined select leaves the grid with no rows.  Raises the driver's
// message, the grid unchanged, after selecting in AMemo the place the
// message names (when the replacement left the text as it was).  Raises
// "Connection not found: <name>" for an unknown connection.
TQelSqlToolRun QelRunToolSelect(const QString &ACon, QPlainTextEdit *AMemo, TQelSimpleGrid &AGrid,
                                const QFont &AFont, int ALimit);

// Prepares ASql as the named query AName on ACon, opens it as a select (at
// most AMaxRows rows), hands the dataset to AUse (none when the select was
// declined) and closes the query on every way out.
void QelUseToolQuery(const QString &ACon, const QString &AName, const QString &ASql, int AMaxRows,
                     const std::function<void(TQelDataset *)> &AUse);

// When AStatement is the memo's whole text, selects in AMemo the place the
// error message AMessage names (see uQelSqlErrorPlace.h); else nothing.
void QelSelectErrorPlace(QPlainTextEdit *AMemo, const QString &AStatement, const QString &AMessage);

// The event entries of the tools: runs AAction and shows an error through
// the program's error display instead of letting it leave the handler.
void QelToolEvent(const std::function<void()> &AAction) noexcept;

// A new row-limit box: editable, the items "42", "256", "1337", "5000",
// the text "42".
QComboBox *QelNewRowLimitBox(QWidget *AParent);
// Fills a connection box with the data module's connection names and
// selects the first, without raising its change signal.
void QelFillConnectionBox(QComboBox *ABox);

// The elapsed seconds of a run as shown: "0,000" (three decimals).
QString QelToolSeconds(qint64 ANanoSeconds);
