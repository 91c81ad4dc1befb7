// This file contains the map lines of the "frm" module (see
// uQelFrmMapCommands.h).
#include "uQelFrmMapCommands.h"

#include "dmMain.h"
#include "uQelColors.h"
#include "uQelDataset.h"
#include "uQelDateConvert.h"
#include "uQelDateRules.h"
#include "uQelFrmGridData.h"
#include "uQelFrmGridDataLoading.h"
#include "uQelFrmGridRowFill.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmPicSegment.h"
#include "uQelFrmSegmentCommands.h"
#include "uQelInterpreter.h"
#include "uQelMap.h"
#include "uQelNumberRules.h"
#include "uQelPageSegment.h"
#include "uQelSqlIdent.h"
#include "uQelTextRules.h"

#include <algorithm>
#include <memory>

using P = TQelFrmPageCommands;

namespace {

// Builds map segments on a page and fills their rows from database records. MapSeg adds the
// segment and sets up its map; a later MapData line works on the module's last segment, so it has
// to follow while that segment is current. MapData collects its settings in a TLoad, stores the
// source on the segment and hands over to LoadRows, which picks one row per record or, for a join,
// one row per run of equal keys. Both ways share FindFields and FillMapProperties. The stored view
// is read and written through TQelFrmPicSegment, so maps and pictures use one store.
const QString CDataWord = QStringLiteral("#map_data");

// Gives null when the segment has no map body, so callers test the result before they touch the
// map.
TQelMap *MapOf(TQelPageSegment &ASegment)
{
    return ASegment.Map() ? ASegment.Map()->AsMap() : nullptr;
}

// The text of the field AIndex of the record; "" for no field.
QString FieldText(const TQelRowFillRecord &ARecord, int AIndex)
{
    return AIndex >= 0 ? ARecord.Text(AIndex) : QString();
}

// "b"/"u" bottom, "l" left, "o"/"t" top, "r" right, anything else none.
TQelDiaLegendPos CaptionPosOf(const QString &AText)
{
    // Only the first character counts, in either case: "Right" gives r and lpRight. An empty text
    // is replaced by a blank before the switch, because at(0) needs at least one character; the
    // blank then falls to lpNone.
    switch (AText.isEmpty() ? u' ' : AText.at(0).toLower().unicode()) {
    case u'b':
    case u'u':
        return lpBottom;
    case u'l':
        return lpLeft;
    case u'o':
    case u't':
        return lpTop;
    case u'r':
        return lpRight;
    default:
        return lpNone;
    }
}

} // namespace

// The field positions of the map properties, looked up once per load.
struct TQelFrmMapCommands::TLoad {
    TQelPageSegment *Segment = nullptr; // the current segment (not owned)
    TQelMap *Map = nullptr;             // its map (not owned)
    QString ConName;                    // "db", lower-cased
    QString QueryName;                  // interpreter name, "~", connection
    bool IndexColors = false;           // "i2c"
    TAlphaColor FontColor = 0;          // "cl", opaque
    struct TFields {
        // -1 means that the property has no field; FieldText turns it into "", and each property
        // then takes its value for an empty text.
        int Caption = -1, Hint = -1, PosX = -1, PosY = -1, CanCheck = -1, IsChecked = -1,
            FontBold = -1, FontSize = -1, FontColor = -1, CaptionPos = -1;
    } Fields;
    void FindFields(const TQelRowFillRecord &ARecord);
};

// Needs Map to be set and the record of an opened query. It must run before the first
// FillMapProperties: with the positions still at -1 every row would get nothing but default
// properties. An empty field name is answered with -1 here and never reaches the record.
void TQelFrmMapCommands::TLoad::FindFields(const TQelRowFillRecord &ARecord)
{
    const auto index = [&ARecord](const QString &AName) {
        return AName.isEmpty() ? -1 : ARecord.FieldIndex(AName);
    };
    Fields.Caption = index(Map->Field_Caption);
    Fields.Hint = index(Map->Field_Hint);
    Fields.PosX = index(Map->Field_PosX);
    Fields.PosY = index(Map->Field_PosY);
    Fields.CanCheck = index(Map->Field_CanCheck);
    Fields.IsChecked = index(Map->Field_IsChecked);
    Fields.FontBold = index(Map->Field_FontBold);
    Fields.FontSize = index(Map->Field_FontSize);
    Fields.FontColor = index(Map->Field_FontColor);
    Fields.CaptionPos = index(Map->Field_CaptionPos);
}

// ---- "#map_seg" and the map columns -------------------------------------------------

void TQelFrmMapCommands::MapSeg(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = TQelFrmSegmentCommands::AddSegment(AModule, stMap);
    // The parameters are read before the map is looked for, so the line is evaluated the same way
    // and the segment gets its heights even when there is no map behind it.
    const bool vertical = AModule.FindParamBooleanReplaced(QStringLiteral("sv"), true);
    const bool horizontal = AModule.FindParamBooleanReplaced(QStringLiteral("sh"), true);
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const float fontSizeScale = AModule.FindParamSingleReplaced(QStringLiteral("fss"), 1);
    const float calendarSize = AModule.FindParamSingleReplaced(QStringLiteral("mcs"), 1);
    const QString kind =
        AModule.FindParamStringReplacedLower(QStringLiteral("y"), QStringLiteral("check"));
    const QString definition = AModule.FindParamStringReplaced(QStringLiteral("d"), QString());
    segment.HeightOpened = AModule.FindParamSingleReplaced(QStringLiteral("ho"), 200);
    segment.HeightClosed = AModule.FindParamSingleReplaced(QStringLiteral("hc"), 0);
    // The body existed before the heights: the panel takes them now.
    segment.GridCalcHeight();
    TQelMap *map = MapOf(segment);
    if (!map)
        return;
    map->SetScrollVertVisible(vertical);
    map->SetScrollHorzVisible(horizontal);
    map->FontSizeScale = fontSizeScale;
    map->MonthCalendarSize = calendarSize;
    map->SetMapTypeName(kind);
    map->Definition = definition;
    // The handler keeps a reference to the module and runs later, when the view is to be saved, so
    // the module must outlive the map.
    map->OnSaveRect = [&AModule](const TQelPageParents &, const TQelStoredView &AView,
                                 const QString &ADefinition) {
        TQelFrmPicSegment::SaveMapRect(AModule, AView, ADefinition);
    };
    map->SetPictureFileName(fileName);
}

// ---- "#map_data" --------------------------------------------------------------------

void TQelFrmMapCommands::MapData(TQelFrmModule &AModule)
{
    P::RequirePage(AModule);
    TLoad load;
    load.Segment = AModule.FLastSeg;
    if (!load.Segment || load.Segment->SegmentType() != stMap)
        P::DefinitionError(AModule, QStringLiteral("no map segment"));
    load.Map = MapOf(*load.Segment);
    load.ConName =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    // A named connection must exist before anything is changed on the segment; "default" skips
    // this check.
    if (load.ConName != u"default")
        QelRequireQelDbCon(load.ConName);
    // Interpreter "main" with db=Sales gives "main~sales". The same interpreter and connection
    // therefore arrive at the same query name on every load.
    load.QueryName = AModule.Inter()->Name() + u'~' + load.ConName;
    {
        // The block ends the life of this object before the view is restored and the change mark
        // is cleared; keep those steps outside it.
        TQelGridDataLoading loading(*load.Segment, AModule.FGridDataRow);
        KeepSegmentProperties(AModule, load);
        // A segment without a map still keeps its connection, source, tables and start date; only
        // the loading and everything after it are left out.
        if (!load.Map)
            return;
        LoadRows(AModule, load);
    }
    // A failing read of the view raises out of the command: the rows are loaded by then, but the
    // change mark is not cleared and the map is not refreshed.
    if (!load.Map->Definition.isEmpty())
        RestoreView(AModule, *load.Map);
    // Has to come after the loading, which sets ticks, captions and positions on the rows; a
    // freshly loaded map counts as unchanged.
    load.Segment->SetHasChanged(false);
    load.Map->MapRefresh();
}

// Runs before LoadRows, which takes the source and the table name from the segment and not from
// the line. A bad "sdt" ends the command here, after the connection, line and source were stored
// but before the tables and colours are.
void TQelFrmMapCommands::KeepSegmentProperties(TQelFrmModule &AModule, TLoad &ALoad)
{
    TQelPageSegment &segment = *ALoad.Segment;
    TQelCustomInterpreter &exec = P::Exec(AModule);
    segment.SetQelConName(0, ALoad.ConName);
    segment.DataLineP = exec.LineP();
    int index = 0;
    segment.DataQuelle = exec.FindParamQuelle(exec.LineP(), dqSQL, index, QString());
    const QString start =
        AModule.FindParamStringReplaced(QStringLiteral("sdt"), QStringLiteral("01.01.2000"));
    const std::optional<TDateTime> day = TryStrToDate(start);
    if (!day)
        P::DefinitionError(AModule, QStringLiteral("sdt is no date: ") + start);
    // Only the day is kept; a time of day in "sdt" is dropped.
    segment.MapStartDate = QelToQDateTime(*day).date();
    TQelFrmSegmentCommands::KeepDataTables(AModule, segment);
    ALoad.IndexColors = AModule.FindParamBooleanReplaced(QStringLiteral("i2c"), false);
    ALoad.FontColor = BgrToAlphaColor(AModule.FindParamColor(QStringLiteral("cl"), 0));
}

void TQelFrmMapCommands::LoadRows(TQelFrmModule &AModule, TLoad &ALoad)
{
    // Each load starts at row 0 again instead of going on after the rows of an earlier one.
    AModule.FGridDataRow = 0;
    switch (ALoad.Segment->DataQuelle) {
    case dqTable: {
        const QString table = ALoad.Segment->GetDataTable(0);
        if (table.isEmpty())
            AModule.Inter()->LogError(QStringLiteral("#map_data, Parameter t empty"));
        // The name goes into SQL text: it must be a name, nothing more.
        QelCheckSqlIdentifier(table);
        LoadRecords(AModule, ALoad, QStringLiteral("select * from ") + table);
        break;
    }
    case dqSQL:
        LoadRecords(AModule, ALoad, TQelFrmGridData::TakeStatement(AModule));
        break;
    case dqJoin:
        LoadJoin(AModule, ALoad);
        break;
    default:
        break; // the source is noted; nothing is loaded
    }
}

// Makes one row per record. The field positions are looked up once, after the query is open and
// before the loop; a query that did not open leaves without touching a row.
void TQelFrmMapCommands::LoadRecords(TQelFrmModule &AModule, TLoad &ALoad, const QString &ASql)
{
    const auto dataset =
        TQelFrmGridData::OpenNamedQuery(AModule, ALoad.ConName, ALoad.QueryName, ASql);
    if (!dataset || !dataset->Active())
        return;
    TQelRowFillRecord record(*dataset);
    ALoad.FindFields(record);
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        // The map properties and the plain cells of a record must land in the same row, so both
        // calls start from the module's row cursor.
        FillMapProperties(ALoad, record, *ALoad.Map->DataRow(AModule.FGridDataRow));
        TQelFrmGridRowFill::FillGridRow(AModule, *ALoad.Segment, record, AModule.FGridDataRow, -1,
                                        -1, true);
    }
}

// Groups neighbouring records only, so the statement has to sort by the "jk" field: the keys A, A,
// B, A give three rows, with A in the first and the last. Caption, position and the other
// properties come from the first record of a run; the later ones add only their dates.
void TQelFrmMapCommands::LoadJoin(TQelFrmModule &AModule, TLoad &ALoad)
{
    const QString sql = TQelFrmGridData::TakeStatement(AModule);
    const auto dataset =
        TQelFrmGridData::OpenNamedQuery(AModule, ALoad.ConName, ALoad.QueryName, sql);
    if (!dataset || !dataset->Active())
        return;
    TQelRowFillRecord record(*dataset);
    const QString keyField = AModule.FindParamStringReplaced(QStringLiteral("jk"), QString());
    const int key = record.FieldIndex(keyField);
    const int date = record.FieldIndex(QStringLiteral("cdate"));
    const auto require = [&AModule](int AIndex, const QString &AName) {
        if (AIndex < 0)
            P::DefinitionError(AModule, QStringLiteral("field \"%1\" not found").arg(AName));
    };
    // Both fields are required before the first row is made, so a wrong name ends the command with
    // the map's rows untouched by this load.
    require(key, keyField);
    require(date, QStringLiteral("cdate"));
    ALoad.FindFields(record);
    // Stands one before the first row; the first record raises it to 0.
    int row = -1;
    QString last;
    TQelSgRow *target = nullptr;
    int withoutDate = 0; // records whose cdate is set but no date
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        const QString group = record.Text(key);
        // The first record always starts a row, whatever its group value.
        if (!target || group != last) {
            target = ALoad.Map->DataRow(++row);
            FillMapProperties(ALoad, record, *target);
            last = group;
        }
        // The date is looked at after the row was started, so a group without a single date still
        // gets its row.
        const QDateTime day = record.DateTime(date);
        if (!day.isValid()) {
            // An empty date is normal and skipped silently; only a filled one that cannot be read
            // is counted for the warning.
            withoutDate += dataset->IsNull(date) ? 0 : 1;
            continue;
        }
        const QString text = day.date().toString(QStringLiteral("dd.MM.yyyy"));
        QStringList &dates = target->JoinList;
        // The list is kept in text order, which the binary search relies on, not in order of time:
        // "02.01.2025" stands before "15.03.2024". A date already in the list is not inserted
        // again.
        const auto at = std::lower_bound(dates.begin(), dates.end(), text);
        if (at == dates.end() || *at != text)
            dates.insert(at, text);
        // Appended for each dated record, also when JoinList has the date already. The hint "Room
        // 5" with one date becomes "Room 5", a line break and the date.
        target->SetHint(target->Hint() + QStringLiteral("\r\n") + text);
    }
    // Leaves the cursor behind the last row, which is also the number of rows: 3 after rows 0 to
    // 2, and 0 when there were no records.
    AModule.FGridDataRow = row + 1;
    P::WarnWithoutDate(AModule, QStringLiteral("records"), withoutDate);
}

// Sets each property on every call, so a row that is filled again keeps nothing of its former
// values.
void TQelFrmMapCommands::FillMapProperties(const TLoad &ALoad, const TQelRowFillRecord &ARecord,
                                           TQelSgRow &ARow)
{
    const TLoad::TFields &f = ALoad.Fields;
    const auto text = [&ARecord](int AIndex) { return FieldText(ARecord, AIndex); };
    ARow.SetCaption(text(f.Caption));
    ARow.SetHint(text(f.Hint));
    ARow.SetPos(QPoint(StrToIntDef(text(f.PosX), 0), StrToIntDef(text(f.PosY), 0)));
    ARow.SetCanCheck(StrToBoolJN(text(f.CanCheck)));
    ARow.SetIsChecked(StrToBoolJN(text(f.IsChecked)));
    ARow.SetFontBold(StrToBoolJN(text(f.FontBold)));
    ARow.SetFontSize(StrToIntDef(text(f.FontSize), 10));
    if (ALoad.IndexColors) {
        // The default -1 sends a missing or unreadable number the same way as a negative one, to
        // opaque black; "3" takes DiagramColor(3).
        const int n = StrToIntDef(text(f.FontColor), -1);
        ARow.SetFontColor(n < 0 ? 0xFF000000u : DiagramColor(n));
    } else {
        ARow.SetFontColor(ALoad.FontColor);
    }
    ARow.CaptionPos = CaptionPosOf(text(f.CaptionPos));
}

// No usable stored view leaves the map as it is.
void TQelFrmMapCommands::RestoreView(TQelFrmModule &AModule, TQelMap &AMap)
{
    const std::optional<TQelStoredView> view =
        TQelFrmPicSegment::StoredView(AModule, AMap.Definition);
    if (!view)
        return;
    AMap.SetDestRect(view->DestRect.Left, view->DestRect.Top, view->DestRect.Right,
                     view->DestRect.Bottom, view->HorzVal, view->HorzVP, view->VertVal,
                     view->VertVP, view->Stretch);
}

void TQelFrmMapCommands::RegisterWords(TQelFrmModule &AModule)
{
    // The handlers capture nothing and get the module with each call, so one static table serves
    // all modules.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#map_seg", wkExact,
         "#map_seg [n=NAME] [c=HEADER] [b=BUTTONS] [oc=o|c|oc] [r=RIGHTS] [ro=Y|N] [fn=FILE] "
         "[y=check|mc] [d=KEY] [fss=SCALE] [mcs=SIZE] "
         "[sv=Y|N] [sh=Y|N] [ho=H] [hc=H]",
         [](TQelFrmModule &M, int) { TQelFrmMapCommands::MapSeg(M); }},
        {"#map_data", wkExact,
         "#map_data [q=table|sql|join] [db=CON] [t=TABLE] [k=KEY] [sdt=DATE] [i2c=Y|N] [cl=COLOR] "
         "[jk=FIELD] [PARAM=VALUE]",
         [](TQelFrmModule &M, int) { TQelFrmMapCommands::MapData(M); }},
    };
    AModule.RegisterWords(KRows);
}
