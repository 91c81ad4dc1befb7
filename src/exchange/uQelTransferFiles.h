// This file contains what the mail, FTP and SFTP clients share about files
// and texts: the check of remote names and header fields, the local file a
// download grows in, and the meter that reports a transfer's progress and
// notices an abort.
//
//     TQelDownloadFile file(dst, noReplace);   dst.XXXXXX beside dst
//     ... file.Write(bytes) for every block ...
//     file.Commit();                           renamed over (or beside) dst
//
// A download that fails or is dropped before Commit leaves dst as it was and
// removes its working file.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class TQelInterpreter;

// Raises EQelError "AWord, invalid AParam" when AValue holds CR, LF or NUL.
void QelRefuseLineBreaks(const QString &AWord, const QString &AParam, const QString &AValue);

// Answers false when the transfer is to stop; called with the bytes moved
// so far and the whole size (0 when not known).
using TQelTransferStep = std::function<bool(qint64 ADone, qint64 ATotal)>;

// The step of a word's transfer on ARoot: above KQelProgressThreshold bytes
// it reports to the progress service; it answers false once the root's
// ProgressAborted is set.
TQelTransferStep QelTransferMeter(TQelInterpreter &ARoot, const QString &AWord);

class TQelDownloadFile {
public:
    // Opens a new working file beside ATarget.  With ANoReplace the download
    // never replaces an existing ATarget: it fails before it starts when
    // ATarget exists, and the final rename does not replace either.
    // Raises EQelError naming the file.
    TQelDownloadFile(const QString &ATarget, bool ANoReplace);
    ~TQelDownloadFile();
    TQelDownloadFile(const TQelDownloadFile &) = delete;
    TQelDownloadFile &operator=(const TQelDownloadFile &) = delete;

    // Appends the bytes; false (errno kept in Error) when the disk refused.
    bool Write(const char *AData, qint64 ASize);
    // Flushes the working file and gives it the target's name; raises
    // EQelError naming the target (the working file is then removed).
    void Commit();
    // The system's text of the first write that failed; empty when none.
    QString Error() const;

private:
    void Discard() noexcept;

    QString FTarget;
    QByteArray FWork; // the working file's path
    int FFd = -1;
    int FErrno = 0;
    qint64 FWritten = 0; // bytes written so far
    qint64 FStarted = 0; // bytes whose writing to the disk was started
    bool FNoReplace;
};

// A message naming the file: 'Cannot create file "NAME". REASON'.
QString QelFileErrorText(const QString &AFileName, const QString &AReason);
