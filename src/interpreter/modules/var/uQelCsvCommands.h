// This file contains the CSV and separated-line words of the "var" module:
//
//     #csv_open2 fn=import.csv e=utf8 ber=Y    CSV text 2 from a file
//     #csv_line2 sep=; hhr=Y er="#log c=$CSV(2,name)"
//     #csv_check2 cnt=2 h1=id h2=name n=ok res=missing
//     #csv_paste y=m mrs=2 er=...              clipboard rows, one run per cell
//     #sepline3 z=a;b;c er="#log c=$SEPLINE(3)"
//
// Lines are split by the delimited-text rule (uQelDelimitedText.h), except
// the clipboard rows of "#csv_paste", which split at each whole occurrence of
// a separator of any length.
#pragma once

#include <QString>
#include <QStringList>

class TQelVarModule;

class TQelCsvCommands {
public:
    static void CsvOpen(TQelVarModule &AModule, int AIndex);
    static void CsvLine(TQelVarModule &AModule, int AIndex);
    static void CsvCheck(TQelVarModule &AModule, int AIndex);
    static void CsvPaste(TQelVarModule &AModule, int AIndex);
    static void SepLine(TQelVarModule &AModule, int AIndex);
};

// "ber": every CR and LF inside a quoted field of the lines becomes a blank
// (lines joined by CR LF), and the text is split into lines again.
QStringList QelJoinQuotedLineBreaks(const QStringList &ALines);
// The fields of a clipboard row: the text before each occurrence of
// ASeparator in ALine + ASeparator (none for an empty separator).
QStringList QelSplitAtEach(const QString &ALine, const QString &ASeparator, bool ATrim);
