// This file contains the saves of JSON-fed segments (see uQelFrmSaveRest.h).
#include "uQelFrmSaveRest.h"

#include "uQelFrmModule.h"
#include "uQelFrmSave.h"
#include "uQelFrmSaveRows.h"
#include "uQelFrmSaveRun.h"
#include "uQelFrmSelectedRowHold.h"
#include "uQelInterpreter.h"
#include "uQelJsonBodySource.h"
#include "uQelPageSegment.h"
#include "uQelRestRequestSource.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGrid.h"

namespace {

const QString CRequestFailed = QStringLiteral("request failed");

// Returns nullptr without an interpreter, without a "json" module, or when that module does not
// offer the interface; callers must check.
IQelJsonBodySource *JsonSource(TQelFrmModule &AModule)
{
    return AModule.Inter() ? dynamic_cast<IQelJsonBodySource *>(
                                 AModule.Inter()->GetModule(QStringLiteral("json")))
                           : nullptr;
}

IQelRestRequestSource *RequestSource(TQelFrmModule &AModule)
{
    return AModule.Inter() ? dynamic_cast<IQelRestRequestSource *>(
                                 AModule.Inter()->GetModule(QStringLiteral("web")))
                           : nullptr;
}

// The types sent as typed JSON values; amounts kept as hundredths only
// where AWithCurrInt.
bool Typed(TQelPageCellType AType, bool AWithCurrInt)
{
    // Callers pass the negated result to SetValue as its last argument, so a type not named here
    // is sent as a string.
    switch (AType) {
    case ctCurr:
    case ctCurr4:
    case ctInt:
    case ctDate:
    case ctDateMin:
    case ctDateSek:
        return true;
    case ctCurrInt:
        return AWithCurrInt;
    default:
        return false;
    }
}

// Decides whether an update carries a body; an insert has one with any method.
bool PutOrPatch(const QString &AMethod)
{
    return AMethod.compare(QStringLiteral("put"), Qt::CaseInsensitive) == 0 ||
           AMethod.compare(QStringLiteral("patch"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The request parameters of the data line, replaced when the save runs.
struct TQelFrmSaveRest::TRequest {
    // ReadRequest hands these values back as the defaults of its lookups, so changing one changes
    // what a missing parameter means.
    QString Sep = QStringLiteral(".");
    bool IgnoreCertificate = false;
    QString Encoding = QStringLiteral("utf8");
    QString InsertUrl;
    QString InsertMethod = QStringLiteral("post");
    QString UpdateUrl;
    QString UpdateMethod = QStringLiteral("put");
};

bool TQelFrmSaveRest::CanSave(TQelFrmModule &AModule, const TQelPageSegment &ASegment)
{
    QString command;
    // Only the presence of a command counts here, so its text is taken as written; variables in it
    // are replaced when the save runs.
    if (TQelCustomInterpreter::FindParamIn(ASegment.DataLineP, QStringLiteral("sc"), command) &&
        !command.isEmpty())
        return true;
    return JsonSource(AModule) && RequestSource(AModule);
}

TQelFrmSaveRest::TRequest TQelFrmSaveRest::ReadRequest(TQelFrmModule &AModule,
                                                       const TQelPageSegment &ASegment)
{
    // Called once per grid row, after the row's index is set, so that a URL naming the row's id
    // resolves to the row being sent.
    const QString &line = ASegment.DataLineP;
    TRequest request;
    request.Sep = AModule.FindParamStringReplaced(line, QStringLiteral("sep"), request.Sep);
    request.IgnoreCertificate =
        AModule.FindParamBooleanReplaced(line, QStringLiteral("isc"), false);
    request.Encoding =
        AModule.FindParamStringReplaced(line, QStringLiteral("e_req"), request.Encoding);
    request.InsertUrl = AModule.FindParamStringReplaced(line, QStringLiteral("iurl"), QString());
    request.InsertMethod =
        AModule.FindParamStringReplaced(line, QStringLiteral("mi"), request.InsertMethod);
    request.UpdateUrl = AModule.FindParamStringReplaced(line, QStringLiteral("uurl"), QString());
    request.UpdateMethod =
        AModule.FindParamStringReplaced(line, QStringLiteral("mu"), request.UpdateMethod);
    return request;
}

bool TQelFrmSaveRest::Send(TQelFrmModule &AModule, const TRequest &ARequest, bool AInsert,
                           const IQelJsonBody &ABody)
{
    IQelRestRequestSource *source = RequestSource(AModule);
    // Without a web module the request counts as failed: the caller logs it and keeps the flags.
    if (!source)
        return false;
    return source->SendRequest(AInsert ? ARequest.InsertUrl : ARequest.UpdateUrl,
                               AInsert ? ARequest.InsertMethod : ARequest.UpdateMethod,
                               ABody.IndentedText(), ARequest.Encoding, ARequest.IgnoreCertificate,
                               AModule.FInter);
}

void TQelFrmSaveRest::Settle(TQelSgRow &ARow)
{
    ARow.SetHasChanged(false);
    // If this flag stayed set, the next change to the row would be posted as an insert again
    // instead of going to the update URL.
    ARow.RowInserted = false;
    for (int c = 0; c < ARow.Count(); ++c)
        if (TQelSgCell *cell = ARow.CellIfAny(c)) {
            cell->StoreHasChanged(false);
            cell->SetInserted(false);
        }
}

void TQelFrmSaveRest::SaveGridRest(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                   TQelFrmSaveRun &ARun)
{
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return;
    TQelFrmSelectedRowHold hold(*ASegment.Grid());
    const auto saveRow = [&](int ARow, TQelSgRow &ARowData) {
        // Read inside the visit, because the command may refer to the current save row and so
        // differ from row to row.
        const QString command =
            AModule.FindParamStringReplaced(ASegment.DataLineP, QStringLiteral("sc"), QString());
        if (!command.isEmpty()) {
            // A command that returns counts as a success, whatever it did; if it raises, the flags
            // are not reached and stay set.
            TQelFrmSave::RunInNewLevel(AModule, command);
            Settle(ARowData);
        } else if (SaveGridRow(AModule, ASegment, ARowData)) {
            Settle(ARowData);
        } else {
            // A failed row does not stop the walk: it is logged, its flags are kept through the
            // run, and the next changed row follows.
            TQelFrmSaveRows::LogNotSaved(
                AModule, QStringLiteral("row %1 of segment %2").arg(ARow).arg(ASegment.SegmentName),
                CRequestFailed);
            ARun.KeepRow(ASegment, ARowData);
        }
    };
    TQelFrmSaveRows::EachChangedRow(*grid, &AModule.FGridSaveRow, saveRow);
}

bool TQelFrmSaveRest::SaveGridRow(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                  TQelSgRow &ARow)
{
    IQelJsonBodySource *json = JsonSource(AModule);
    if (!json)
        return false;
    const TRequest request = ReadRequest(AModule, ASegment);
    const bool insert = ARow.RowInserted;
    // With mu=delete this is false for an update: the loop below collects nothing, and the request
    // still goes out.
    const bool withBody = insert || PutOrPatch(request.UpdateMethod);
    const std::unique_ptr<IQelJsonBody> body = json->NewJsonBody();
    const TQelSgColumns &columns = *ARow.Columns();
    int values = 0;
    for (int c = 0; withBody && c < columns.Count(); ++c) {
        const TQelSgColumn &column = *columns.Items(c);
        const TQelSgCell *cell = ARow.CellIfAny(c);
        // A column needs both names and must not be "nd"; this holds for inserts as well as
        // updates.
        if (column.GetCellYFieldName().isEmpty() || column.CellNoData ||
            column.CellFieldName().isEmpty())
            continue;
        // An update skips unchanged cells and those not made yet, while an insert goes on and
        // sends an unmade cell as an empty text with the column's type.
        if (!insert && !(cell && cell->HasChanged()))
            continue;
        // The cell's own type wins over its column's. A ctCurrInt cell is typed in an insert but a
        // string in an update, as Typed gets the insert flag; ctInt is typed in both.
        const TQelPageCellType type = cell ? cell->CellType() : column.CellType();
        body->SetValue(column.CellFieldName(), request.Sep, cell ? cell->Text() : QString(),
                       !Typed(type, insert));
        ++values;
    }
    // Reached when the row is flagged but none of its changed cells may be written, for example
    // only an "nd" one. True lets the caller clear the flags, else the row would come up again at
    // every save. A delete has no body and must not stop here.
    if (!insert && withBody && values == 0)
        return true; // nothing to send: saved
    return Send(AModule, request, insert, *body);
}

void TQelFrmSaveRest::SaveValueListRest(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                        TQelFrmSaveRun &ARun)
{
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    if (!grid)
        return;
    // Read once, since the list is saved as a whole: one command or one request stands for all its
    // rows.
    const QString command =
        AModule.FindParamStringReplaced(ASegment.DataLineP, QStringLiteral("sc"), QString());
    bool saved = true;
    if (!command.isEmpty())
        TQelFrmSave::RunInNewLevel(AModule, command);
    else
        saved = SaveList(AModule, ASegment);
    if (!saved)
        TQelFrmSaveRows::LogNotSaved(
            AModule, QStringLiteral("segment %1").arg(ASegment.SegmentName), CRequestFailed);
    // All rows share the one outcome, unchanged rows included: either every row made so far is
    // settled or every one keeps its flags.
    for (int r = 0; r < grid->RowCount(rtData); ++r)
        if (TQelSgRow *row = grid->RowIfAny(rtData, r)) {
            if (saved)
                Settle(*row);
            else
                ARun.KeepRow(ASegment, *row);
        }
}

bool TQelFrmSaveRest::SaveList(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    IQelJsonBodySource *json = JsonSource(AModule);
    if (!json)
        return false;
    const TQelSimpleGrid &grid = *ASegment.SimpleGrid();
    const TRequest request = ReadRequest(AModule, ASegment);
    bool insert = false;
    // A single inserted cell turns the whole list into an insert, so this must be known before the
    // first value is collected.
    TQelFrmSaveRows::EachCell(
        grid, [&](const TQelSgCell &ACell) { insert = insert || ACell.Inserted(); });
    const std::unique_ptr<IQelJsonBody> body = json->NewJsonBody();
    const bool put = request.UpdateMethod.compare(QStringLiteral("put"), Qt::CaseInsensitive) == 0;
    const bool withBody = insert || PutOrPatch(request.UpdateMethod);
    // Must run before the edits are set, so that they land in the loaded document. With
    // {"a":1,"b":2} loaded and b changed to 3, put sends both fields and patch only b. An insert
    // starts from an empty body, even when the update method is put.
    if (!insert && put)
        body->ReadText(grid.GridJson);
    int values = 0;
    TQelFrmSaveRows::EachCell(grid, [&](const TQelSgCell &ACell) {
        if (!withBody || ACell.NoData() || ACell.DataFieldName().isEmpty())
            return;
        if (!insert && !ACell.HasChanged())
            return;
        // The fixed true keeps ctCurrInt amounts typed in updates too, unlike in SaveGridRow.
        body->SetValue(ACell.DataFieldName(), request.Sep, ACell.Text(),
                       !Typed(ACell.CellType(), true));
        ++values;
    });
    // Counts the edits, not the body: a put without any is not sent, although its body already
    // holds the loaded document.
    if (!insert && withBody && values == 0)
        return true; // nothing to send: saved
    return Send(AModule, request, insert, *body);
}
