// This file contains the text-list file reading and writing.
#include "uQelTextFile.h"

#include "uQelAtomicFile.h"
#include "uQelEncoding.h"
#include "uQelError.h"
#include "uQelStringList.h"
#include "uQelTypes.h"

#include <QFile>

QByteArray QelEncodeTextLines(const QStringList &ALines, const QString &AEncoding, bool ABom)
{
    const TQelEncoding Encoding = StrToEncoding(AEncoding);
    // The line breaks are joined in before encoding, so they are encoded like the rest, as two
    // bytes per character in UTF-16.
    const QString Text = QelJoinLines(ALines);
    return ABom ? EncodeTextWithPreamble(Text, Encoding) : Encoding.Encode(Text);
}

QString QelDecodeText(const QByteArray &ABytes, const QString &AEncoding)
{
    return DecodeText(ABytes, StrToEncoding(AEncoding));
}

void QelWriteTextFile(const QString &AFileName, const QStringList &ALines, const QString &AEncoding,
                      bool ABom)
{
    // The bytes are complete before the write starts, so an error while encoding leaves the file
    // untouched.
    QelWriteFileAtomic(AFileName, QelEncodeTextLines(ALines, AEncoding, ABom));
}

QString QelReadTextFile(const QString &AFileName, const QString &AEncoding)
{
    // Opened without text mode, because translating line ends would damage UTF-16 bytes; the
    // destructor closes the file.
    QFile File(AFileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EQelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, File.errorString()));
    return QelDecodeText(File.readAll(), AEncoding);
}
