// The user settings folder of the shell is the one the folder services and
// the data module use, also when $XDG_CONFIG_HOME is not an absolute path.
#include "uOsStuff.h"
#include "uQelShellFolders.h"
#include "uTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Checks how two folders are chosen from environment variables: the user settings folder and the
// runtime folder. The environment belongs to the whole process, so each fixture saves the
// variables it changes, points them into the test's temporary folder and puts them back in
// TearDown. The settings test compares returned paths, while the runtime tests call
// QelEnsureRuntimeFolder and read its choice back from $XDG_RUNTIME_DIR.
class ShellFolders : public qeltest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldHome = qgetenv("HOME");
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", FDir->path().toUtf8());
        SetUserRootFolder(QString());
    }
    void TearDown() override
    {
        qputenv("HOME", FOldHome);
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so an
        // empty saved value is restored as unset.
        if (FOldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FOldConfig);
        SetUserRootFolder(QString());
    }
    QByteArray FOldHome;
    QByteArray FOldConfig;
};

TEST_F(ShellFolders, UserSettingsFolderFollowsTheFolderServices)
{
    // An empty and a relative value both fall back to .config below $HOME, which SetUp moved into
    // the temporary folder. The literal path is checked too, because two functions that agree
    // could still both be wrong.
    for (const char *config : {"", "relative/cfg"}) {
        qputenv("XDG_CONFIG_HOME", config);
        EXPECT_EQ(QelUserSettingsFolder(), DefaultUserRootFolder()) << config;
        EXPECT_EQ(QelUserSettingsFolder(), FDir->path() + "/.config/QEL/QelClient/") << config;
    }
    const QString absolute = FDir->path() + "/cfg";
    qputenv("XDG_CONFIG_HOME", absolute.toUtf8());
    // An absolute value replaces the whole "$HOME/.config" part; "/QEL/QelClient/" with its
    // closing slash is still appended.
    EXPECT_EQ(QelUserSettingsFolder(), absolute + "/QEL/QelClient/");
}

} // namespace

namespace {

// The temporary folder and $XDG_RUNTIME_DIR of a session without one.
class RuntimeFolder : public qeltest::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldTmp = qgetenv("TMPDIR");
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", FDir->path().toUtf8());
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        qputenv("TMPDIR", FOldTmp);
        if (FOldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", FOldRuntime);
    }
    QByteArray FOldTmp;
    QByteArray FOldRuntime;
};

} // namespace

TEST_F(RuntimeFolder, ASessionWithoutOneGetsAPrivateFolderAndNoWarning)
{
    ASSERT_TRUE(QelEnsureRuntimeFolder());
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_TRUE(folder.startsWith(FDir->path() + "/runtime-")) << folder.toStdString();
    QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    // With the owner's bits masked out, any bit left would belong to the group or to others. Qt
    // reports the current user's rights separately from the owner's, so both sets are masked.
    EXPECT_EQ(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::Permissions());
    // A set variable is kept as it is.
    qputenv("XDG_RUNTIME_DIR", "/somewhere");
    EXPECT_TRUE(QelEnsureRuntimeFolder());
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), "/somewhere");
}

TEST_F(RuntimeFolder, AFolderOpenToOthersIsNotTaken)
{
    ASSERT_TRUE(QelEnsureRuntimeFolder());
    QString made = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::ExeOther);
    // With the variable unset again the function has to choose a folder anew. The refusal shows
    // that it meets the folder just opened to others and neither takes it nor moves to a new name.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(QelEnsureRuntimeFolder());
    // After a refusal the variable stays unset, so nobody picks up the rejected folder from it.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
}
