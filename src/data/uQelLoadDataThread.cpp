// This file contains the cell loader (see uQelLoadDataThread.h).
#include "uQelLoadDataThread.h"

#include "uQelCustomInterpreter.h"
#include "uQelDataServices.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelInterpreter.h"

#include <algorithm>
#include <cstdint>
#include <optional>

// What the job works with: copies only, fixed before the start.
struct TQelCellJob {
    TQelLoadDataThreadType Type = TQelLoadDataThreadType::ttGrid;
    QString KeyName;
    QString KeyValue;
    QString FieldPrefix;
    QString ListSeparator;
    QStringList Filters;
    // Moved out of FRows by NewJob, so the worker reads these copies and not the segment or the
    // tree.
    std::vector<TQelLoaderRowCopy> Rows;
    // When null, RunStore makes a store for this one run. When set, the owner has to keep it alive
    // until the job is done, since the job holds the bare pointer.
    TQelSimpleDataStore *External = nullptr; // the owner's, not owned
    int HoldingSeconds = 10;
    TQelClock Clock;
    // The web types.
    TQelWebLoadSettings Settings;
    // Path leads to the node whose children StoreAnswer stores, Prefix is the name an XML child
    // needs to be taken, and Separator goes with Path into FindNode and on to the store's writers.
    QString Path;
    QString Prefix;
    QString Separator;
    const IQelTreeParseService *Parser = nullptr; // not owned; its parsing is thread-safe
};

namespace {

using TType = TQelLoadDataThreadType;
using TCellJob = TQelCellJob;

// The store of a run: the owner's, else one of the run's own in AOwn.
TQelSimpleDataStore &RunStore(TQelSimpleDataStore *AExternal, int AHoldingSeconds,
                              const TQelClock &AClock, std::unique_ptr<TQelSimpleDataStore> &AOwn)
{
    // An owner's store keeps its own holding time; AHoldingSeconds counts for the run's own store
    // alone. The returned reference is then good only as long as AOwn lives.
    if (AExternal)
        return *AExternal;
    AOwn = std::make_unique<TQelSimpleDataStore>(AClock);
    AOwn->HoldingSeconds = AHoldingSeconds;
    return *AOwn;
}

// The records of one key's query: the first one, or all of them for lists.
bool ReadKey(TQelThreadCon &ASlot, TQelLoaderChannel &AChannel, bool AAll,
             std::vector<TQelLoaderRecord> &ARecords)
{
    // LoadPerKey and LoadTree reuse one vector for all their keys. Without this a key that finds
    // nothing would be answered with the previous key's records.
    ARecords.clear();
    // The callback's result says whether to read on. With AAll false it is false after the first
    // record, so a query with 1000 hits hands over one of them.
    ASlot.Read(ASlot.Params(), [&](TQelLoaderRecord &ARecord) {
        ARecords.push_back(std::move(ARecord));
        return AAll && !AChannel.Stop;
    });
    return !ARecords.empty();
}

void SetKeyParam(TQelThreadCon &ASlot, const QString &AKey)
{
    // The key goes into the first parameter. A query without parameters runs unchanged, the same
    // for each key.
    if (ASlot.Params().Count() > 0)
        ASlot.Params().ParamAsString(0, AKey);
}

// The per-key walk of the rows: a key held is handed over at once; else
// AFetch fetches and stores it (false: the row stays as it is), and then
// what the store holds for it is handed over.  A stop ends the walk at the
// next step (AFetch stores nothing after one).
void ForEachKey(const TCellJob &AJob, TQelSimpleDataStore &AStore, TQelLoaderChannel &AChannel,
                const std::function<bool(const QString &AKey)> &AFetch)
{
    for (const TQelLoaderRowCopy &row : AJob.Rows) {
        if (AChannel.Stop)
            return;
        TQelStoreEntryPtr entry;
        // A key standing in several rows is fetched once while its entry is held: the first row
        // stores it and the later ones find it here.
        if (AStore.HasData(row.Key, entry)) {
            AChannel.Push({row.Row, entry, {}});
            continue;
        }
        // After a stop this goes back to the check at the head of the loop, which ends the walk.
        if (!AFetch(row.Key) || AChannel.Stop)
            continue;
        // AFetch may answer true without having stored anything, as when the query has no record.
        // The second lookup tells, and such a row gets no item.
        if (AStore.HasData(row.Key, entry))
            AChannel.Push({row.Row, entry, {}});
    }
}

void LoadPerKey(const TCellJob &AJob, TQelSimpleDataStore &AStore, TQelThreadCon &ASlot,
                TQelLoaderChannel &AChannel)
{
    // For a list all records of the key are read and go to WriteList with the separator; otherwise
    // reading ends after the first record and WriteData takes that one.
    const bool list = AJob.Type == TType::ttGridList;
    std::vector<TQelLoaderRecord> records;
    ForEachKey(AJob, AStore, AChannel, [&](const QString &AKey) {
        SetKeyParam(ASlot, AKey);
        try {
            ReadKey(ASlot, AChannel, list, records);
        } catch (...) {
            // A failed query costs only its own row: the error is noted and the walk goes on with
            // the next key. In LoadTree and LoadGridHttp an error ends the run instead.
            AChannel.NoteError(QelCurrentErrorMessage());
            return false;
        }
        // A stop may have cut the reading short. Half a list must not get into the store, where a
        // later row or run would take it for the whole.
        if (AChannel.Stop)
            return false;
        // Nothing is stored for a key without records, so a later row with the same key runs the
        // query again.
        if (!records.empty()) {
            if (list)
                AStore.WriteList(AKey, AJob.FieldPrefix, AJob.ListSeparator, records);
            else
                AStore.WriteData(AKey, AJob.FieldPrefix, std::move(records.front()));
        }
        return true;
    });
}

// Keys compared case aside, as the store compares them: letters count in
// their folded case. Only the letters that fold to plain ones (most keys
// hold nothing else) go into the hash; the comparison weighs the others.
size_t CaseAsideHash(const QString &AKey)
{
    size_t hash = 14695981039346656037ull;
    for (const QChar c : AKey) {
        // Keys that SameKey calls equal must get equal hashes, or SlotOf would miss them. "Ab" and
        // "aB" both count as a, b; the Kelvin sign folds to a plain k and counts as one. A letter
        // that stays above 0x7F is left out, so "É1" and "È1" share the hash of "1" and SameKey
        // tells them apart.
        char32_t x = c.unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        else if (x >= 0x80 && (x = QChar::toCaseFolded(x)) >= 0x80)
            continue;
        hash = (hash ^ x) * 1099511628211ull;
    }
    return hash;
}

// Case aside; the same text, by far the most common, without the
// comparison of letters.
bool SameKey(const QString &AKnown, const QString &AKey)
{
    return AKnown == AKey || AKnown.compare(AKey, Qt::CaseInsensitive) == 0;
}

// The rows of the keys in the grid's order, each key with its first row.
// Records mostly come in that order, so the key after the last one found
// is tried before the index.  The index is one open table of row numbers
// and hashes, so building it allocates once, not once per key.
class TKeyRows {
public:
    explicit TKeyRows(const std::vector<TQelLoaderRowCopy> &ARows) : FRows(ARows)
    {
        // The size is a power of two, which the mask in SlotOf needs, and at least twice the
        // number of rows, so an empty slot is left to end each search. 100 rows need 200 slots: 16
        // doubles to 32, 64, 128 and then 256.
        size_t size = 16;
        while (size < 2 * ARows.size())
            size *= 2;
        FSlots.assign(size, TSlot{});
        FFirst.reserve(ARows.size());
        for (size_t i = 0; i < ARows.size(); ++i) {
            const size_t hash = CaseAsideHash(ARows[i].Key);
            TSlot *slot = SlotOf(ARows[i].Key, hash);
            // A slot already taken means an earlier row has this key. The later row is not
            // entered, so a bulk load fills only the first row of a key.
            if (slot->Row == CNone) {
                *slot = {std::uint32_t(i), std::uint32_t(hash)};
                // Row numbers are added in rising order, and the binary search in FirstIndexOf
                // depends on that.
                FFirst.push_back(std::uint32_t(i));
            }
        }
    }
    // Returns the handle of the key's first row, or nothing for a key the grid does not have.
    // Several records with one key all get the same row and are handed over one after another.
    std::optional<TQelLoaderHandle> Find(const QString &AKey)
    {
        std::uint32_t row = CNone;
        // A right guess costs one comparison and no hash. Past the last key there is nothing to
        // guess, and the index decides.
        if (FNext < FFirst.size() && SameKey(FRows[FFirst[FNext]].Key, AKey))
            row = FFirst[FNext];
        else
            row = SlotOf(AKey, CaseAsideHash(AKey))->Row;
        if (row == CNone)
            return std::nullopt;
        // The guess follows hits out of turn as well. With the keys A to E, a record for D (place
        // 3) sets FNext to 4, so E is tried next. A key not found leaves FNext where it was.
        FNext = FirstIndexOf(row) + 1;
        return FRows[row].Row;
    }

private:
    // Marks an empty slot and also "not found", so it can never stand for a real row number.
    static constexpr std::uint32_t CNone = std::uint32_t(-1);
    struct TSlot {
        std::uint32_t Row = CNone; // in FRows
        // Compared before the key texts, so that most foreign keys met on the way are passed over
        // without a text comparison.
        std::uint32_t Hash = 0;    // its key's, cut short
    };
    // The slot of AKey: its own, else the empty one where it would go.
    TSlot *SlotOf(const QString &AKey, size_t AHash)
    {
        const size_t mask = FSlots.size() - 1;
        // The search starts at the slot given by the hash's low bits and goes on one by one, from
        // the last slot to the first. Since no key is ever removed, the first empty slot proves
        // that the key is absent.
        for (size_t ix = AHash & mask;; ix = (ix + 1) & mask) {
            TSlot &slot = FSlots[ix];
            if (slot.Row == CNone ||
                (slot.Hash == std::uint32_t(AHash) && SameKey(FRows[slot.Row].Key, AKey)))
                return &slot;
        }
    }
    // The place of a key's first row among FFirst (grid order).
    size_t FirstIndexOf(std::uint32_t ARow) const
    {
        if (FNext < FFirst.size() && FFirst[FNext] == ARow)
            return FNext;
        // ARow comes from a slot or from FFirst itself, so it is in the list and the search lands
        // exactly on it.
        return size_t(std::lower_bound(FFirst.begin(), FFirst.end(), ARow) - FFirst.begin());
    }
    // Only referred to: the slots hold positions in this vector, so it must outlive the index and
    // stay unchanged meanwhile.
    const std::vector<TQelLoaderRowCopy> &FRows;
    std::vector<TSlot> FSlots;
    std::vector<std::uint32_t> FFirst; // the first row of each key, ascending
    size_t FNext = 0;
};

// Items handed over in batches: one lock of the channel for many records.
// A batch also goes when its first item has waited long enough, so rows
// that come slowly still show.
class TItemBatch {
public:
    explicit TItemBatch(TQelLoaderChannel &AChannel) : FChannel(AChannel) { FItems.reserve(CSize); }
    void Add(TQelLoaderItem AItem)
    {
        // The waiting time counts from the batch's first item, not from the last hand-over, so a
        // pause between records does not shorten the next batch.
        if (FItems.empty())
            FFirstNs = QelSteadyNanoseconds();
        FItems.push_back(std::move(AItem));
        // The batch goes at 64 items or once its first item is 20 ms old. The age is looked at
        // only when an item is added, so whoever fills the batch must call Flush at the end for
        // the rest.
        if (FItems.size() >= CSize || QelSteadyNanoseconds() - FFirstNs >= CLongestWaitNs)
            Flush();
    }
    void Flush()
    {
        // Nothing here clears FItems: the class counts on PushAll to leave it empty, which Add
        // takes as the start of a new batch.
        if (!FItems.empty())
            FChannel.PushAll(FItems);
    }

private:
    static constexpr size_t CSize = 64;
    static constexpr qint64 CLongestWaitNs = 20000000;
    TQelLoaderChannel &FChannel;
    std::vector<TQelLoaderItem> FItems;
    qint64 FFirstNs = 0;
};

// Runs one query for all rows and matches each record to its row by the key column. The records go
// to the grid directly, without a store.
void LoadBulk(const TCellJob &AJob, TQelThreadCon &ASlot, TQelLoaderChannel &AChannel)
{
    TKeyRows keys(AJob.Rows);
    // A stop that came while the index was being built saves the query.
    if (AChannel.Stop)
        return;
    TItemBatch batch(AChannel);
    // The value -2 means not looked up yet. The first record settles the column for the whole run,
    // as all records come from one query; if it is not there, the records pass by without filling
    // a row.
    int keyIx = -2;
    try {
        ASlot.Read(ASlot.Params(), [&](TQelLoaderRecord &ARecord) {
            if (AChannel.Stop)
                return false;
            if (keyIx == -2)
                keyIx = ARecord.IndexOf(AJob.KeyName);
            if (keyIx < 0)
                return true;
            // The key's text shares the record's value; it is released
            // here, before the record goes to the other thread.
            if (const auto row = keys.Find(ARecord.Text(keyIx)))
                batch.Add({*row, {}, std::move(ARecord)});
            return true;
        });
    } catch (...) {
        if (!AChannel.Stop)
            batch.Flush(); // the records read before the error still fill their rows
        throw;
    }
    if (!AChannel.Stop)
        batch.Flush();
}

// Works in two passes: first the whole query goes into the store under the numbers 1, 2, 3 and so
// on, then each row is matched against the stored records by the filter statements.
void LoadCache(const TCellJob &AJob, TQelSimpleDataStore &AStore, bool ASGrid, TQelThreadCon &ASlot,
               TQelLoaderChannel &AChannel)
{
    qint64 position = 0;
    ASlot.Read(ASlot.Params(), [&](TQelLoaderRecord &ARecord) {
        if (AChannel.Stop)
            return false;
        try {
            // The number is raised before the write, so a record that cannot be stored still uses
            // up its number: if the second one fails, the third is still number 3.
            AStore.WriteData(++position, AJob.FieldPrefix, std::move(ARecord));
        } catch (...) {
            // Only this record is lost and the reading goes on. An error of the query itself is
            // not caught here and ends the run.
            AChannel.NoteError(QelCurrentErrorMessage());
        }
        return true;
    });
    // After a stop the store may hold just a part of the records, and rows matched against that
    // part could get the wrong one or none.
    if (AChannel.Stop)
        return;
    for (const TQelLoaderRowCopy &row : AJob.Rows) {
        if (AChannel.Stop)
            return;
        TQelStoreEntryPtr entry;
        // An ordinary grid offers its texts by column number, which the filter statements were
        // converted to; an SGrid offers pairs of field name and text, and its statements keep the
        // names.
        const bool found = ASGrid ? AStore.HasCacheDataSGrid(row.Fields, AJob.Filters, entry)
                                  : AStore.HasCacheData(row.Texts, AJob.Filters, entry);
        if (found)
            AChannel.Push({row.Row, entry, {}});
    }
}

void LoadTree(const TCellJob &AJob, TQelSimpleDataStore &AStore, TQelThreadCon &ASlot,
              TQelLoaderChannel &AChannel)
{
    std::vector<TQelLoaderRecord> records;
    for (const TQelLoaderRowCopy &node : AJob.Rows) {
        if (AChannel.Stop)
            return;
        // A node without a key has nothing to ask for and gets no item.
        if (node.Key.isEmpty())
            continue;
        TQelStoreEntryPtr entry;
        if (!AStore.HasData(node.Key, entry)) {
            SetKeyParam(ASlot, node.Key);
            ReadKey(ASlot, AChannel, false, records); // an error ends the run
            if (AChannel.Stop)
                return;
            // A key without a record is written as an empty record, where LoadPerKey writes
            // nothing, so the lookup that follows can find an entry for it.
            AStore.WriteData(node.Key, AJob.FieldPrefix,
                             records.empty() ? TQelLoaderRecord{} : std::move(records.front()));
            AStore.HasData(node.Key, entry);
        }
        // The result of the second lookup is not used; whether there is an entry decides if the
        // node gets an item.
        if (entry)
            AChannel.Push({node.Row, entry, {}});
    }
}

void LoadValueList(const TCellJob &AJob, TQelThreadCon &ASlot, TQelLoaderChannel &AChannel)
{
    // There is a single key, KeyValue, and so a single query and at most one record, which goes
    // over without a store.
    SetKeyParam(ASlot, AJob.KeyValue);
    std::vector<TQelLoaderRecord> records;
    try {
        ReadKey(ASlot, AChannel, false, records);
    } catch (...) {
        AChannel.NoteError(QelCurrentErrorMessage());
        return;
    }
    // The target 0 stands for no row. Apply passes only the record to FillValueList, which goes
    // through the rows itself.
    if (!records.empty() && !AChannel.Stop)
        AChannel.Push({0, {}, records.front()});
}

// Stores the records of one answer under the key; only the first entry
// written under a key stays.
void StoreAnswer(const TCellJob &AJob, const QString &AKey, const QString &AText,
                 TQelSimpleDataStore &AStore)
{
    const bool xml = AJob.Type == TType::ttGridXml;
    const TQelParsedTreePtr tree =
        AJob.Parser->Parse(xml ? TQelTreeKind::tkXml : TQelTreeKind::tkJson, AText);
    const TQelTreeNodeRef root = tree->Root();
    // JSON without a path is one record, the root itself. With a path, and for XML in each case,
    // the children of the node found are the records.
    if (!xml && AJob.Path.isEmpty()) {
        AStore.WriteDataJson(AKey, AJob.Separator, AJob.FieldPrefix, *tree, root);
        return;
    }
    const TQelTreeNodeRef node = tree->FindNode(root, AJob.Path, AJob.Separator);
    // A path that leads nowhere stores nothing and is no error, so the row stays as it is.
    if (!node)
        return;
    const int count = tree->ChildCount(node);
    // The children are written in their order, so the first one that fits decides. For XML with
    // the children head, row, row and the Prefix "row" that is the second child.
    for (int i = 0; i < count; ++i) {
        const TQelTreeNodeRef child = tree->Child(node, i);
        if (!xml)
            AStore.WriteDataJson(AKey, AJob.Separator, AJob.FieldPrefix, *tree, child);
        else if (tree->Name(child) == AJob.Prefix)
            AStore.WriteDataXml(AKey, AJob.Separator, AJob.FieldPrefix, *tree, child);
    }
}

// One request per key not held; a failed request, or an answer that does
// not parse, ends the run.  No answer within the wait stores nothing, so a
// later row with that key asks again.
void LoadGridHttp(const TCellJob &AJob, TQelSimpleDataStore &AStore, TQelLoaderChannel &AChannel)
{
    TQelWebLoad web(AJob.Settings);
    ForEachKey(AJob, AStore, AChannel, [&](const QString &AKey) {
        // The stop flag goes along, so that a stop can end the wait for an answer and not only the
        // step to the next key.
        const TQelWebLoadAnswer answer = web.Fetch(AJob.KeyName, AKey, AChannel.Stop);
        // The exception passes through ForEachKey and the job body. Items pushed before it stay in
        // the channel, while the rows after it are not asked for.
        if (answer.Failed)
            throw EQelError(answer.Error);
        // An answer that came in together with a stop is dropped unparsed.
        if (AChannel.Stop)
            return false;
        if (!answer.Text.isEmpty())
            StoreAnswer(AJob, AKey, answer.Text, AStore);
        return true;
    });
}

// "dd.mm.yyyy hh:mm" or with seconds, for the two date cell types; else
// the text.
QString RecordText(const TQelLoaderRecord &ARecord, int AIx, TQelPageCellType ACellType)
{
    if (!QelCellHasTime(ACellType))
        return ARecord.Text(AIx);
    const QDateTime dt = ARecord.DateTime(AIx);
    // A value that yields no valid date is shown as its own text, so the cell does not lose it.
    return dt.isValid() ? QelDateTimeText(dt, ACellType == ctDateSek) : ARecord.Text(AIx);
}

} // namespace

bool TQelLoadDataThread::IsSGrid() const
{
    return Segment && Segment->SegmentType() == stSGrid;
}

// Worked out anew at each call from Segment and ThreadType. Both must stay the same from Init
// until the last item is applied, since MakeJob chooses by it what the items carry and Apply how
// they are read.
TQelLoadDataThread::TBranch TQelLoadDataThread::Branch() const
{
    if (!Segment)
        return ThreadType == TType::ttTree ? TBranch::bTree : TBranch::bNone;
    if (IsSGrid()) {
        switch (ThreadType) {
        case TType::ttGrid:
        case TType::ttGridList:
            return TBranch::bSGridPerKey;
        case TType::ttGridCache:
            return TBranch::bSGridCache;
        // An SGrid has only the per-key and the cache load; each other type gives no branch here,
        // even the bulk and web types that an ordinary grid knows.
        default:
            return TBranch::bNone;
        }
    }
    switch (ThreadType) {
    case TType::ttGrid:
    case TType::ttGridList:
        return TBranch::bPerKey;
    case TType::ttTree:
        return TBranch::bTree;
    case TType::ttVL:
        return TBranch::bVL;
    case TType::ttGridBulk:
        return TBranch::bBulk;
    case TType::ttGridCache:
        return TBranch::bCache;
    case TType::ttGridXml:
    case TType::ttGridJson:
        return TBranch::bWeb;
    default:
        return TBranch::bNone; // the segment types
    }
}

// Has to answer true before a job of the query or web types is asked for; without it MakeJob and
// MakeOwnJob end the run without a job. Tree and value list do not depend on it, as MakeJob
// prepares them itself.
bool TQelLoadDataThread::Init()
{
    if (!Segment)
        return false;
    // The cache load matches by filter statements and an SGrid names the key field in its cells,
    // so neither needs a key column. All other types are refused without one.
    if (ThreadType != TType::ttGridCache && !IsSGrid()) {
        FKeyColIx = Segment->FieldName2Ix(KeyName);
        if (FKeyColIx == -1 || KeyName.trimmed().isEmpty())
            return false;
    }
    const bool query = ThreadType == TType::ttGrid || ThreadType == TType::ttGridList ||
                       ThreadType == TType::ttGridBulk || ThreadType == TType::ttGridCache;
    if (query && !Prepare())
        return false;
    if (Branch() == TBranch::bWeb && !InitWeb())
        return false;
    CopyRows();
    // Dropped so that LoadColumn reads the columns afresh at the next fill and no settings of an
    // earlier run are used.
    FColumns.clear();
    if (ThreadType == TType::ttGridCache && !IsSGrid())
        ConvertCacheFilterStatements();
    FInitDone = true;
    return true;
}

bool TQelLoadDataThread::InitWeb()
{
    FParser = QelTreeParseServiceSlot.Get();
    FWeb = TQelWebLoadSettings();
    FWeb.RequestUri = RequestUri;
    FWeb.ReadWriteTimeout = ReadWriteTimeout;
    FWeb.Method = Method;
    FWeb.ContentType = ContentType;
    FWeb.Accept = Accept;
    FWeb.IgnoreServerCertificate = IgnoreServerCertificate;
    // For the web types the SQL property carries the body of the request.
    FWeb.Body = SQL;
    FWeb.RequestEncoding = RequestEncoding;
    FWeb.WaitForData = WaitForData;
    FWeb.ResultEncoding = ResultEncoding;
    FWeb.ConvertUtf8 = ConvertUtf8;
    // The header values may hold functions, which need the interpreter. They are worked out here,
    // before the job exists, so the worker gets finished headers and never touches the
    // interpreter.
    if (Inter)
        FWeb.Headers = QelField2Header(LineP, *Inter);
    // The HTTP client leaves the check of the headers to its caller, so a bad one is refused here,
    // before any request is sent.
    const QString invalid = FWeb.InvalidHeader();
    QString refusal;
    if (!invalid.isEmpty())
        refusal = QStringLiteral("#grd_thread, invalid header: ") + invalid;
    else if (!FParser)
        refusal = QStringLiteral("#grd_thread, no XML and JSON reader");
    if (refusal.isEmpty())
        return true;
    // The refusal goes to the interpreter's own log where there is one, else to the main log. In
    // both cases Init answers false.
    if (Inter && Inter->Inter())
        Inter->Inter()->DoLog(QStringLiteral("W"), refusal);
    else
        QelShellServices().MainLog(QStringLiteral("W"), refusal);
    return false;
}

void TQelLoadDataThread::CopyRows()
{
    FRows.clear();
    const TBranch branch = Branch();
    const int rows = Segment->DataRowCount();
    FRows.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        TQelLoaderRowCopy copy;
        // The item is addressed by this handle and not by the position r, which may belong to
        // another row by the time the answer arrives.
        copy.Row = Segment->GetDataRow(r);
        const auto cellCount = [&] { return Segment->CellCount(copy.Row); };
        if (branch == TBranch::bSGridPerKey) {
            const int cells = cellCount();
            for (int c = 0; c < cells && copy.Key.isEmpty(); ++c) {
                // The first cell with the key's field name decides, even when it is empty; a
                // second cell of that name is not looked at.
                if (Segment->CellFields(copy.Row, c).DataFieldName == KeyName) {
                    copy.Key = Segment->CellText(copy.Row, c);
                    break;
                }
            }
            if (copy.Key.isEmpty())
                continue; // no key cell, or an empty key: the row is skipped
        } else if (branch == TBranch::bCache) {
            const int cells = cellCount();
            for (int c = 0; c < cells; ++c)
                copy.Texts << Segment->CellText(copy.Row, c);
        } else if (branch == TBranch::bSGridCache) {
            const int cells = cellCount();
            for (int c = 0; c < cells; ++c)
                copy.Fields.emplace_back(Segment->CellFields(copy.Row, c).DataFieldName,
                                         Segment->CellText(copy.Row, c));
        } else if (FKeyColIx >= 0) {
            // Unlike in an SGrid, a row with an empty key is kept here and is looked up like the
            // others.
            copy.Key = Segment->CellText(copy.Row, FKeyColIx);
        }
        FRows.push_back(std::move(copy));
    }
}

// Replaces the column names in the filter statements by column numbers, because the rows of an
// ordinary grid are copied as plain texts without names. With NAME in column 3 the items eq, NAME,
// X become eq, 3, X.
void TQelLoadDataThread::ConvertCacheFilterStatements()
{
    for (QString &statement : FCacheFilterStatement) {
        QStringList items = QelSplitFilterStatement(statement);
        const QString word = items.value(0);
        // The places of the items that name grid columns: one for the comparisons with a single
        // column, two for the date ranges that take both limits from the grid. Statements with
        // other words keep their items.
        std::vector<int> grid;
        if (word == QLatin1String("eq") || word == QLatin1String("eqic") ||
            word == QLatin1String("date_gdd"))
            grid = {1};
        else if (word == QLatin1String("date_ggd") || word == QLatin1String("date_ggdd"))
            grid = {1, 2};
        for (int ix : grid) {
            // A statement with too few items is left short and not filled up.
            if (ix < items.size())
                items[ix] = QString::number(Segment->FieldName2Ix(items.at(ix)));
        }
        statement = QelJoinFilterStatement(items);
    }
}

std::shared_ptr<TQelCellJob> TQelLoadDataThread::NewJob()
{
    auto job = std::make_shared<TCellJob>();
    job->Type = ThreadType;
    job->KeyName = KeyName;
    job->KeyValue = KeyValue;
    job->FieldPrefix = FFieldPrefix;
    job->ListSeparator = ListSeparator;
    job->Filters = FCacheFilterStatement;
    // The rows are moved and not copied, so a further job needs them collected again.
    job->Rows = std::move(FRows);
    job->External = DataStore;
    job->HoldingSeconds = HoldingSeconds;
    job->Clock = Clock;
    job->Settings = FWeb;
    job->Path = Path;
    job->Prefix = Prefix;
    job->Separator = Separator;
    job->Parser = FParser;
    // A moved-from vector has no definite content; this makes it surely empty.
    FRows.clear();
    return job;
}

// Gives a body for web loads only. It takes just the channel, so a slow server does not keep a
// database slot busy. For the other branches the body is empty and MakeJob supplies theirs.
TQelLoader::TOwnJobBody TQelLoadDataThread::MakeOwnJob()
{
    if (Branch() != TBranch::bWeb)
        return {};
    if (!FInitDone) {
        EndWithoutJob(false); // Init was not called or answered false
        return {};
    }
    const std::shared_ptr<TCellJob> job = NewJob();
    // The body shares the job and does not capture this object, so the worker has its data for as
    // long as the body exists and cannot reach the segment.
    return [job](TQelLoaderChannel &AChannel) {
        std::unique_ptr<TQelSimpleDataStore> own;
        LoadGridHttp(*job, RunStore(job->External, job->HoldingSeconds, job->Clock, own), AChannel);
    };
}

TQelLoader::TJobBody TQelLoadDataThread::MakeJob()
{
    const TBranch branch = Branch();
    if (branch == TBranch::bTree || branch == TBranch::bVL) {
        if (branch == TBranch::bTree && !Tree) {
            EndWithoutJob(true);
            return {};
        }
        if (!Prepare()) {
            EndWithoutJob(false);
            return {};
        }
        // Rows that Init may have copied from the segment do not count here: a tree load takes its
        // nodes instead, and a value list asks for KeyValue alone.
        FRows.clear();
        if (branch == TBranch::bTree) {
            for (TQelLoaderHandle node : Tree->NodesBelowRoot()) {
                TQelLoaderRowCopy copy;
                copy.Row = node;
                // The key of a node is the value that its "Data" part holds under KeyName.
                copy.Key = Tree->NodeValue(node, QStringLiteral("Data"), KeyName);
                FRows.push_back(std::move(copy));
            }
        }
    } else if (branch != TBranch::bNone && !FInitDone) {
        EndWithoutJob(false); // Init was not called or answered false
        return {};
    }
    if (branch == TBranch::bNone) {
        // Types without a branch read nothing: while the lease is held they get a body that does
        // nothing, otherwise no body at all.
        if (!Lease().Held()) {
            EndWithoutJob(true);
            return {};
        }
        return [](TQelThreadCon &, TQelLoaderChannel &) {};
    }
    const std::shared_ptr<TCellJob> job = NewJob();
    return [job, branch](TQelThreadCon &ASlot, TQelLoaderChannel &AChannel) {
        std::unique_ptr<TQelSimpleDataStore> own;
        // Points to the owner's store or into own, which lives until the body ends. When a load
        // throws, the hand-over to the slot's thread below is not reached and own is freed with
        // the body.
        TQelSimpleDataStore *store = &RunStore(job->External, job->HoldingSeconds, job->Clock, own);
        switch (branch) {
        case TBranch::bPerKey:
        case TBranch::bSGridPerKey:
            LoadPerKey(*job, *store, ASlot, AChannel);
            break;
        case TBranch::bBulk:
            LoadBulk(*job, ASlot, AChannel);
            break;
        case TBranch::bCache:
        case TBranch::bSGridCache:
            LoadCache(*job, *store, branch == TBranch::bSGridCache, ASlot, AChannel);
            break;
        case TBranch::bTree:
            LoadTree(*job, *store, ASlot, AChannel);
            break;
        case TBranch::bVL:
            LoadValueList(*job, ASlot, AChannel);
            break;
        case TBranch::bWeb: // on a thread of its own (MakeOwnJob)
        case TBranch::bNone:
            break;
        }
        // The run's own store is freed by the slot's thread right after the
        // run has ended, not before its end is reported.
        if (own)
            ASlot.Post(
                [store = std::shared_ptr<TQelSimpleDataStore>(std::move(own))](TQelThreadCon &) {});
    };
}

// Entry and Record are read without a check, which holds because the branch fixes what the worker
// pushed: bulk and value list items carry a record and no entry, the items of the other loads an
// entry.
void TQelLoadDataThread::Apply(TQelLoaderItem &AItem)
{
    switch (Branch()) {
    case TBranch::bPerKey:
    case TBranch::bCache:
        FillRowFromData(AItem.Target, *AItem.Entry);
        break;
    case TBranch::bSGridPerKey:
    case TBranch::bSGridCache:
        FillSGridRow(AItem.Target, *AItem.Entry);
        break;
    case TBranch::bBulk:
        FillRowFromRecord(AItem.Target, AItem.Record);
        break;
    case TBranch::bTree:
        FillNodeFromData(AItem.Target, *AItem.Entry);
        break;
    case TBranch::bVL:
        FillValueList(AItem.Record);
        break;
    case TBranch::bWeb:
        FillRowFromAnswer(AItem.Target, *AItem.Entry);
        break;
    case TBranch::bNone:
        break;
    }
}

// Returns true only when AFill ran for all columns and no stop came. After a stop the row can stay
// partly filled, and the caller must not treat it as done.
bool TQelLoadDataThread::ForEachColumn(TQelLoaderHandle ARow,
                                       const std::function<void(int ACol)> &AFill)
{
    // The row may have been removed since CopyRows took its handle.
    if (!Segment->RowExists(ARow))
        return false;
    const int cols = Segment->ColumnCount();
    for (int c = 0; c < cols; ++c) {
        if (Stopped())
            return false;
        AFill(c);
    }
    return !Stopped();
}

const TQelLoaderColumn &TQelLoadDataThread::LoadColumn(int ACol)
{
    // The copy spares asking the segment for the column settings at each cell. It is renewed when
    // the number of columns differs, and the reference returned is good only until then.
    if (FColumns.size() != size_t(Segment->ColumnCount())) {
        FColumns.clear();
        for (int c = 0; c < Segment->ColumnCount(); ++c)
            FColumns.push_back(Segment->Column(c));
    }
    return FColumns[size_t(ACol)];
}

void TQelLoadDataThread::FillRowFromData(TQelLoaderHandle ARow, const TQelStoreEntry &AEntry)
{
    const bool complete = ForEachColumn(ARow, [&](int c) {
        const TQelLoaderColumn &col = LoadColumn(c);
        QString value;
        const bool found = AEntry.Find(col.CellFieldName.toLower(), value);
        // A dqThread column takes the value found even over a text already there; the others take
        // it only into an empty cell. With "A" found and "B" in the cell, the first kind shows "A"
        // and the second keeps "B".
        if (col.CellDataQuelle == dqThread) {
            if (found)
                Segment->SetCellText(ARow, c, value);
            // The inserted mark goes even when no value was found, so that it does not depend on
            // what the data holds.
            if (RowNoInsert)
                Segment->SetCellInserted(ARow, c, false);
        } else if (found && Segment->CellText(ARow, c).isEmpty()) {
            Segment->SetCellText(ARow, c, value);
        }
        // Looked at again because writing the cell may itself have led to a stop.
        if (!Stopped())
            FillHint(ARow, c, col.CellHintFieldName, AEntry);
    });
    // The row loses its mark only after all its columns were gone through; a row cut off by a stop
    // keeps it.
    if (complete && RowNoInsert)
        Segment->SetRowInserted(ARow, false);
}

void TQelLoadDataThread::FillHint(TQelLoaderHandle ARow, int ACol, const QString &AHintFieldName,
                                  const TQelStoreEntry &AEntry)
{
    QString hint;
    if (!AHintFieldName.isEmpty() && AEntry.Find(AHintFieldName.toLower(), hint))
        Segment->SetCellHint(ARow, ACol, hint);
}

const std::vector<TQelLoadDataThread::TBulkColumn> &
TQelLoadDataThread::BulkPlan(const TQelLoaderRecord &ARecord)
{
    const int cols = Segment->ColumnCount();
    // Records of one query share their field description, so the plan is made for the first record
    // and serves the following ones. Another description or another number of columns makes a new
    // one.
    if (ARecord.Fields == FBulkFields && cols == FBulkPlanColumns)
        return FBulkPlan;
    FBulkFields = ARecord.Fields;
    FBulkPlanColumns = cols;
    FBulkPlan.clear();
    for (int c = 0; c < cols; ++c) {
        const TQelLoaderColumn &col = LoadColumn(c);
        TBulkColumn planned;
        planned.Col = c;
        planned.Field = ARecord.IndexOf(col.CellFieldName);
        planned.Hint =
            col.CellHintFieldName.isEmpty() ? -1 : ARecord.IndexOf(col.CellHintFieldName);
        planned.Thread = col.CellDataQuelle == dqThread;
        // Columns for which the record has neither value nor hint are left out. With 40 columns
        // and 5 of them in the query, each row then costs 5 steps.
        if (planned.Field >= 0 || planned.Hint >= 0)
            FBulkPlan.push_back(planned);
    }
    return FBulkPlan;
}

QString TQelLoadDataThread::RecordCellText(const TQelLoaderRecord &ARecord, int AIx)
{
    // Without a field description, or with an index out of range, there is no kind to look up, and
    // the record's own Text decides what to give.
    if (!ARecord.Fields || AIx < 0 || AIx >= ARecord.Count())
        return ARecord.Text(AIx);
    const TQelFieldKind kind = ARecord.Fields->Kinds[size_t(AIx)];
    const QVariant &value = ARecord.Values.at(AIx);
    if (kind == TQelFieldKind::fkText && value.typeId() == QMetaType::QString && !value.isNull()) {
        // A copy of the characters: the worker's text is only read, never
        // counted as held, since that write would pull its memory over
        // from the worker's processor while the worker fills the memory
        // beside it.
        const QString &text = *static_cast<const QString *>(value.constData());
        return QString(text.constData(), text.size());
    }
    if (kind != TQelFieldKind::fkDate && kind != TQelFieldKind::fkDateTime)
        return ARecord.Text(AIx);
    // Many rows repeat the same few dates, so their texts are kept. At 4096 entries the whole
    // table is emptied, which bounds the memory without any record of which text was used last.
    constexpr qsizetype CMaxKept = 4096;
    const auto remembered = [&](auto &ATexts, const auto &AKey) {
        if (const auto it = ATexts.constFind(AKey); it != ATexts.constEnd())
            return *it;
        if (ATexts.size() >= CMaxKept)
            ATexts.clear();
        const QString text = ARecord.Text(AIx);
        ATexts.insert(AKey, text);
        return text;
    };
    // Date and date-time fields have a table each, since the same stored text may be shown
    // differently for the two kinds.
    if (value.typeId() == QMetaType::QString) // the text looked up where the value holds it
        return remembered(FDateTexts[kind == TQelFieldKind::fkDate ? 0 : 1],
                          *static_cast<const QString *>(value.constData()));
    // The day number serves as the key, which is cheaper to hash than a text. Values of other
    // types, such as QDateTime, are turned into text each time.
    if (value.typeId() == QMetaType::QDate && kind == TQelFieldKind::fkDate)
        return remembered(FDayTexts, value.toDate().toJulianDay());
    return ARecord.Text(AIx);
}

void TQelLoadDataThread::FillRowFromRecord(TQelLoaderHandle ARow, const TQelLoaderRecord &ARecord)
{
    // Nothing else runs on this thread while a row is filled, so a stop
    // requested before it is the only one to look for.
    if (Stopped())
        return;
    const std::vector<TBulkColumn> &plan = BulkPlan(ARecord);
    // The whole row is written within one call of the segment, not cell by cell as in the other
    // fill methods.
    Segment->WriteRow(ARow, [&](IQelLoaderRowCells &ACells) {
        for (const TBulkColumn &col : plan) {
            // The same rule as in FillRowFromData: a thread column is overwritten, another one is
            // filled only while its cell is empty.
            if (col.Field >= 0 && (col.Thread || ACells.Text(col.Col).isEmpty()))
                ACells.SetText(col.Col, RecordCellText(ARecord, col.Field));
            if (col.Hint >= 0)
                ACells.SetHint(col.Col, ARecord.Text(col.Hint));
        }
    });
}

void TQelLoadDataThread::FillSGridRow(TQelLoaderHandle ARow, const TQelStoreEntry &AEntry)
{
    ForEachColumn(ARow, [&](int c) {
        // In an SGrid each cell names its own field, so the settings are read per cell and the
        // column copy of LoadColumn cannot serve here.
        const TQelLoaderCellFields cell = Segment->CellFields(ARow, c);
        QString value;
        const bool found = AEntry.Find(cell.DataFieldName.toLower(), value);
        if (found && (cell.DataQuelle == dqThread || Segment->CellText(ARow, c).isEmpty()))
            Segment->SetCellText(ARow, c, value);
        if (!Stopped())
            FillHint(ARow, c, cell.DataHintFieldName, AEntry);
    });
}

void TQelLoadDataThread::FillRowFromAnswer(TQelLoaderHandle ARow, const TQelStoreEntry &AEntry)
{
    ForEachColumn(ARow, [&](int c) {
        const TQelLoaderColumn &col = LoadColumn(c);
        QString value;
        // A web load writes into the thread columns alone; another column stays as it is even when
        // empty. Hints are set for both kinds.
        if (col.CellDataQuelle == dqThread && AEntry.Find(col.CellFieldName.toLower(), value))
            Segment->SetCellText(ARow, c, value);
        if (!Stopped())
            FillHint(ARow, c, col.CellHintFieldName, AEntry);
    });
}

void TQelLoadDataThread::FillNodeFromData(TQelLoaderHandle ANode, const TQelStoreEntry &AEntry)
{
    // The node may have been removed while its query ran.
    if (!Tree || !Tree->NodeExists(ANode))
        return;
    const QString data = QStringLiteral("Data");
    for (const QString &c : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        const QString name = Tree->NodeValue(ANode, QStringLiteral("Additional"), c);
        // A value is filled in only while the node still shows the field's name in its place. If
        // c1 names PRICE and "Data" holds PRICE under PRICE, the loaded value replaces it; once it
        // shows 12, a further item leaves it alone.
        if (!name.isEmpty() && Tree->NodeValue(ANode, data, name) == name) {
            const QString value = AEntry.Value(name);
            Tree->SetNodeValue(ANode, data, name, value);
            Tree->SetNodeValue(ANode, QStringLiteral("DB"), name, value);
        }
    }
    // Done once after both values, so the caption is built from the final state.
    Tree->RenewCaption(ANode);
}

void TQelLoadDataThread::FillValueList(const TQelLoaderRecord &ARecord)
{
    try {
        const int rows = Segment->DataRowCount();
        const int cols = Segment->ColumnCount();
        for (int r = 0; r < rows; ++r) {
            const TQelLoaderHandle row = Segment->GetDataRow(r);
            for (int c = 0; c < cols; ++c) {
                if (Stopped())
                    return;
                const TQelLoaderCellFields cell = Segment->CellFields(row, c);
                // A cell without a field name, or with one that the record does not have, gives -1
                // and keeps its text.
                const int ix =
                    cell.DataFieldName.isEmpty() ? -1 : ARecord.IndexOf(cell.DataFieldName);
                if (ix >= 0) {
                    const QString text = RecordText(ARecord, ix, cell.CellType);
                    // DoChange writes each text as a change; DoChangeIfNotEmpty does so only for
                    // texts that hold something. With the latter alone, an empty text still clears
                    // the cell, but by the plain write.
                    if (DoChange || (DoChangeIfNotEmpty && !text.isEmpty()))
                        Segment->SetCellTextChange(row, c, text, true, false, false);
                    else
                        Segment->SetCellText(row, c, text);
                }
                // A write as a change may have led to a stop, so it is looked for again before the
                // hint is set.
                if (Stopped())
                    return;
                const int hint =
                    cell.DataHintFieldName.isEmpty() ? -1 : ARecord.IndexOf(cell.DataHintFieldName);
                if (hint >= 0)
                    Segment->SetCellHint(row, c, ARecord.Text(hint));
            }
        }
    } catch (...) {
        Channel().NoteError(QelCurrentErrorMessage()); // ends the filling
    }
}

void TQelLoadDataThread::EndStep()
{
    // The repaint waits for the end of the run, so the many items before it do not each cause one.
    if (Finished()) {
        // A tree load repaints the tree even when a segment is set, since it filled nodes and not
        // rows.
        if (ThreadType == TType::ttTree || !Segment) {
            if (Tree)
                Tree->Repaint();
        } else if (Branch() != TBranch::bNone) {
            Segment->Repaint();
        }
    }
    // However many keys failed, only the first error noted is logged here. This does not wait for
    // the end of the run, unlike the repaint.
    const QString error = Channel().FirstError();
    if (!error.isEmpty())
        QelShellServices().MainLog(QStringLiteral("W"), error);
}
