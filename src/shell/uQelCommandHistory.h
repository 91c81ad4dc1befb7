// This file contains TQelCommandHistory, the commands run in the client tabs,
// newest first and shared by every tab's command combo box, and the process
// wide list CommandHistory.
//
// Two entries never differ only in letter case: adding a command removes
// the entry equal to it when case is ignored and puts the command, in its
// new letter case, at the top. During a run the list keeps every distinct
// command; the user settings file keeps the newest 21:
//
//     [Commands]
//     cmd_0=newest
//     cmd_1=...
//     ...
//     cmd_20=the 21st newest
#pragma once

#include <QString>
#include <QStringList>

class TStringIniFile;

class TQelCommandHistory {
public:
    // The number of entries the user settings file keeps.
    static constexpr int SavedCount = 21;

    // Puts ACmd at the top; an entry equal to it when case is ignored goes.
    // The empty command is an entry like any other.
    void Add(const QString &ACmd);
    // Writes cmd_0 .. cmd_<min(21, count) - 1> of section "Commands" into
    // AIni (not to its file); keys above the count stay as they are.
    void SaveTo(TStringIniFile &AIni) const;
    // Appends cmd_0 .. cmd_20 of section "Commands" in key order, skipping
    // empty values and entries already listed (case ignored).
    void LoadFrom(const TStringIniFile &AIni);

    const QStringList &Items() const { return FItems; }
    void Clear() { FItems.clear(); }

private:
    QStringList FItems; // newest first
};

// The client tabs' command history, from the program's start to its end.
extern TQelCommandHistory CommandHistory;
