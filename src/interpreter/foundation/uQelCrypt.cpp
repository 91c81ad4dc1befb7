// This file contains the stored-secret cipher and its key table (see
// uQelCrypt.h).
#include "uQelCrypt.h"

#include "uOsStuff.h"
#include "uQelError.h"
#include "uQelValues.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <optional>

namespace {

// Enciphers texts by XOR with a numbered 30-character key and reads them back. QelEncrypt and
// QelDecrypt both fetch the key through keyOf, which loads the key table at the first need and
// keeps it in one process-wide state under a mutex; xorWithKey then works in both directions. The
// two setters replace or drop that kept table, so their effect shows at the next keyOf call.
constexpr int KeyFirst = 111;
constexpr int KeyLast = 999;
constexpr int KeyLength = 30;
const QString KeyFileName = QStringLiteral("QelClientFM.keys");

using TKeyTable = std::array<QString, KeyLast - KeyFirst + 1>;

// Lock guards the other three fields. Table and LoadedFrom belong together: a table with an empty
// LoadedFrom came from a text and is kept even when the default folder changes.
struct TKeyState {
    QMutex Lock;
    QString FileName;               // set by QelCryptSetKeyFile; empty: default
    std::optional<TKeyTable> Table; // loaded or set table
    QString LoadedFrom;             // the file Table came from; empty: set as text
};

TKeyState &keyState()
{
    static TKeyState state;
    return state;
}

// Parses a key table text; ASource names it in error messages.
TKeyTable parseKeyTable(const QString &AText, const QString &ASource)
{
    static const QRegularExpression lineForm(
        QStringLiteral("^(\\d{3})\\s*=\\s*'([A-Za-z0-9+/=]*)'\\s*;$"));
    // Numbers absent from the text keep an empty key, which keyOf reports when asked for it; when
    // a number occurs twice, the later line wins.
    TKeyTable table;
    const QStringList lines = AText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const QRegularExpressionMatch m = lineForm.match(line);
        const int number = m.hasMatch() ? m.captured(1).toInt() : 0;
        const QString key =
            m.hasMatch() ? QString::fromUtf8(QByteArray::fromBase64(m.captured(2).toLatin1()))
                         : QString();
        bool valid = number >= KeyFirst && number <= KeyLast && key.size() == KeyLength;
        // Codes up to 255 change only the low byte of a UTF-16 unit, so surrogate pairs stay pairs
        // after the XOR and survive the conversion to UTF-8.
        for (QChar c : key)
            valid = valid && c.unicode() <= 255;
        if (!valid) {
            throw EQelError(QStringLiteral("Key file \"%1\", line %2: no valid key line")
                                .arg(ASource)
                                .arg(i + 1));
        }
        table[number - KeyFirst] = key;
    }
    return table;
}

// The caller must hold Lock; locking here again would deadlock, as a QMutex is not recursive. The
// name is appended without a separator, so the folder text must end in one.
QString keyFileNameLocked(const TKeyState &AState)
{
    if (!AState.FileName.isEmpty())
        return AState.FileName;
    return (RootFolder().isEmpty() ? ProgramFolder() : RootFolder()) + KeyFileName;
}

QString keyOf(int AKeyIndex)
{
    if (AKeyIndex < KeyFirst || AKeyIndex > KeyLast)
        throw EQelError(QStringLiteral("Invalid key number %1").arg(AKeyIndex));
    TKeyState &state = keyState();
    // The lock stays held while the file is read, so concurrent first calls wait for one load. If
    // reading or parsing throws, Table stays empty and the next call tries again.
    QMutexLocker locker(&state.Lock);
    const QString fileName = keyFileNameLocked(state);
    // A table read from a file is read again when the key file is another now
    // (the program folder is set at start-up).
    if (state.Table && !state.LoadedFrom.isEmpty() && state.LoadedFrom != fileName)
        state.Table.reset();
    if (!state.Table) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            throw EQelError(QStringLiteral("Key file \"%1\" cannot be read: %2")
                                .arg(fileName, file.errorString()));
        }
        state.Table = parseKeyTable(QString::fromUtf8(file.readAll()), fileName);
        state.LoadedFrom = fileName;
    }
    const QString &key = (*state.Table)[AKeyIndex - KeyFirst];
    if (key.isEmpty())
        throw EQelError(
            QStringLiteral("Key file \"%1\" has no key %2").arg(fileName).arg(AKeyIndex));
    return key;
}

// XOR undoes itself: 0x41 with key code 0x20 gives 0x61, and 0x61 with 0x20 gives 0x41 again. AKey
// must have the full 30 characters; position 30 starts over at key position 0.
QString xorWithKey(const QString &AText, const QString &AKey)
{
    QString result(AText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < AText.size(); ++i)
        result[i] = QChar(char16_t(AText[i].unicode() ^ AKey[i % KeyLength].unicode()));
    return result;
}

} // namespace

QString QelCryptKey(int AKeyIndex)
{
    return keyOf(AKeyIndex);
}

QString QelEncrypt(int AKeyIndex, const QString &AText)
{
    const QString key = keyOf(AKeyIndex);
    const QByteArray base64 = xorWithKey(AText, key).toUtf8().toBase64();
    return QString::number(AKeyIndex) + QString::fromLatin1(base64);
}

QString QelDecrypt(const QString &AText)
{
    // A non-empty text takes at least 7 characters: 3 digits and 4 Base64 characters for a single
    // byte. An empty text is stored as the 3 digits alone and so comes back empty here.
    if (AText.size() < 7)
        return QString();
    const QString number = AText.left(3);
    const std::optional<qint32> keyIndex = TryStrToInt(number);
    if (!keyIndex)
        throw EQelError(QStringLiteral("'%1' is not a valid integer value").arg(number));
    const QString key = keyOf(*keyIndex);
    // fromBase64 skips every character outside the alphabet (line breaks).
    const QByteArray bytes = QByteArray::fromBase64(AText.mid(3).toLatin1());
    return xorWithKey(QString::fromUtf8(bytes), key);
}

bool QelIsEnciphered(const QString &AText)
{
    if (AText.size() < 7)
        return true;
    for (int i = 0; i < 3; ++i)
        if (AText[i] < u'0' || AText[i] > u'9')
            return false;
    // The range test matches the one in keyOf, so "099" is refused; whether the table really holds
    // the key is not looked up.
    const int keyIndex = AText.left(3).toInt();
    return keyIndex >= KeyFirst && keyIndex <= KeyLast;
}

QString QelCryptKeyTableText()
{
    // The system's secure source; the program's seeded generator is untouched.
    QRandomGenerator *random = QRandomGenerator::system();
    QString text;
    for (int number = KeyFirst; number <= KeyLast; ++number) {
        QString key(KeyLength, Qt::Uninitialized);
        for (int i = 0; i < KeyLength; ++i)
            key[i] = QChar(char16_t(random->bounded(256)));
        text += QStringLiteral("    %1 = '%2';\r\n")
                    .arg(number)
                    .arg(QString::fromLatin1(key.toUtf8().toBase64()));
    }
    return text;
}

QString QelCryptKeyFileName()
{
    TKeyState &state = keyState();
    QMutexLocker locker(&state.Lock);
    return keyFileNameLocked(state);
}

void QelCryptSetKeyFile(const QString &AFileName)
{
    TKeyState &state = keyState();
    QMutexLocker locker(&state.Lock);
    state.FileName = AFileName;
    // This also drops a table that was set as text; an empty AFileName brings the default name
    // back.
    state.Table.reset();
    state.LoadedFrom.clear();
}

void QelCryptSetKeyTableText(const QString &AText)
{
    // Parsing comes before any change of the state, so a bad text throws and leaves the current
    // table in use.
    TKeyTable table = parseKeyTable(AText, QStringLiteral("(text)"));
    TKeyState &state = keyState();
    QMutexLocker locker(&state.Lock);
    state.Table = std::move(table);
    state.LoadedFrom.clear();
}
