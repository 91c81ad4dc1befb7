// This file contains the form builder's test fixture.
#include "uFormsTestSupport.h"

#include "uQelError.h"
#include "uQelInterpreterModuleList.h"

#include <QCoreApplication>
#include <QDir>

namespace qeltest {

void FormsTest::SetUp()
{
    // The services are registered before the root interpreter is made, so they are in place for
    // anything it runs. They refer to members of the fixture.
    FRightsRegistration.emplace(QelUserRightsSlot, Rights);
    FDialogRegistration.emplace(QelDialogServiceSlot, Dialogs);
    FMainRegistration.emplace(QelMainWindowSlot, MainWindow);
    FPanel = std::make_unique<QWidget>();
    FPanel->resize(1200, 800);
    FPanel->show();
    FRoot = QelNewRootInterpreter(itClient, QStringLiteral("I1"), [this](TQelInterpreter &ARoot) {
        ARoot.OnLog = [this](TQelInterpreter *, const QString &AType, const QString &AText) {
            Log << AType + u'\t' + AText;
            // The line is already in Log when the hook runs. An empty std::function would throw
            // when called, hence the test.
            if (OnLog)
                OnLog(AType, AText);
        };
        ARoot.SetParentPanel(FPanel.get());
    });
}

void FormsTest::TearDown()
{
    // The interpreter before the panel's controls, as every owner does.
    FRoot.reset();
    FPanel.reset();
    // No event loop runs after a test, so objects given to deleteLater are deleted here, while the
    // services are still registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FMainRegistration.reset();
    FDialogRegistration.reset();
    FRightsRegistration.reset();
}

bool FormsTest::Run(const QStringList &ALines)
{
    return RunLines(*FRoot, ALines, Error);
}

TQelFrmModule &FormsTest::Frm() const
{
    return FrmOf(*FRoot);
}

bool RunLines(TQelInterpreter &ARoot, const QStringList &ALines, QString &AError)
{
    try {
        ARoot.ExecuteCode(ALines);
        return true;
    } catch (...) {
        // Takes no argument, so it must be called inside the handler, while the exception is
        // current. On success AError keeps its old text.
        AError = QelCurrentErrorMessage();
        return false;
    }
}

TQelFrmModule &FrmOf(const TQelInterpreter &ARoot)
{
    // The cast is unchecked: the root must have a "frm" module of this type.
    return static_cast<TQelFrmModule &>(*ARoot.GetModule(QStringLiteral("frm")));
}

QString ArtifactPath(const QString &AName)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return QDir::cleanPath(dir + u'/' + AName);
}

} // namespace qeltest
