// This file contains the loader-thread commands (see uQelFrmThreads.h).
#include "uQelFrmThreads.h"

#include "uQelFrmLoaderEntry.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelHttpClient.h"
#include "uQelInterpreter.h"
#include "uQelLoadDataThread.h"
#include "uQelLoadSegmentThread.h"
#include "uQelLoaderGridView.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"
#include "uQelTextRules.h"

#include <QHash>
#include <limits>

namespace {

using TType = TQelLoadDataThreadType;

const QString CEmptyThreadSql = QStringLiteral("empty SQL statement");

// The kind of a "#grd_thread" kind word; false for a word not known.
bool GridThreadType(const QString &AWord, TType &AType)
{
    static const QHash<QString, TType> types{
        {QStringLiteral("grid"), TType::ttGrid},
        {QStringLiteral("gridlist"), TType::ttGridList},
        {QStringLiteral("gridbulk"), TType::ttGridBulk},
        {QStringLiteral("gridcache"), TType::ttGridCache},
        {QStringLiteral("gridxml"), TType::ttGridXml},
        {QStringLiteral("gridjson"), TType::ttGridJson},
    };
    const auto found = types.constFind(AWord);
    if (found == types.constEnd())
        return false;
    AType = *found;
    return true;
}

std::unique_ptr<TQelFrmLoaderEntry> NewEntry(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                             TQelFrmLoaderEntry::TKind AKind)
{
    return std::make_unique<TQelFrmLoaderEntry>(
        AModule, AKind, std::make_unique<TQelLoaderGridView>(*ASegment.SimpleGrid(), &ASegment));
}

} // namespace

// The statement kinds: SQL buffer 1 (taken and emptied), the connection.
void TQelFrmThreads::ReadStatement(TQelFrmModule &AModule, TQelLoadDataThread &ALoader)
{
    ALoader.SQL = AModule.Inter()->GetSqlAndClear(1);
    ALoader.QelConName =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
}

// The filter statements cnd1 .. cnd<cc>, lower-cased and trimmed; empty
// ones are skipped.
void TQelFrmThreads::ReadCacheFilters(TQelFrmModule &AModule, TQelLoadDataThread &ALoader)
{
    const int count = AModule.FindParamIntegerReplaced(QStringLiteral("cc"), 1);
    for (int i = 1; i <= count; ++i) {
        const QString filter = QelTrim(
            AModule.FindParamStringReplacedLower(QStringLiteral("cnd") + QString::number(i), {}));
        if (!filter.isEmpty())
            ALoader.AddCacheFilterStatement(filter);
    }
}

// The web kinds: the request of the line; the headers are read in Init.
void TQelFrmThreads::ReadRequest(TQelFrmModule &AModule, TQelLoadDataThread &ALoader)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    const auto text = [&](const char *AName, const QString &ADefault = QString()) {
        return AModule.FindParamStringReplaced(QString::fromLatin1(AName), ADefault);
    };
    ALoader.SQL = text("request");
    ALoader.RequestUri = text("url");
    ALoader.ReadWriteTimeout = AModule.FindParamIntegerReplaced(QStringLiteral("to"), 15);
    ALoader.Method = GetRequestMethode(text("method", QStringLiteral("GET")).toLower());
    ALoader.ContentType = text("cy");
    ALoader.Accept = text("acc");
    ALoader.IgnoreServerCertificate =
        AModule.FindParamBooleanReplaced(QStringLiteral("isc"), false);
    ALoader.RequestEncoding = text("e_req", QStringLiteral("utf8"));
    ALoader.ResultEncoding = text("e_res", QStringLiteral("utf8"));
    ALoader.WaitForData = AModule.FindParamIntegerReplaced(QStringLiteral("wait"), 1000);
    ALoader.ConvertUtf8 = AModule.FindParamBooleanReplaced(QStringLiteral("cu8"), false);
    ALoader.Path = text("path");
    ALoader.Prefix = text("pfx");
    ALoader.Separator = text("sep", QStringLiteral("."));
    ALoader.Inter = &exec;
    ALoader.LineP = exec.LineP();
}

TQelPageSegment *TQelFrmThreads::TargetSegment(TQelFrmModule &AModule)
{
    QString name;
    TQelPageSegment *segment = nullptr;
    if (AModule.FindParam(QStringLiteral("i"), name)) {
        name = AModule.FindParamStringReplaced(QStringLiteral("i"), QString());
        if (AModule.FPage)
            segment = AModule.FPage->PrimaryDivs()->FindSegmentByName(name);
    } else {
        segment = AModule.FLastSeg;
    }
    return segment && segment->SimpleGrid() ? segment : nullptr;
}

void TQelFrmThreads::GrdThread(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelPageSegment *segment = TargetSegment(AModule);
    TType type = TType::ttGrid;
    const QString word =
        AModule.FindParamStringReplacedLower(QStringLiteral("y"), QStringLiteral("grid"));
    if (!segment || !GridThreadType(word, type))
        return;
    std::unique_ptr<TQelFrmLoaderEntry> entry =
        NewEntry(AModule, *segment, TQelFrmLoaderEntry::lkData);
    auto loader = std::make_unique<TQelLoadDataThread>();
    loader->Segment = &entry->View();
    loader->ThreadType = type;
    loader->KeyName = AModule.FindParamStringReplaced(QStringLiteral("k"), QString());
    loader->SetFieldPrefix(AModule.FindParamStringReplaced(QStringLiteral("fp"), QString()));
    if (type == TType::ttGridXml || type == TType::ttGridJson) {
        ReadRequest(AModule, *loader);
    } else {
        ReadStatement(AModule, *loader);
        if (type == TType::ttGridList)
            loader->ListSeparator =
                AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral(","));
        if (type == TType::ttGridCache)
            ReadCacheFilters(AModule, *loader);
    }
    loader->ReadyCommand = AModule.FindParamStringReplaced(QStringLiteral("ready"), QString());
    loader->RowNoInsert = AModule.FindParamBooleanReplaced(QStringLiteral("rni"), false);
    if (!loader->Init())
        return; // released unstarted
    entry->SetReadyCommand(loader->ReadyCommand);
    entry->SetLoader(std::move(loader));
    TQelFrmLoaderEntry::Start(AModule, std::move(entry));
}

void TQelFrmThreads::VlThread(TQelFrmModule &AModule)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    TQelPageSegment *segment = TargetSegment(AModule);
    const QString word =
        AModule.FindParamStringReplacedLower(QStringLiteral("y"), QStringLiteral("vl"));
    if (!segment || word != u"vl")
        return;
    std::unique_ptr<TQelFrmLoaderEntry> entry =
        NewEntry(AModule, *segment, TQelFrmLoaderEntry::lkData);
    auto loader = std::make_unique<TQelLoadDataThread>();
    loader->Segment = &entry->View();
    loader->ThreadType = TType::ttVL;
    loader->KeyName = AModule.FindParamStringReplaced(QStringLiteral("k"), QString());
    loader->DoChange = AModule.FindParamBooleanReplaced(QStringLiteral("chg"), false);
    loader->DoChangeIfNotEmpty = AModule.FindParamBooleanReplaced(QStringLiteral("chgine"), false);
    ReadStatement(AModule, *loader);
    loader->KeyValue = segment->SimpleGrid()->GetVlCellText(loader->KeyName);
    // The value-list kind prepares its statement inside its run.
    entry->SetLoader(std::move(loader));
    TQelFrmLoaderEntry::Start(AModule, std::move(entry));
}

void TQelFrmThreads::StartSegmentLoad(TQelFrmModule &AModule, TQelPageSegment &ASegment, bool AXml)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    std::unique_ptr<TQelFrmLoaderEntry> entry =
        NewEntry(AModule, ASegment, TQelFrmLoaderEntry::lkSegment);
    auto loader = std::make_unique<TQelLoadSegmentThread>();
    loader->Segment = &entry->View();
    loader->Inter = &exec;
    loader->LineP = exec.LineP();
    loader->QelConName = ASegment.GetQelConName(0);
    loader->MaxRow =
        AModule.FindParamIntegerReplaced(QStringLiteral("m"), std::numeric_limits<int>::max());
    QString caption;
    if (AModule.FindParam(QStringLiteral("c"), caption))
        loader->ReadyCaption = AModule.FindParamStringReplaced(QStringLiteral("c"), QString());
    if (AXml) {
        loader->ThreadType = TType::ttSegGrdXml;
        loader->SQL = AModule.FindParamStringReplaced(QStringLiteral("request"), QString());
    } else {
        loader->ThreadType = TType::ttSegGrd;
        loader->SQL = QelTrim(AModule.Inter()->GetSqlAndClear(1));
        if (loader->SQL.isEmpty())
            AModule.Inter()->LogError(CEmptyThreadSql);
        loader->ReadyCommand = AModule.FindParamString(QStringLiteral("rc"), QString());
    }
    AModule.FGridDataRow = 0;
    if (!loader->Init())
        return; // released unstarted
    entry->SetLoader(std::move(loader));
    TQelFrmLoaderEntry::Start(AModule, std::move(entry));
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmThreads::RegisterWords(TQelFrmModule &AModule)
{
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#grd_thread", wkExact,
         "#grd_thread [i=SEGMENT] k=KEY [fp=PREFIX] [y=grid|gridlist|gridbulk|gridcache|gridxml|"
         "gridjson] [db=CON] [sep=SEP] [cc=COUNT] [cnd1=FILTER] [url=URL] [request=BODY] "
         "[to=SECONDS] "
         "[method=METHOD] [cy=TYPE] [acc=TYPE] [isc=Y|N] [e_req=ENC] [e_res=ENC] [wait=MS] "
         "[cu8=Y|N] "
         "[path=PATH] [pfx=NAME] [f_NAME=HEADER] [ready=COMMAND] [rni=Y|N] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmThreads::GrdThread(M); }},
        {"#grdthread", wkExact, "#grdthread (as #grd_thread)",
         [](TQelFrmModule &M, int) { TQelFrmThreads::GrdThread(M); }},
        {"#vl_thread", wkExact,
         "#vl_thread [i=SEGMENT] k=FIELD [chg=Y|N] [chgine=Y|N] [y=vl] [db=CON] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmThreads::VlThread(M); }},
        {"#vlthread", wkExact, "#vlthread (as #vl_thread)",
         [](TQelFrmModule &M, int) { TQelFrmThreads::VlThread(M); }},
    };
    AModule.RegisterWords(KRows);
}
