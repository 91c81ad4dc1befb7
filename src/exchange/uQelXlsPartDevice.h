// This file contains TQelXlsPartDevice, the bytes of one open entry of a
// workbook's zip archive as minizip inflates them, for QXmlStreamReader: the
// reader of workbooks reads its parts through it, and the writer reads back
// every part it wrote.
//
//     unzOpenCurrentFile(zip);
//     TQelXlsPartDevice part(zip, limit);
//     QXmlStreamReader xml(&part);   ... read to the end ...
//     part.TooLarge(), part.Damaged(), xml.hasError()
//
// Past the limit, or past more than 1 MiB between two "<" (no text or tag
// of the format comes near it, and the XML reader holds a whole token), the
// part ends as if it ended there and TooLarge says so; a part that does not
// inflate (a damaged stream) ends likewise and Damaged says so.
#pragma once

#include <QIODevice>
#include <unzip.h>

class TQelXlsPartDevice : public QIODevice {
public:
    TQelXlsPartDevice(unzFile AZip, qint64 ALimit);
    bool isSequential() const override { return true; }
    bool TooLarge() const { return FTooLarge; }
    bool Damaged() const { return FDamaged; }
    // The bytes inflated so far.
    qint64 Count() const { return FCount; }

protected:
    qint64 readData(char *AData, qint64 AMaxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool RunsWithin(const char *AData, int ASize);

    unzFile FZip; // not owned
    qint64 FLimit;
    qint64 FCount = 0;
    qint64 FRun = 0;
    bool FTooLarge = false;
    bool FDamaged = false;
    bool FEnd = false;
};
