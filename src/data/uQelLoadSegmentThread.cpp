// This file contains the segment loader (see uQelLoadSegmentThread.h).
#include "uQelLoadSegmentThread.h"

#include "uQelCustomInterpreter.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"

const QString CQelKeepHeader = QStringLiteral("D1BB0CD6-48B4-47DA-8371-F51522EB8438");

namespace {

const QDateTime &DayOne()
{
    static const QDateTime day(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC);
    return day;
}

QString DateText(const QDateTime &AValue, const QString &APattern)
{
    if (!AValue.isValid() || AValue < DayOne())
        return QString();
    return AValue.toString(APattern);
}

} // namespace

TQelLoadSegmentThread::TQelLoadSegmentThread() : ReadyCaption(CQelKeepHeader)
{
    ThreadType = TQelLoadDataThreadType::ttSegGrd;
}

bool TQelLoadSegmentThread::Init()
{
    if (ThreadType == TQelLoadDataThreadType::ttSegGrdXml)
        return InitXml();
    if (!Segment || !Prepare())
        return false;
    TQelWorkerParams &params = Lease().Slot->Params();
    for (int i = 0; i < params.Count(); ++i) {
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

bool TQelLoadSegmentThread::InitXml()
{
    if (!Segment || !Inter || !Inter->Inter())
        return false;
    FParser = QelTreeParseServiceSlot.Get();
    FWeb = TQelWebLoadSettings();
    FWeb.ReadLine(*Inter, LineP, QStringLiteral("y"));
    FWeb.Body = SQL;
    FPath = Inter->FindParamStringReplaced(LineP, QStringLiteral("path"), QString());
    FPfx = Inter->FindParamStringReplaced(LineP, QStringLiteral("pfx"), QString());
    FSep = Inter->FindParamStringReplaced(LineP, QStringLiteral("sep"), QStringLiteral("."));
    const QString invalid = FWeb.InvalidHeader();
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

TQelLoader::TOwnJobBody TQelLoadSegmentThread::MakeOwnJob()
{
    if (ThreadType != TQelLoadDataThreadType::ttSegGrdXml)
        return {};
    if (!FInitDone) {
        EndWithoutJob(false);
        return {};
    }
    return [web = std::make_shared<TQelWebLoad>(FWeb), parser = FParser, path = FPath, pfx = FPfx,
            sep = FSep](TQelLoaderChannel &AChannel) {
        const TQelWebLoadAnswer answer = web->Fetch(QString(), QString(), AChannel.Stop);
        if (answer.Failed)
            throw EQelError(answer.Error);
        if (AChannel.Stop || answer.Text.isEmpty())
            return;
        const TQelParsedTreePtr tree = parser->Parse(TQelTreeKind::tkXml, answer.Text);
        const TQelTreeNodeRef node = tree->FindNode(tree->Root(), path, sep);
        const int count = node ? tree->ChildCount(node) : 0;
        for (int i = 0; i < count; ++i) {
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
    if (ThreadType != TQelLoadDataThreadType::ttSegGrd)
        return [](TQelThreadCon &, TQelLoaderChannel &) {};
    const qint64 maxRow = MaxRow;
    return [maxRow](TQelThreadCon &ASlot, TQelLoaderChannel &AChannel) {
        qint64 rows = 0;
        ASlot.Read(ASlot.Params(), [&](TQelLoaderRecord &ARecord) {
            if (AChannel.Stop || AChannel.ReadingEnded)
                return false;
            AChannel.Push({0, {}, std::move(ARecord)});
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
        FParser->FetchXmlGridFields(*AItem.Tree, AItem.Node, FGridDataRow, FSep, *FRoot, *Segment);
    } catch (...) {
        Channel().ReadingEnded = true; // silently: later elements are dropped
    }
}

void TQelLoadSegmentThread::FillSegmentRow(const TQelLoaderRecord &ARecord, int ARow)
{
    const TQelLoaderHandle row = Segment->GetDataRow(ARow);
    const int cols = Segment->ColumnCount();
    for (int c = 0; c < cols; ++c) {
        const TQelLoaderColumn col = Segment->Column(c);
        if (col.IsMapSpecCol || col.XGridIndex != -1 || col.XXGridIndex != -1)
            continue;
        FillSegmentCell(ARecord, row, c, col, ARow);
        if (!col.CellHintFieldName.isEmpty()) {
            const int hint = ARecord.IndexOf(col.CellHintFieldName);
            Segment->SetCellHint(row, c,
                                 hint >= 0 ? ConvertColumnValue(ARecord.Text(hint), col.CellCommand)
                                           : col.CellHintFieldName);
        }
        if (!col.CellReadOnlyFieldName.isEmpty()) {
            const int ro = ARecord.IndexOf(col.CellReadOnlyFieldName);
            if (ro >= 0 && StrToBoolJN(ARecord.Text(ro).left(1) + u'Y'))
                Segment->SetCellReadOnly(row, c, true);
        }
        if (Segment->DataKey(col.CellDataQIndex) == col.CellFieldName)
            Segment->SetRowDataKeyValue(row, Segment->CellText(row, c));
    }
}

void TQelLoadSegmentThread::FillSegmentCell(const TQelLoaderRecord &ARecord, TQelLoaderHandle ARow,
                                            int ACol, const TQelLoaderColumn &AColumn, int ARowIx)
{
    Segment->SetCellType(ARow, ACol, AColumn.CellType);
    const QString &name = AColumn.CellFieldName;
    if (!name.isEmpty() && (AColumn.CellDataQuelle == dqSQL || AColumn.CellDataQuelle == dqY)) {
        const int ix = ARecord.IndexOf(name);
        if (ix >= 0) {
            QString text;
            if (AColumn.CellType == ctDateMin)
                text = DateText(ARecord.DateTime(ix), QStringLiteral("dd.MM.yyyy hh:mm"));
            else if (AColumn.CellType == ctDateSek)
                text = DateText(ARecord.DateTime(ix), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            else
                text = ARecord.Text(ix);
            Segment->SetCellText(ARow, ACol, ConvertColumnValue(text, AColumn.CellCommand));
        } else if (ARowIx == 0) {
            LogError(QStringLiteral("#grd_data / #xgrd_data, f \"%1\" not found").arg(name));
        }
    } else if (!AColumn.CellCommand.isEmpty()) {
        Segment->SetCellCommand(ARow, ACol, AColumn.CellCommand);
    } else {
        const QString z =
            FRoot ? FRoot->FindParamString(AColumn.LineP, QStringLiteral("z"), {}) : QString();
        Segment->SetCellText(ARow, ACol, Replaced(z));
    }
    ApplyNullValue(ARow, ACol, AColumn);
}

void TQelLoadSegmentThread::ApplyNullValue(TQelLoaderHandle ARow, int ACol,
                                           const TQelLoaderColumn &AColumn)
{
    if (!Segment->CellText(ARow, ACol).isEmpty() || AColumn.CellNullValueAction == nvNone)
        return;
    Segment->SetCellText(ARow, ACol, Replaced(AColumn.CellNullValue));
    switch (AColumn.CellNullValueAction) {
    case nvInsertChange:
        Segment->SetCellHasChanged(ARow, ACol, true);
        [[fallthrough]];
    case nvInsert:
        Segment->SetCellInserted(ARow, ACol, true);
        Segment->SetRowInserted(ARow, true);
        break;
    case nvChange:
        Segment->SetCellHasChanged(ARow, ACol, true);
        Segment->SetCellInserted(ARow, ACol, true);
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
    throw EQelError(QStringLiteral("Error: ") + AText);
}

void TQelLoadSegmentThread::EndStep()
{
    if (!Finished() && FThreadError.isEmpty())
        return; // the query did not open: no box, no SegmentReady
    if (ThreadType != TQelLoadDataThreadType::ttSegGrd)
        return;
    if (!FThreadError.isEmpty())
        ShowThreadError();
    SegmentReady();
}

void TQelLoadSegmentThread::ShowThreadError()
{
    QelShowNotice(QelDataMsg::ThreadError, FThreadError);
}

void TQelLoadSegmentThread::SegmentReady()
{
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
