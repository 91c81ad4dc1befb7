// Tests of the stored-secret cipher and its key file.
#include "uOsStuff.h"
#include "uQelCrypt.h"
#include "uQelError.h"
#include "uTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// A fixed key table: key n holds the codes (n + 7 * i) mod 256.
QString fixedKeyTable()
{
    QString text = QStringLiteral("; test keys\r\n\r\n");
    for (int n = 111; n <= 999; ++n) {
        QString key;
        for (int i = 0; i < 30; ++i)
            key += QChar(char16_t((n + 7 * i) % 256));
        // The codes are turned into UTF-8 before Base64, so a code above 127 takes two bytes. Key
        // 111 begins 111, 118, 125, 132, and at position 21 the sum 258 wraps to 2.
        text += QStringLiteral("    %1 = '%2';\r\n")
                    .arg(n)
                    .arg(QString::fromLatin1(key.toUtf8().toBase64()));
    }
    return text;
}

// The stored text as the 76-column Base64 form of older installations writes it.
QString storedText76(int AKey, const QString &APlain)
{
    // Takes the key from the table in force, so a key table must be set before this helper is
    // called.
    const QString key = QelCryptKey(AKey);
    QString enc;
    for (int i = 0; i < APlain.size(); ++i)
        enc += QChar(char16_t(APlain[i].unicode() ^ key[i % 30].unicode()));
    const QByteArray b64 = enc.toUtf8().toBase64();
    QByteArray wrapped;
    // The break goes in front of each piece but the first, so the text has no break at its end.
    for (int i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            wrapped += "\r\n";
        wrapped += b64.mid(i, 76);
    }
    return QString::number(AKey) + QString::fromLatin1(wrapped);
}

class CryptTest : public qeltest::TempDirTest {
protected:
    // The key settings outlive a test, so each one starts by setting them anew. The table comes
    // last, because setting a key file makes the cipher forget the keys it holds, as the key file
    // tests below show.
    void SetUp() override
    {
        TempDirTest::SetUp();
        QelCryptSetKeyFile(QString());
        QelCryptSetKeyTableText(fixedKeyTable());
    }
};

} // namespace

TEST_F(CryptTest, RoundTripForEveryKeyOverAllByteCodes)
{
    QString all;
    for (int c = 0; c < 256; ++c)
        all += QChar(char16_t(c));
    // Covers the zero code, a short text of codes 200 to 202, a single character and a surrogate
    // pair. The keys here stay below 256, so XOR changes only the low byte: 0xD834 and 0xDD1E
    // remain a high and a low surrogate, and the pair survives the UTF-8 step.
    const QString texts[] = {all, all.mid(200, 3), QStringLiteral("x"),
                             QStringLiteral("Pässwörd €𝄞")};
    for (int key = 111; key <= 999; ++key) {
        for (const QString &plain : texts) {
            const QString stored = QelEncrypt(key, plain);
            ASSERT_TRUE(stored.startsWith(QString::number(key)));
            // Three digits of the key number plus at least one Base64 group of four characters.
            ASSERT_GE(stored.size(), 7);
            ASSERT_FALSE(stored.contains(u'\r') || stored.contains(u'\n'));
            ASSERT_EQ(QelDecrypt(stored), plain) << key;
        }
    }
}

TEST_F(CryptTest, EmptyAndShortTexts)
{
    EXPECT_EQ(QelEncrypt(111, QString()), "111");
    EXPECT_EQ(QelDecrypt("111"), "");
    // Six characters cannot hold a key number and a whole Base64 group, so the result is empty
    // rather than an error.
    EXPECT_EQ(QelDecrypt("111ABC"), "");
    EXPECT_EQ(QelDecrypt(""), "");
    EXPECT_EQ(QelDecrypt(QelEncrypt(500, "a")), "a");
}

TEST_F(CryptTest, ThirtyFirstCharacterReusesTheFirstKeyCharacter)
{
    // With 31 characters, index 30 uses key position 30 % 30 = 0 and must repeat the first code.
    // Position 29 holds (222 + 203) % 256 = 169 against 222 at position 0, so those two differ.
    const QString stored = QelEncrypt(222, QString(31, u'A'));
    const QString enc = QString::fromUtf8(QByteArray::fromBase64(stored.mid(3).toLatin1()));
    ASSERT_EQ(enc.size(), 31);
    EXPECT_EQ(enc[30], enc[0]);
    EXPECT_EQ(enc[0].unicode(), u'A' ^ QelCryptKey(222)[0].unicode());
    EXPECT_NE(enc[29], enc[0]);
}

TEST_F(CryptTest, LineBreaksInStoredTextAreSkipped)
{
    const QString plain =
        QStringLiteral("a rather long password that fills more than one Base64 line ...");
    const QString old = storedText76(333, plain);
    // Makes sure the sample really wraps: 63 characters give at least 84 Base64 characters, more
    // than one line of 76.
    ASSERT_TRUE(old.contains(QStringLiteral("\r\n")));
    EXPECT_EQ(QelDecrypt(old), plain);
    const QString stored = QelEncrypt(333, plain);
    EXPECT_EQ(QString(old).remove(QStringLiteral("\r\n")), stored);
    // A lone line feed inside a Base64 group is skipped as well, not just CR LF at column 76.
    EXPECT_EQ(QelDecrypt(stored.left(10) + "\n" + stored.mid(10)), plain);
}

TEST_F(CryptTest, BadKeyNumbers)
{
    try {
        // The first three characters are taken as the key number, so the message names "abc" and
        // not the whole text.
        QelDecrypt("abcdefgh");
        FAIL();
    } catch (const EQelError &e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
    // Key numbers run from 111 to 999; 99, 110 and 1000 lie outside and are refused for reading,
    // writing and key lookup alike.
    EXPECT_THROW(QelDecrypt("099AAAAAAA"), EQelError);
    EXPECT_THROW(QelEncrypt(1000, "x"), EQelError);
    EXPECT_THROW(QelCryptKey(110), EQelError);
}

TEST_F(CryptTest, KeyFileIsReadAtFirstNeed)
{
    // Encrypted with the table from SetUp. The file written next holds the same table, so the text
    // can be read again once the keys come from there.
    const QString stored = QelEncrypt(444, "secret");
    const QString file = writeFile("QelClientFM.keys", fixedKeyTable().toUtf8());
    QelCryptSetKeyFile(QString());
    EXPECT_EQ(QelCryptKeyFileName(), ProgramFolder() + "QelClientFM.keys");
    SetRootFolder(path(""));
    EXPECT_EQ(QelCryptKeyFileName(), file);
    EXPECT_EQ(QelDecrypt(stored), "secret");
    // Another program folder: its key file is read.
    QDir(path("")).mkdir("other");
    // The new folder has no key file. The exception shows that keys loaded from the former folder
    // are not used any further.
    SetRootFolder(path("other"));
    EXPECT_THROW(QelDecrypt(stored), EQelError);
    SetRootFolder(QString());
}

TEST_F(CryptTest, MissingOrBrokenKeyFileNamesTheFile)
{
    const QString stored = QelEncrypt(444, "secret");
    QelCryptSetKeyFile(path("none.keys"));
    try {
        QelDecrypt(stored);
        FAIL();
    } catch (const EQelError &e) {
        EXPECT_TRUE(e.Message().contains(path("none.keys"))) << e.what();
        // The error may name the file but must not carry the plain text.
        EXPECT_FALSE(e.Message().contains("secret"));
    }
    EXPECT_EQ(QelDecrypt("444"), ""); // short texts need no key
    const QString broken = writeFile("broken.keys", "    111 = 'AAAA';\r\n");
    QelCryptSetKeyFile(broken);
    try {
        QelDecrypt(stored);
        FAIL();
    } catch (const EQelError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Key file \"%1\", line 1: no valid key line").arg(broken));
    }
    // Sections 0 and 1 are the comment and the empty line, 2 to 10 the keys 111 to 119. Such a
    // file is accepted, and a key it lacks fails only when it is needed.
    const QString partial =
        writeFile("partial.keys", fixedKeyTable().section("\r\n", 0, 10).toUtf8());
    QelCryptSetKeyFile(partial);
    EXPECT_EQ(QelDecrypt(QelEncrypt(111, "ok")), "ok");
    EXPECT_THROW(QelEncrypt(444, "x"), EQelError);
}

TEST_F(CryptTest, NewKeyTableIsValidAndRandom)
{
    const QString first = QelCryptKeyTableText();
    const QStringList lines = first.split("\r\n", Qt::SkipEmptyParts);
    // One line for each key: 999 - 111 + 1 = 889, so index 888 is the last. SkipEmptyParts drops
    // the empty piece after the final break.
    ASSERT_EQ(lines.size(), 889);
    EXPECT_TRUE(first.endsWith("\r\n"));
    EXPECT_TRUE(lines[0].startsWith("    111 = '"));
    EXPECT_TRUE(lines[888].startsWith("    999 = '"));
    EXPECT_NE(first, QelCryptKeyTableText());
    QelCryptSetKeyTableText(first);
    EXPECT_EQ(QelDecrypt(QelEncrypt(765, "round")), "round");
    EXPECT_EQ(QelCryptKey(111).size(), 30);
}

TEST_F(CryptTest, KeyFileOfTheInstallationScript)
{
    const QString script =
        QStringLiteral(QEL_SOURCE_DIR) + QStringLiteral("/scripts/make-key-file.sh");
    const QString keys = path("QelClientFM.keys");
    QProcess run;
    // Started through bash, so the script file needs no execute permission of its own.
    run.start(QStringLiteral("bash"), {script, keys});
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(QFile::permissions(keys) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    QelCryptSetKeyFile(keys);
    for (int key : {111, 500, 999})
        EXPECT_EQ(QelDecrypt(QelEncrypt(key, "geheim")), "geheim");
    // The same call again, now that the key file exists, has to end with an error code.
    run.start(QStringLiteral("bash"), {script, keys});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_NE(run.exitCode(), 0); // never overwrites a key file
}
