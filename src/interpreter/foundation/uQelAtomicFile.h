// This file contains QelWriteFileAtomic, the one way the program replaces a
// file whose loss would hurt (the settings files): the bytes go to a new file
// in the same folder, are flushed to the disk, and only then take the old
// file's place.  A crash or a full disk leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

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
