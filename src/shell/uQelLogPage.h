// This file contains the "Log" page of the main window: the log lines of
// every client tab's interpreter and of a few other parts, filtered by their
// type and kept below a line limit, and the switch and buttons of the
// performance log.
//
// A line reads "hh:mm:ss - <type> - <text>". Only types whose first
// character is "C", "E", "W" or "I" (case-sensitive) are shown, each while
// its box is ticked; "ops", "D", "O" and the empty type never are. The limit
// (42, 1337 or 10000 lines, 1337 at start) is applied at every Log call,
// also when the line itself was filtered out, by dropping the oldest lines;
// choosing a lower limit trims nothing until the next call.
//
// Page layout (design units):
//
//   [1337 v]   [x] Error  [x] Warning  [x] Info  [ ] Command   [ ] P-Log [copy] [clear]
//   (a bar, uQelBarLayout.h: the gap before "P-Log" gives way first)
//   +------------------------------------------------------------------------------+
//   | memLog: one line per log line, oldest first                                  |
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTime;

// The page's rules without widgets.
class TQelLogRules {
public:
    // ATime as "hh:mm:ss", then " - %s - %s" with the type and the text.
    static QString FormatLine(const QTime &ATime, const QString &AType, const QString &AText);
    // The line limit of a position of the limit list: 0 -> 42, 1 -> 1337,
    // any other -> 10000.
    static int LimitOfIndex(int AIndex);
};

class TQelLogPage : public QWidget {
    Q_OBJECT
public:
    // Builds the page's controls into APage, which it fills.
    explicit TQelLogPage(QWidget *APage);

    // Adds one line (when its type is shown), then applies the limit.
    void Log(const QString &ALogType, const QString &ALogText);
    // True when a line of that type would be added now.
    bool Shows(const QString &ALogType) const;
    // The limit the next Log call applies.
    int Limit() const;
    // The memo's lines, oldest first.
    QStringList Lines() const;

    QComboBox *cmbLogMax = nullptr;        // "42", "1337", "10000"
    QCheckBox *cbLogE = nullptr;           // "Error", ticked
    QCheckBox *cbLogW = nullptr;           // "Warning", ticked
    QCheckBox *cbLogI = nullptr;           // "Info", ticked
    QCheckBox *cbLogC = nullptr;           // "Command", unticked
    QCheckBox *cbPerformanceLog = nullptr; // "P-Log", unticked
    QPushButton *btnPerformanceLogCopy = nullptr;
    QPushButton *btnPerformanceLogClear = nullptr;
    QPlainTextEdit *memLog = nullptr;

private:
    void BuildControls();
    void ApplyLimit();
    void PerformanceLogChange(bool AChecked);
    void PerformanceLogCopy();
    void PerformanceLogClear();
};
