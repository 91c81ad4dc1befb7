// This file contains the fixture of the QSL tests of the variables module and
// the core words: a root interpreter with its modules, a capture of its log,
// a user whose rights apply, and a recording shell.
#pragma once

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelUserRights.h"
#include "uQelVarLists.h"
#include "uQelVarModule.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"

#include <QList>
#include <QPair>
#include <memory>
#include <optional>

namespace qeltest {

// A shell that records the tabs it is asked to open.
class TRecordingShell : public IQelTabService {
public:
    struct TTab {
        QString Caption, Command;
        bool Debug;
    };
    void NewTab(const QString &ACaption, const QString &ACommand, bool ADebug) override
    {
        Tabs.append({ACaption, ACommand, ADebug});
    }
    QList<TTab> Tabs;
};

using TLogLine = QPair<QString, QString>; // type, text

class QslVarTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        GlobalVariables().Clear();
        UserRegistration.emplace(QelUserRightsSlot, User);
        ShellRegistration.emplace(QelTabServiceSlot, Shell);
        Root = NewRoot("I1", Log);
    }
    void TearDown() override
    {
        Root.reset();
        ShellRegistration.reset();
        UserRegistration.reset();
        GlobalVariables().Clear();
    }

    std::unique_ptr<TQelInterpreter> NewRoot(const QString &AName, QList<TLogLine> &ALog)
    {
        return QelNewRootInterpreter(itClient, AName, [&ALog](TQelInterpreter &ARoot) {
            ARoot.OnLog = [&ALog](TQelInterpreter *, const QString &AType, const QString &AText) {
                ALog.append({AType, AText});
            };
        });
    }

    // Runs QSL text (lines separated by "\n") in AInter; answers the error
    // message that ended it, or "" when it ran through.
    static QString RunIn(TQelCustomInterpreter &AInter, const QString &ACode)
    {
        return runQsl(AInter, ACode);
    }
    QString Run(const QString &ACode) { return RunIn(*Root, ACode); }

    TQelVarModule &Var() { return VarOf(*Root); }
    static TQelVarModule &VarOf(TQelInterpreter &ARoot)
    {
        return *dynamic_cast<TQelVarModule *>(ARoot.GetModule(QStringLiteral("var")));
    }
    QStringList Text(int AIndex) { return Var().TextList(AIndex).Lines(); }
    // Log lines of one type.
    QStringList LogOf(const QString &AType) const
    {
        QStringList Result;
        for (const TLogLine &L : Log)
            if (L.first == AType)
                Result.append(L.second);
        return Result;
    }

    TQelGroupUserRights User;
    TRecordingShell Shell;
    std::optional<TQelServiceRegistration<IQelUserRights>> UserRegistration;
    std::optional<TQelServiceRegistration<IQelTabService>> ShellRegistration;
    QList<TLogLine> Log;
    std::unique_ptr<TQelInterpreter> Root;
};

} // namespace qeltest
