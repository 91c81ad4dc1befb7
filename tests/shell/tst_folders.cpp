// The user settings folder of the shell is the one the folder services and
// the data module use, also when $XDG_CONFIG_HOME is not an absolute path.
#include "uOsStuff.h"
#include "uQelShellFolders.h"
#include "uTestSupport.h"

#include <QDir>

namespace {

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
    for (const char *config : {"", "relative/cfg"}) {
        qputenv("XDG_CONFIG_HOME", config);
        EXPECT_EQ(QelUserSettingsFolder(), DefaultUserRootFolder()) << config;
        EXPECT_EQ(QelUserSettingsFolder(), FDir->path() + "/.config/QEL/QelClient/") << config;
    }
    const QString absolute = FDir->path() + "/cfg";
    qputenv("XDG_CONFIG_HOME", absolute.toUtf8());
    EXPECT_EQ(QelUserSettingsFolder(), absolute + "/QEL/QelClient/");
}

} // namespace
