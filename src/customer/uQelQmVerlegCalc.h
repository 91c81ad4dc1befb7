// This file contains "#qm_verleg_calc", the relocation dates of the tour
// operator: for every relocation (tessmar.verleg) with reason A, Ä, M or
// O that changed within seven days or is not finished, its history
// (tessmar.verleg_hist, in date order) gives
//
//   | column     | value                                                   |
//   |------------|---------------------------------------------------------|
//   | dat_erst   | the date of the first history row                       |
//   | dat_ks     | the date of the first row with status 21                |
//   | dat_fertig | the date of the first row with a status above 80        |
//   | cnt_stawe  | the status changes, the status before the first row 1   |
//
// Dates are compared as the data layer's text form (whole seconds); a row
// is written only when one of the four differs, an empty date as NULL,
// with usrchg 1, the database's time and progchg "QS #qm_verleg_calc".
// The word takes no parameters, ignores "cnd", runs on the default
// connection without a transaction of its own.
#pragma once

#include <QString>
#include <vector>

class TQelQmModule;

// One row of a relocation's history.
struct TQmVerlegHistRow {
    QString FDateChg; // the data layer's text form
    int FStatus = 0;
};

struct TQmVerlegCalc {
    QString FId;
    QString FDat_erst, FDat_ks, FDat_fertig; // empty when not found
    int FCnt_stawe = 0;

    // The word "#qm_verleg_calc".
    static void CmdVerlegCalc(TQelQmModule &AModule, int AIndex);
    // Computes and saves every open or recent relocation.
    static void Calc();
    // The four values of the history rows, in date order.
    void CalcRow(const std::vector<TQmVerlegHistRow> &AHistory);

private:
    void CalcRows();
    std::vector<TQmVerlegHistRow> LoadHistory() const;
    void Save() const;
};
