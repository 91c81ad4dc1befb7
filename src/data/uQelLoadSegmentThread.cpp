// This file contains the segment loader (see uQelLoadSegmentThread.h).
#include "uQelLoadSegmentThread.h"

#include "uQelCustomInterpreter.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"

// Initial value of ReadyCaption, meaning that the segment keeps its header. Since an empty caption
// differs from it, an empty text still reaches SetHeader as a caption of its own.
const QString CQelKeepHeader = QStringLiteral("D1BB0CD6-48B4-47DA-8371-F51522EB8438");

TQelLoadSegmentThread::TQelLoadSegmentThread() : ReadyCaption(CQelKeepHeader)
{
    ThreadType = TQelLoadDataThreadType::ttSegGrd;
}

// Everything taken from the interpreter is read here, so the job needs only the bound parameters.
// FInitDone is set last: after a failed or omitted Init, MakeJob ends the run instead of reading.
bool TQelLoadSegmentThread::Init()
{
    if (ThreadType == TQelLoadDataThreadType::ttSegGrdXml)
        return InitXml();
    // The segment is tested first, so that no connection is borrowed when there is nothing to
    // fill.
    if (!Segment || !Prepare())
        return false;
    TQelWorkerParams &params = Lease().Slot->Params();
    for (int i = 0; i < params.Count(); ++i) {
        // Parameters are bound by position but looked up by name. A name without a value falls
        // back to an empty text, and without an interpreter each parameter gets one.
        const QString value =
            Inter ? Inter->ReplaceFunctions(Inter->FindParamString(params.GetParamName(i), {}))
                  : QString();
        params.SetValue(i, value);
    }
    if (Inter)
        FRoot = Inter->Inter();
    FInitDone = true;
    return true;
}

// Fixes the request as plain copies, because the job runs on its own thread and must not reach
// into the interpreter.
bool TQelLoadSegmentThread::InitXml()
{
    if (!Segment || !Inter || !Inter->Inter())
        return false;
    FParser = QelTreeParseServiceSlot.Get();
    FWeb = TQelWebLoadSettings();
    FWeb.ReadLine(*Inter, LineP, QStringLiteral("y"));
    // For this type SQL holds the body of the request, not a query.
    FWeb.Body = SQL;
    FPath = Inter->FindParamStringReplaced(LineP, QStringLiteral("path"), QString());
    FPfx = Inter->FindParamStringReplaced(LineP, QStringLiteral("pfx"), QString());
    FSep = Inter->FindParamStringReplaced(LineP, QStringLiteral("sep"), QStringLiteral("."));
    const QString invalid = FWeb.InvalidHeader();
    // Both refusals are only logged, as "W"; the caller learns of them from the false result. With
    // both present, the invalid header is the one named.
    if (!invalid.isEmpty() || !FParser) {
        Inter->Inter()->DoLog(QStringLiteral("W"),
                              invalid.isEmpty()
                                  ? QStringLiteral("#grd_data, no XML reader")
                                  : QStringLiteral("#grd_data, invalid header: ") + invalid);
        return false;
    }
    FRoot = Inter->Inter();
    FInitDone = true;
    return true;
}

// Start asks for this body first, and an empty one sends it on to MakeJob. When Init did not
// succeed, the channel is ended here, which Start notices before it gets to MakeJob.
TQelLoader::TOwnJobBody TQelLoadSegmentThread::MakeOwnJob()
{
    if (ThreadType != TQelLoadDataThreadType::ttSegGrdXml)
        return {};
    if (!FInitDone) {
        EndWithoutJob(false);
        return {};
    }
    // The body captures copies and uses no member of the loader; its only link back is the
    // channel.
    return [web = std::make_shared<TQelWebLoad>(FWeb), parser = FParser, path = FPath, pfx = FPfx,
            sep = FSep](TQelLoaderChannel &AChannel) {
        const TQelWebLoadAnswer answer = web->Fetch(QString(), QString(), AChannel.Stop);
        // RunJob catches this, notes the text on the channel and ends the run as not finished.
        if (answer.Failed)
            throw EQelError(answer.Error);
        if (AChannel.Stop || answer.Text.isEmpty())
            return;
        const TQelParsedTreePtr tree = parser->Parse(TQelTreeKind::tkXml, answer.Text);
        const TQelTreeNodeRef node = tree->FindNode(tree->Root(), path, sep);
        // A path that leads to no node counts as zero children, so the run ends normally without
        // rows.
        const int count = node ? tree->ChildCount(node) : 0;
        for (int i = 0; i < count; ++i) {
            // ReadingEnded is set on the user-interface thread when a fill fails, so it is tested
            // again before each child.
            if (AChannel.Stop || AChannel.ReadingEnded)
                return;
            const TQelTreeNodeRef child = tree->Child(node, i);
            if (tree->Name(child) == pfx)
                AChannel.Push({tree, child});
        }
    };
}

TQelLoader::TJobBody TQelLoadSegmentThread::MakeJob()
{
    if (!FInitDone) {
        EndWithoutJob(false);
        return {};
    }
    // The body does nothing but is not empty: Start must still post it, so that RunJob gives the
    // slot back and ends the channel. With an empty function Start would return and the run would
    // never end.
    if (ThreadType != TQelLoadDataThreadType::ttSegGrd)
        return [](TQelThreadCon &, TQelLoaderChannel &) {};
    const qint64 maxRow = MaxRow;
    return [maxRow](TQelThreadCon &ASlot, TQelLoaderChannel &AChannel) {
        qint64 rows = 0;
        ASlot.Read(ASlot.Params(), [&](TQelLoaderRecord &ARecord) {
            if (AChannel.Stop || AChannel.ReadingEnded)
                return false;
            AChannel.Push({0, {}, std::move(ARecord)});
            // Counted after the push: with a MaxRow of 3 the results are 1 < 3, 2 < 3 and 3 < 3,
            // so the third record is queued and then reading ends.
            return ++rows < maxRow;
        });
    };
}

void TQelLoadSegmentThread::Apply(TQelLoaderItem &AItem)
{
    if (AItem.Tree) {
        ApplyElement(AItem);
        return;
    }
    // The error is caught here because DrainBatch would only note it and go on with the next item.
    // The row index advances only after a complete fill.
    try {
        FillSegmentRow(AItem.Record, FGridDataRow);
        ++FGridDataRow;
    } catch (...) {
        FThreadError = QelCurrentErrorMessage();
        Channel().ReadingEnded = true; // later rows are dropped
    }
}

void TQelLoadSegmentThread::ApplyElement(TQelLoaderItem &AItem)
{
    try {
        // The pointers need no test here: InitXml refuses the start without a parser, an
        // interpreter root or a segment.
        FParser->FetchXmlGridFields(*AItem.Tree, AItem.Node, FGridDataRow, FSep, *FRoot, *Segment);
    } catch (...) {
        Channel().ReadingEnded = true; // silently: later elements are dropped
    }
}

void TQelLoadSegmentThread::PlanColumns(const TQelLoaderRecord &ARecord)
{
    FPlan.clear();
    // Kept only for comparison, to notice records with another field list; it is not dereferenced.
    FPlanFields = ARecord.Fields.get();
    const int cols = Segment->ColumnCount();
    for (int c = 0; c < cols; ++c) {
        TPlannedColumn planned;
        planned.Col = c;
        planned.Column = Segment->Column(c);
        const TQelLoaderColumn &col = planned.Column;
        // Columns skipped here are missing from the plan, so the row fill sets neither type, text,
        // hint nor key for them.
        if (col.IsMapSpecCol || col.XGridIndex != -1 || col.XXGridIndex != -1)
            continue;
        planned.DataColumn = !col.CellFieldName.isEmpty() &&
                             (col.CellDataQuelle == dqSQL || col.CellDataQuelle == dqY);
        if (planned.DataColumn)
            planned.Field = ARecord.IndexOf(col.CellFieldName);
        else if (col.CellCommand.isEmpty() && FRoot)
            planned.FixedText = FRoot->FindParamString(col.LineP, QStringLiteral("z"), {});
        if (!col.CellHintFieldName.isEmpty())
            planned.Hint = ARecord.IndexOf(col.CellHintFieldName);
        if (!col.CellReadOnlyFieldName.isEmpty())
            planned.ReadOnly = ARecord.IndexOf(col.CellReadOnlyFieldName);
        planned.Key = Segment->DataKey(col.CellDataQIndex) == col.CellFieldName;
        FPlan.push_back(std::move(planned));
    }
}

void TQelLoadSegmentThread::FillSegmentRow(const TQelLoaderRecord &ARecord, int ARow)
{
    // The plan is reused while records share the same field list, which saves the lookups by name
    // for each row.
    if (FPlan.empty() || FPlanFields != ARecord.Fields.get())
        PlanColumns(ARecord);
    const TQelLoaderHandle row = Segment->GetDataRow(ARow);
    Segment->WriteRow(row, [&](IQelLoaderRowCells &ACells) {
        for (const TPlannedColumn &planned : FPlan) {
            const TQelLoaderColumn &col = planned.Column;
            const int c = planned.Col;
            FillSegmentCell(ARecord, ACells, planned, ARow);
            // If the record lacks the hint field, the field's name itself becomes the hint: "note"
            // without such a field shows "note".
            if (!col.CellHintFieldName.isEmpty()) {
                ACells.SetHint(c, planned.Hint >= 0 ? ConvertColumnValue(ARecord.Text(planned.Hint),
                                                                         col.CellCommand)
                                                    : col.CellHintFieldName);
            }
            // Just the first character counts, and the added Y takes its place when the field is
            // empty: "" is tested as "Y", "Nein" as "NY". A field missing from the record leaves
            // the cell as it is.
            if (planned.ReadOnly >= 0 && StrToBoolJN(ARecord.Text(planned.ReadOnly).left(1) + u'Y'))
                ACells.SetReadOnly(c, true);
            // Must follow FillSegmentCell, since the key is the cell's final text, after
            // conversion and null value.
            if (planned.Key)
                ACells.SetRowDataKeyValue(ACells.Text(c));
        }
    });
}

void TQelLoadSegmentThread::FillSegmentCell(const TQelLoaderRecord &ARecord,
                                            IQelLoaderRowCells &ACells,
                                            const TPlannedColumn &APlanned, int ARowIx)
{
    const TQelLoaderColumn &column = APlanned.Column;
    const int c = APlanned.Col;
    ACells.SetType(c, column.CellType);
    if (APlanned.DataColumn) {
        const int ix = APlanned.Field;
        if (ix >= 0) {
            const QString text =
                QelCellHasTime(column.CellType)
                    ? QelDateCellText(ARecord.DateTime(ix), column.CellType == ctDateSek)
                    : ARecord.Text(ix);
            // In a data column the command converts the field's text; in other columns it becomes
            // the cell's own command below.
            ACells.SetText(c, column.CellCommand.isEmpty()
                                  ? text
                                  : ConvertColumnValue(text, column.CellCommand));
        } else if (ARowIx == 0) {
            // LogError does not return: the exception leaves the row half filled, and Apply ends
            // the reading with this text as the error.
            LogError(QStringLiteral("#grd_data / #xgrd_data, f \"%1\" not found")
                         .arg(column.CellFieldName));
        }
    } else if (!column.CellCommand.isEmpty()) {
        ACells.SetCommand(c, column.CellCommand);
    } else {
        // The functions are replaced anew for each row; the plan holds the text unreplaced.
        ACells.SetText(c, Replaced(APlanned.FixedText));
    }
    // Runs after all three ways of filling, so a fixed text that comes out empty gets the null
    // value too.
    ApplyNullValue(ACells, c, column);
}

void TQelLoadSegmentThread::ApplyNullValue(IQelLoaderRowCells &ACells, int ACol,
                                           const TQelLoaderColumn &AColumn)
{
    if (AColumn.CellNullValueAction == nvNone || !ACells.Text(ACol).isEmpty())
        return;
    ACells.SetText(ACol, Replaced(AColumn.CellNullValue));
    // All actions here have set the text. In addition, nvInsertChange marks the cell changed and
    // inserted and the row inserted, nvInsert does the same without the changed mark, nvChange
    // marks only the cell, and nvValue marks nothing.
    switch (AColumn.CellNullValueAction) {
    case nvInsertChange:
        ACells.SetHasChanged(ACol, true);
        [[fallthrough]];
    case nvInsert:
        ACells.SetInserted(ACol, true);
        ACells.SetRowInserted(true);
        break;
    case nvChange:
        ACells.SetHasChanged(ACol, true);
        ACells.SetInserted(ACol, true);
        break;
    case nvNone:
    case nvValue:
        break;
    }
}

QString TQelLoadSegmentThread::Replaced(const QString &AText)
{
    return FRoot && !AText.isEmpty() ? FRoot->ReplaceFunctions(AText) : AText;
}

void TQelLoadSegmentThread::LogError(const QString &AText)
{
    if (FRoot)
        FRoot->LogError(AText); // logs "E" and raises "Error: ..."
    // Reached without an interpreter; the same kind of error is then raised here, so that callers
    // can rely on not getting control back.
    throw EQelError(QStringLiteral("Error: ") + AText);
}

void TQelLoadSegmentThread::EndStep()
{
    // An error kept by Apply passes this test even if the run itself did not finish, so its box is
    // still shown.
    if (!Finished() && FThreadError.isEmpty())
        return; // the query did not open: no box, no SegmentReady
    if (ThreadType != TQelLoadDataThreadType::ttSegGrd)
        return;
    if (!FThreadError.isEmpty())
        ShowThreadError();
    // Also runs after a fill error, for the rows filled until then.
    SegmentReady();
}

void TQelLoadSegmentThread::ShowThreadError()
{
    QelShowNotice(QelDataMsg::ThreadError, FThreadError);
}

void TQelLoadSegmentThread::SegmentReady()
{
    // Recalculated before the ready command, which therefore meets up-to-date cells; the page is
    // resized only after the command has run.
    Segment->RecalcCells();
    if (!ReadyCommand.isEmpty() && FRoot) {
        TQelInterpreterLevel::ExecInNewLevel(ReadyCommand, FRoot, FRoot);
        // A command that rebuilt or closed the page stopped this load: its
        // segment may be gone.
        if (Stopped())
            return;
    }
    Segment->ResizePage();
    if (ReadyCaption != CQelKeepHeader)
        Segment->SetHeader(ReadyCaption);
}
