// This file contains TQelZipWriter, the zip archive writer of "#zip_create"
// (minizip).  The archive is written to a temporary file beside its target
// and takes the target's place when it is closed, replacing an older
// archive; a writer that goes without Close removes its temporary file.
//
// With a password every entry gets the traditional PKWARE encryption: weak,
// but what every unzip program reads.  It is done here, not by minizip, whose
// system build gets it wrong on 64-bit machines.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

class TQelZipWriter {
public:
    // Starts the archive AFileName (a local path).  EQelError naming the file
    // when the temporary file cannot be made.  An empty APassword: none.
    TQelZipWriter(const QString &AFileName, const QByteArray &APassword);
    ~TQelZipWriter();
    TQelZipWriter(const TQelZipWriter &) = delete;
    TQelZipWriter &operator=(const TQelZipWriter &) = delete;

    // Adds the file APath under AEntryName ("/"-separated, relative).
    // EQelError when the file cannot be read or written into the archive.
    void AddFile(const QString &APath, const QString &AEntryName);
    int Count() const { return FCount; }
    // Finishes the archive and renames it to its target; EQelError on failure
    // (the target is then unchanged).
    void Close();

private:
    bool writePlain(QFile &AFile);
    bool writeEncrypted(QFile &AFile, unsigned long ACrc);

    QString FFileName; // the target
    QByteArray FTemp;  // the temporary file (encoded name)
    QByteArray FPassword;
    void *FZip = nullptr; // the minizip handle
    int FCount = 0;
};

// The name of a file inside an archive with the base folder ABase (may be
// empty): relative to ABase when the file lies below it, else its file name;
// never absolute, with a drive or "..".
QString QelZipEntryName(const QString &AAbsolutePath, const QString &ABase);
