// This file contains TfrmQelToolWindow (see uQelToolWindow.h).
#include "uQelToolWindow.h"

#include "foQelDbDebug.h"
#include "uQelFmxUtils.h"
#include "uQelDataLayer.h"
#include "uStringIniFile.h"

#include <QVBoxLayout>
#include <map>

namespace {

const TQelToolWindowDef KDefs[] = {
    {TQelToolWindowKind::twDbDebug, "Debug DB", "Debug DB", 10, 10, 400, 300, false},
    {TQelToolWindowKind::twCode, "Code", "Code", 10, 10, 1000, 700, true},
    {TQelToolWindowKind::twDebugNode, "Debug Node", "Debug Node", 10, 10, 400, 300, true},
    {TQelToolWindowKind::twDebugLog, "Debug", "Debug", 10, 10, 400, 300, false},
    {TQelToolWindowKind::twMigration, "Migration", "Migration", 10, 10, 1000, 700, true},
    {TQelToolWindowKind::twMigrationCompare, "Migration Compare", "Migration Compare", 10, 10,
     1000, 700, true},
};

std::map<TQelToolWindowKind, TQelToolWindowFactory> &Factories()
{
    static std::map<TQelToolWindowKind, TQelToolWindowFactory> map;
    return map;
}

} // namespace

const TQelToolWindowKind QelToolWindowOrder[6] = {
    TQelToolWindowKind::twDbDebug,   TQelToolWindowKind::twCode,
    TQelToolWindowKind::twDebugNode, TQelToolWindowKind::twDebugLog,
    TQelToolWindowKind::twMigration, TQelToolWindowKind::twMigrationCompare,
};

const TQelToolWindowDef &QelToolWindowDef(TQelToolWindowKind AKind)
{
    for (const TQelToolWindowDef &s : KDefs)
        if (s.Kind == AKind)
            return s;
    return KDefs[0];
}

TfrmQelToolWindow::TfrmQelToolWindow(TQelToolWindowKind AKind, QWidget *AParent)
    : QDialog(AParent), FKind(AKind)
{
    const TQelToolWindowDef &def = Def();
    setWindowTitle(QString::fromLatin1(def.Title));
    resize(def.Width, def.Height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlDesk = new QWidget(this);
    layout->addWidget(pnlDesk);
}

TfrmQelToolWindow::~TfrmQelToolWindow()
{
    SavePosition();
}

void TfrmQelToolWindow::RestorePosition()
{
    TStringIniFile *user = QelUserIni();
    if (!user)
        return;
    const TQelToolWindowDef &s = Def();
    FPositionKnown = true;
    IniToFormPos(this, user, QString::fromLatin1(s.Section), s.Left, s.Top, s.Width, s.Height);
}

void TfrmQelToolWindow::SavePosition()
{
    TStringIniFile *user = QelUserIni();
    if (user && (FPositionKnown || isVisible()))
        FormPosToIni(this, user, QString::fromLatin1(Def().Section));
}

void QelRegisterToolWindow(TQelToolWindowKind AKind, TQelToolWindowFactory AFactory)
{
    Factories()[AKind] = std::move(AFactory);
}

std::unique_ptr<TfrmQelToolWindow> QelCreateToolWindow(TQelToolWindowKind AKind)
{
    auto it = Factories().find(AKind);
    if (it != Factories().end() && it->second)
        if (auto w = it->second())
            return w;
    if (AKind == TQelToolWindowKind::twDbDebug)
        return std::make_unique<TfrmQelDbDebug>();
    return std::make_unique<TfrmQelToolWindow>(AKind);
}

namespace {
TQelDataModuleFactory &CustomerFactory()
{
    static TQelDataModuleFactory factory;
    return factory;
}
} // namespace

void QelRegisterCustomerDataModule(TQelDataModuleFactory AFactory)
{
    CustomerFactory() = std::move(AFactory);
}

std::unique_ptr<QObject> QelCreateCustomerDataModule()
{
    if (CustomerFactory())
        if (auto module = CustomerFactory()())
            return module;
    auto empty = std::make_unique<QObject>();
    empty->setObjectName(QStringLiteral("dataWD"));
    return empty;
}
