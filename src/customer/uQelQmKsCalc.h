// This file contains "#qm_ks_calc", the case statistics of the tour
// operator: for every recent case assignment (tessmar.ks_vorgang_az of a
// case dated from 12.04.2021 on, status above 10, changed within seven
// days) four figures are computed from the histories of the case and of
// the assignment and written when one differs:
//
//   | figure     | what it counts                                           |
//   |------------|----------------------------------------------------------|
//   | cnt_ibn    | entries into status 11 by the assignment's own events    |
//   | min_netto  | minutes the assignment's stretches in status 11 lasted   |
//   | min_brutto | minutes from its first entry to its last exit            |
//   | cnt_bea    | distinct handlers (zugewiesen above 0) of its history    |
//
// The events of one case are unique per second and walked in time order:
// the case history's groups (two groups on one second become one event
// with the higher status) and the assignment history's rows, which on a
// second of a case event only add their handler and assignment to it.
// Minutes come from whole seconds, halves to the even neighbour (150 s is
// 2).  An update sets usrchg 1, the database's time and progchg
// "QEL-Server".  The word takes no parameters, ignores "cnd", runs on the
// default connection without a transaction of its own: rows written
// before an error stay written.
#pragma once

#include <QString>
#include <map>
#include <vector>

class TQelQmModule;

enum TQmKsCalcVgEvTyp { etVg, etAz };

// One event of a case's timeline.
struct TQmKsCalcVgEv {
    int FStatus = 0;     // the case status; 0 for an etAz event
    QString FAz;         // the assignment the event belongs to
    qint64 FDateChg = 0; // whole seconds of the wall clock (see QelQmKsSeconds)
    int FUserId = 0;     // the assigned handler, 0 when none
    TQmKsCalcVgEvTyp FTyp = etVg;
};

// One case assignment with its stored and its computed figures.
struct TQmKsCalcAz {
    std::map<QString, TQmKsCalcVgEv> FEvents; // by "yyyy-mm-dd hh:mm:ss"
    QString FKsVorgangId;
    QString FAz;
    int FMinBrutto = 0, FMinNetto = 0, FCntBea = 0, FCntIbn = 0;
    int FCalcMinBrutto = 0, FCalcMinNetto = 0, FCalcCntBea = 0, FCalcCntIbn = 0;

    // A group of the case history: a new event, or on a second that has
    // one the higher status (with its assignment).
    void AddCaseEvent(qint64 ASeconds, int AStatus, const QString &AAz);
    // A row of the assignment history: its handler and assignment go to the
    // event of its second, made with status 0 when there is none.
    void AddAzEvent(qint64 ASeconds, int AUserId, const QString &AAz);
    bool Unchanged() const;
};

// The seconds of a wall-clock time "yyyy-mm-dd hh:mm:ss" counted without
// time zone, and the key text of such a count.
qint64 QelQmKsSeconds(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond);
QString QelQmKsKey(qint64 ASeconds);
// Whole minutes of a number of seconds, halves to the even neighbour.
int QelQmKsMinutes(qint64 ASeconds);

class TQmKsCalc {
public:
    // The word "#qm_ks_calc".
    static void CmdKsCalc(TQelQmModule &AModule, int AIndex);
    // Loads, computes and saves every recent assignment.
    static void Calc();
    // Computes the figures of one assignment from its events.
    static void CalcAz(TQmKsCalcAz &AAz);

private:
    void CalcAssignments();
    void LoadAssignments();
    void LoadCaseEvents(TQmKsCalcAz &AAz);
    void LoadAzEvents(TQmKsCalcAz &AAz);
    void SaveAz(const QString &AKey, const TQmKsCalcAz &AAz);

    // The assignments in load order, with their ks_vorgang_az_id.
    std::vector<std::pair<QString, TQmKsCalcAz>> FKsVorgangAzIdList;
};
