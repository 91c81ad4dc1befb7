// TQelAtomicFile: the working file beside the final file or named by the
// caller, and what a commit leaves behind when it succeeds or fails.
#include "uQelAtomicFile.h"
#include "uQStringPrint.h"
#include "uTestSupport.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class AtomicFileTest : public qeltest::TempDirTest {
protected:
    QStringList files() const { return QDir(FDir->path()).entryList(QDir::Files); }
    static void put(TQelAtomicFile &AFile, const QByteArray &ABytes)
    {
        ASSERT_EQ(::write(AFile.Handle(), ABytes.constData(), size_t(ABytes.size())),
                  ssize_t(ABytes.size()));
    }
};

TEST_F(AtomicFileTest, AWorkingFileBesideTheTargetReplacesItOnCommit)
{
    const QString target = writeFile(QStringLiteral("f.txt"), "old");
    TQelAtomicFile file(target);
    EXPECT_FALSE(file.WorkIsNamed());
    EXPECT_TRUE(file.WorkName().startsWith(target + u'.'));
    put(file, "new");
    EXPECT_EQ(readFile(QStringLiteral("f.txt")), "old");
    file.Commit();
    EXPECT_EQ(readFile(QStringLiteral("f.txt")), "new");
    EXPECT_EQ(files(), QStringList{QStringLiteral("f.txt")});
}

// A work name that is the target under another spelling is no named file.
TEST_F(AtomicFileTest, AWorkNameOfTheTargetItselfWorksBeside)
{
    const QString target = writeFile(QStringLiteral("f.txt"), "old");
    TQelAtomicFile file(target, FDir->path() + QStringLiteral("/./f.txt"));
    EXPECT_FALSE(file.WorkIsNamed());
}

// An earlier write error, a named working file, a move that fails: the
// target stays as it was; a complete named file is kept, a broken one goes.
TEST_F(AtomicFileTest, AFailedCommitLeavesTheTargetAndSaysWhatItKept)
{
    const QString target = writeFile(QStringLiteral("f.txt"), "old");
    struct TCase {
        const char *Name;
        QString Target;
        bool Named;
        int WriteError;
        QString Reason;
        bool Kept;
        QStringList Left;
    };
    const QString missing = path(QStringLiteral("missing/f.txt"));
    const TCase cases[] = {
        {"write error beside",
         target,
         false,
         ENOSPC,
         QStringLiteral("No space left on device"),
         false,
         {QStringLiteral("f.txt")}},
        {"write error named",
         target,
         true,
         EFBIG,
         QStringLiteral("File too large"),
         false,
         {QStringLiteral("f.txt")}},
        {"move fails named",
         missing,
         true,
         0,
         QStringLiteral("No such file or directory"),
         true,
         {QStringLiteral("f.txt"), QStringLiteral("w.txt")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TQelAtomicFile file(c.Target, c.Named ? path(QStringLiteral("w.txt")) : QString());
        EXPECT_EQ(file.WorkIsNamed(), c.Named);
        put(file, "new");
        try {
            file.Commit(c.WriteError);
            ADD_FAILURE() << "no error";
        } catch (const EQelFileReplaceError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Cannot create file \"") + c.Target +
                                           QStringLiteral("\". ") + c.Reason);
            EXPECT_EQ(error.WorkKept(), c.Kept);
        }
        EXPECT_EQ(readFile(QStringLiteral("f.txt")), "old");
        EXPECT_EQ(files(), c.Left);
        QFile::remove(path(QStringLiteral("w.txt")));
    }
}

TEST_F(AtomicFileTest, ANamedWorkingFileTakesTheTargetsPermissionsOrIsDiscarded)
{
    const QString target = writeFile(QStringLiteral("f.txt"), "old");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    {
        TQelAtomicFile file(target, path(QStringLiteral("w.txt")));
        put(file, "discarded");
        EXPECT_EQ(files(), (QStringList{QStringLiteral("f.txt"), QStringLiteral("w.txt")}));
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("f.txt")});
    TQelAtomicFile file(target, path(QStringLiteral("w.txt")));
    put(file, "moved");
    file.Commit();
    EXPECT_EQ(readFile(QStringLiteral("f.txt")), "moved");
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(files(), QStringList{QStringLiteral("f.txt")});
}

} // namespace
