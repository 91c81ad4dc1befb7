// This file contains the one way the program replaces a file whose loss
// would hurt (settings, exports, documents): the bytes go to a working file,
// are flushed to the disk, and only then take the final file's place.  A
// crash, a full disk or a file size limit leaves the old file as it was.
//
//     TQelAtomicFile file(name);       working file beside name: name.XXXXXX
//     ... write into file.Handle() ...
//     file.Commit(writeErrno);         fsync, rename over name; or raise
//
// QelWriteFileAtomic and QelWriteFileAtomicWith are the one-call forms.
#pragma once

#include "uQelError.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The failure of a replacement: the message is 'Cannot create file "NAME".
// REASON' (the form the settings and exports report); Reason() is the
// system's text alone, for callers that word their own message.
class EQelFileReplaceError : public EQelError {
public:
    EQelFileReplaceError(const QString &AFileName, QString AReason, bool AWorkKept = false);
    const QString &Reason() const noexcept { return FReason; }
    // True when the working file that the caller named holds the complete
    // file after the failure (the move failed, the writing did not).
    bool WorkKept() const noexcept { return FWorkKept; }

private:
    QString FReason;
    bool FWorkKept;
};

// A file that grows under a working name and takes its final name only when
// it is complete.  The working file is either a new file of a unique name in
// the final file's folder (the usual case), or a file the caller names (a
// scratch file elsewhere; it is moved into place at the end, across file
// systems by a copy beside the final file and a rename).  The final file is
// never deleted first: a rename replaces it in one step.  A link as final
// name stays a link: the file it points to is replaced.  The new file gets
// the old file's permissions (else the usual ones under the umask).
class TQelAtomicFile {
public:
    // Opens the working file for AFileName: AWorkName when it names another
    // file (created, or truncated when it exists), else a new unique file
    // beside AFileName.  Raises EQelFileReplaceError naming AWorkName when
    // given, else AFileName, when it cannot be made.
    explicit TQelAtomicFile(const QString &AFileName, const QString &AWorkName = QString());
    // Discards the working file unless it was committed.
    ~TQelAtomicFile();
    TQelAtomicFile(const TQelAtomicFile &) = delete;
    TQelAtomicFile &operator=(const TQelAtomicFile &) = delete;

    // The descriptor of the working file; -1 once closed.
    int Handle() const { return FFd; }
    // The working file's path.
    QString WorkName() const;
    // True when the working file is the caller's (AWorkName), not our own.
    bool WorkIsNamed() const { return FWorkIsNamed; }
    // Closes the descriptor, for a library that writes the working file by
    // its name; Commit opens it again to flush it.
    void CloseHandle();

    // Flushes the working file to the disk and moves it over the final
    // file.  AError is the errno of a write that failed earlier (0: none).
    // On failure raises EQelFileReplaceError naming the final file: the
    // final file is unchanged and our own files are gone; a named working
    // file stays only when it is complete (WorkKept), a broken one goes.
    void Commit(int AError = 0);
    // Closes and removes the working file (a named one too); nothing after
    // a commit.  Never throws.
    void Discard() noexcept;

private:
    [[noreturn]] void Fail(int AErrno, bool AWorkKept);
    // Copies the named working file beside the target and renames the copy
    // over it (the move across file systems); raises on failure.
    void CopyOver();

    QString FFileName;  // the final file as the caller named it
    QByteArray FTarget; // the file that is replaced (a link resolved)
    QByteArray FWork;   // the working file
    int FFd = -1;       // its descriptor while open
    bool FWorkIsNamed = false;
    bool FDone = false; // committed or discarded
};

// Writes ABytes as the file AFileName, replacing it atomically.  Raises
// EQelError naming the file when the file cannot be created or written; the
// old file is then unchanged and no temporary file is left behind.
void QelWriteFileAtomic(const QString &AFileName, const QByteArray &ABytes);

// Makes the process ignore SIGXFSZ, so that a write beyond the file size
// limit fails with an error instead of killing the program. The programs
// call it first thing in main.
void QelIgnoreFileSizeSignal();
// The same for a file that a library writes by name: AWrite writes the whole
// file under the temporary name it is given (in AFileName's folder) and
// raises on failure; the file is then flushed to the disk and renamed over
// AFileName.  When AWrite raises, its error passes on and the temporary
// file is removed; AFileName stays as it was.
void QelWriteFileAtomicWith(const QString &AFileName,
                            const std::function<void(const QString &ATempName)> &AWrite);
