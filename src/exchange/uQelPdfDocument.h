// This file contains TQelPdfDocument, one PDF document as the "pdf" module
// draws it: a QPdfWriter at 72 dots per inch (a unit is a point, origin top
// left, y downwards) on a working file that takes the final name only when
// the document is complete (TQelAtomicFile), and the QPainter of its pages.
//
//     TQelPdfDocument doc(fileName, workName);   working file made, no page
//     doc.BeginPage(false);                      page 1, portrait 595 x 842
//     doc.Painter().drawText(...);
//     doc.BeginPage(true);                       page 2, landscape 842 x 595
//     doc.Save();                                last page ended, file moved
//
// A document that goes without Save leaves nothing behind: its working file
// is removed and the final file was never touched.
#pragma once

#include <QPainter>
#include <QSizeF>
#include <QString>
#include <memory>

class QPdfWriter;
class TQelAtomicFile;
class TQelPdfFileDevice;

class TQelPdfDocument {
public:
    // Makes the working file for AFileName: AWorkName when it names another
    // file, else a new file beside AFileName.  Raises EQelFileReplaceError
    // when it cannot be made.
    TQelPdfDocument(const QString &AFileName, const QString &AWorkName);
    ~TQelPdfDocument();
    TQelPdfDocument(const TQelPdfDocument &) = delete;
    TQelPdfDocument &operator=(const TQelPdfDocument &) = delete;

    // The page size in points: 595 x 842, landscape 842 x 595.
    static QSizeF PageSize(bool ALandscape);
    // Ends the open page and begins the next one (the first one too) in
    // the orientation; the painter then draws on it.
    void BeginPage(bool ALandscape);
    // The painter of the open page (inactive before the first page).
    QPainter &Painter() { return FPainter; }
    // The device fonts are resolved and measured on.
    const QPaintDevice &Device() const;
    // Ends the last page and the document, checks that every byte reached
    // the disk and moves the file into place.  Raises EQelFileReplaceError
    // (the final file unchanged; see TQelAtomicFile::Commit).  The document
    // is finished either way.
    void Save();

private:
    std::unique_ptr<TQelAtomicFile> FFile;      // owned: the working file
    std::unique_ptr<TQelPdfFileDevice> FDevice; // owned: writes into FFile
    std::unique_ptr<QPdfWriter> FWriter;        // owned
    QPainter FPainter;                          // active from the first page to the end
};
