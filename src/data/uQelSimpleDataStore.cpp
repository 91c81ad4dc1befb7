// This file contains the loader data store (see uQelSimpleDataStore.h).
#include "uQelSimpleDataStore.h"

#include "uQelDateRules.h"
#include "uQelError.h"
#include "uQelFieldText.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <thread>

// Keeps loaded records in memory as entries under text keys and finds them again by key or by
// filter statements. A write to a key that is held does nothing; HasData removes an entry that has
// grown too old, which frees its key. Keys that continue the sequence 1, 2, 3 go into FRun, where
// entries mostly lie packed in blocks, and other keys go into FKeys. KeyOrder merges both into one
// cached order, which the filter searches walk until the first entry passes. NewStamp and
// EntryFields leave their last result in members that RunEntry reads right after calling them, so
// that order of calls matters. Entries are handed out with shared ownership and outlive their
// removal.
const QString CQelStoreTimeStamp = QStringLiteral("TQelSimpleDataStore_TimeStamp");

namespace {

// A date of a filter statement; raises for a text that is no date, so the
// entry counts as no match.
TDateTime FilterDate(const QString &AText)
{
    const std::optional<TDateTime> date = TryStrToDateTime(AText);
    if (!date)
        throw EQelError(QStringLiteral("'%1' is not a valid date and time").arg(AText));
    return *date;
}

int FilterIndex(const QString &AText)
{
    // Only a negative number or a text that is no number raises. An index past the end of the row
    // is let through, and HasCacheData answers an empty text for it.
    bool ok = false;
    const int ix = AText.toInt(&ok);
    if (!ok || ix < 0)
        throw EQelError(QStringLiteral("'%1' is not a valid column").arg(AText));
    return ix;
}

// The grid side of a filter: a column index (plain grids) or a data field
// name (SGrid rows).
using TGridValue = std::function<QString(const QString &AItem)>;

// Item 0 is the test, and the items after it name first the grid side and then the entry's fields:
// "eq,2,name" compares column 2 with the field "name". A missing item reads as an empty text.
bool StatementHolds(const QStringList &AItems, const TGridValue &AGrid,
                    const TQelStoreEntry &AEntry)
{
    const auto item = [&AItems](int AIx) {
        return AIx < AItems.size() ? AItems.at(AIx) : QString();
    };
    const QString word = item(0);
    if (word == QLatin1String("eq"))
        return AGrid(item(1)) == AEntry.Value(item(2));
    if (word == QLatin1String("eqic"))
        return AGrid(item(1)).compare(AEntry.Value(item(2)), Qt::CaseInsensitive) == 0;
    // The grid's date must lie between two dates of the entry, both ends included.
    if (word == QLatin1String("date_gdd")) {
        const TDateTime cell = FilterDate(AGrid(item(1)));
        return FilterDate(AEntry.Value(item(2))) <= cell &&
               cell <= FilterDate(AEntry.Value(item(3)));
    }
    // The other way round: the entry's date must lie between two dates of the grid, both ends
    // included.
    if (word == QLatin1String("date_ggd")) {
        const TDateTime value = FilterDate(AEntry.Value(item(3)));
        return FilterDate(AGrid(item(1))) <= value && value <= FilterDate(AGrid(item(2)));
    }
    // Holds when the two date ranges overlap. A grid range from day 5 to 10 and an entry from day
    // 10 to 20 pass, since 5 <= 20 and 10 >= 10, so touching ends count.
    if (word == QLatin1String("date_ggdd")) {
        return FilterDate(AGrid(item(1))) <= FilterDate(AEntry.Value(item(4))) &&
               FilterDate(AGrid(item(2))) >= FilterDate(AEntry.Value(item(3)));
    }
    // A word not listed above, and an empty statement too, restricts nothing.
    return true;
}

// All statements must hold, and an empty list lets each entry pass. A text that is no date or no
// column index raises inside StatementHolds; it is caught here, so one bad entry is passed over
// and the search goes on.
bool EntryPasses(const std::vector<QStringList> &AStatements, const TGridValue &AGrid,
                 const TQelStoreEntry &AEntry)
{
    try {
        for (const QStringList &items : AStatements) {
            if (!StatementHolds(items, AGrid, AEntry))
                return false;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Done once per search, so that the walk over the entries does not parse the same texts again for
// each of them.
std::vector<QStringList> SplitStatements(const QStringList &AStatements)
{
    std::vector<QStringList> split;
    split.reserve(size_t(AStatements.size()));
    for (const QString &s : AStatements)
        split.push_back(QelSplitFilterStatement(s));
    return split;
}

} // namespace

// --- entries ---------------------------------------------------------

TQelStoreEntry::TQelStoreEntry(qint64 AStampMs, const QString *AStampText,
                               const TQelRecordFields *AFields, const QVariant *AValues, int ACount)
    : FStamp(AStampMs), FStampText(AStampText), FFields(AFields), FValues(AValues), FCount(ACount)
{
}

bool TQelStoreEntry::Find(const QString &AName, QString &AValue) const
{
    // Tested before the fields, so a field of the same name could not be reached by Find.
    if (AName.compare(CQelStoreTimeStamp, Qt::CaseInsensitive) == 0) {
        AValue = *FStampText;
        return true;
    }
    if (!FFields)
        return false;
    const QStringList &names = FFields->Names;
    // A record may bring fewer values than names; the smaller count keeps the loop inside both.
    const int n = std::min(int(names.size()), FCount);
    for (int i = 0; i < n; ++i) {
        if (names.at(i).compare(AName, Qt::CaseInsensitive) == 0) {
            const QString text = QelFieldText(FFields->Kinds[size_t(i)], FValues[i]);
            // An empty or NULL field counts as absent and AValue stays untouched, so a caller
            // cannot tell it from an unknown name.
            if (text.isEmpty())
                return false;
            AValue = text;
            return true;
        }
    }
    return false;
}

QString TQelStoreEntry::Value(const QString &AName) const
{
    // Stays empty when Find fails, so a missing field compares equal to an empty grid cell.
    QString value;
    Find(AName, value);
    return value;
}

int TQelStoreEntry::LineCount() const
{
    // Starts at 1 for the time stamp, which each entry has. Three fields of which one is empty
    // give 3.
    int lines = 1;
    for (int i = 0; FFields && i < FCount; ++i)
        lines += QelFieldText(FFields->Kinds[size_t(i)], FValues[i]).isEmpty() ? 0 : 1;
    return lines;
}

// --- the store -------------------------------------------------------

// Room for many entries and their values: neither vector grows beyond what
// it reserved, so entries and values keep their places; so do the stamp
// texts and the names the entries point to.
//
// A block whose last holder lets go on the thread that made it is kept
// there, emptied, for that thread's next store (up to CKeptBytes a thread):
// a slot runs one load after another, and room handed back to the system
// between them would be paged in afresh by the next load, tens of
// megabytes for a large cache.
struct TQelSimpleDataStore::TBlock {
    static constexpr size_t CEntries = 1024;
    static constexpr size_t CKeptBytes = size_t(32) << 20;
    std::vector<TQelStoreEntry> Entries;
    std::vector<QVariant> Values;
    std::deque<QString> StampTexts;
    qint64 StampSecond = -1; // of the last stamp text
    std::vector<TQelRecordFieldsPtr> Fields;
    // The thread that made the block. Release compares it with the thread that lets go, as a shelf
    // belongs to one thread.
    std::thread::id Thread = std::this_thread::get_id();

    explicit TBlock(size_t AValueCount)
    {
        Entries.reserve(CEntries);
        Values.reserve(AValueCount);
    }
    bool Fits(qsizetype ACount) const
    {
        // Both limits count, because growing either vector would move its elements and leave the
        // pointers in entries already handed out dangling.
        return Entries.size() < Entries.capacity() &&
               Values.size() + size_t(ACount) <= Values.capacity();
    }
    const QString *StampText(qint64 ASecond, const QString &AText)
    {
        // Entries of the same second share one text. A deque keeps its elements in place when one
        // is added at the end, which a vector would not.
        if (StampTexts.empty() || StampSecond != ASecond) {
            StampTexts.push_back(AText);
            StampSecond = ASecond;
        }
        return &StampTexts.back();
    }
    const TQelRecordFields *Names(const TQelRecordFieldsPtr &AFields)
    {
        // The block holds a share of the names, so the plain pointer it returns stays good as long
        // as the block does. Only the last layout is compared, so records of alternating layouts
        // add a pointer each time.
        if (Fields.empty() || Fields.back() != AFields)
            Fields.push_back(AFields);
        return AFields.get();
    }

    // An empty block with room for AValueCount values: a kept one of this
    // thread when one has the room, else a new one.
    static std::shared_ptr<TBlock> Take(size_t AValueCount)
    {
        std::unique_ptr<TBlock> block;
        if (TShelf *shelf = Shelf()) {
            auto &kept = shelf->Blocks;
            // Searched from the back, so the block put away last is taken first among those with
            // enough room.
            const auto fits = std::find_if(kept.rbegin(), kept.rend(), [&](const auto &ABlock) {
                return ABlock->Values.capacity() >= AValueCount;
            });
            if (fits != kept.rend()) {
                block = std::move(*fits);
                // The base of a reverse iterator lies one element further on. With the match at
                // index 1, fits.base() is index 2 and the base of the next one is index 1, the
                // element to erase.
                kept.erase(std::next(fits).base());
                shelf->Bytes -= block->Bytes();
            }
        }
        if (!block)
            block = std::make_unique<TBlock>(AValueCount);
        // Release takes the place of delete: when the last holder lets go, the block may go back
        // to the shelf and not to the heap.
        return std::shared_ptr<TBlock>(block.release(), &Release);
    }

private:
    struct TShelf {
        std::vector<std::unique_ptr<TBlock>> Blocks;
        size_t Bytes = 0;
        // Runs before Blocks is destroyed. The kept blocks are then deleted directly by their
        // unique_ptr and do not pass through Release again.
        ~TShelf() { ShelfGone() = true; }
    };
    // Set once the thread's shelf is destroyed (a plain flag: it outlives
    // the shelf).
    static bool &ShelfGone()
    {
        static thread_local bool gone = false;
        return gone;
    }
    static TShelf *Shelf()
    {
        // At the end of a thread a store may let go of its blocks after the shelf is destroyed.
        // The null answer makes Release free such a block and Take make a new one.
        if (ShelfGone())
            return nullptr;
        static thread_local TShelf shelf;
        return &shelf;
    }
    // Counts reserved room, used or not, and leaves out what strings and values hold elsewhere.
    // Capacities do not change while a block is in use, so the amount added to the shelf equals
    // the one taken off later.
    size_t Bytes() const
    {
        return Entries.capacity() * sizeof(TQelStoreEntry) + Values.capacity() * sizeof(QVariant);
    }
    static void Release(TBlock *ABlock)
    {
        // Takes ownership first, so the early return below frees the block.
        std::unique_ptr<TBlock> block(ABlock);
        TShelf *shelf = block->Thread == std::this_thread::get_id() ? Shelf() : nullptr;
        if (!shelf || shelf->Bytes + block->Bytes() > CKeptBytes)
            return;
        // clear destroys the elements but keeps the capacity, which is the point of keeping the
        // block.
        block->Entries.clear();
        block->Values.clear();
        block->StampTexts.clear();
        block->StampSecond = -1;
        block->Fields.clear();
        // Added before the move, after which block is null.
        shelf->Bytes += block->Bytes();
        shelf->Blocks.push_back(std::move(block));
    }
};

// An entry that holds its own values, names and stamp text.
struct TQelOwnStoreEntry {
    TQelOwnStoreEntry(qint64 AStampMs, const QString &AStampText, TQelRecordFieldsPtr AFields,
                      QList<QVariant> AValues)
        : StampText(AStampText), Fields(std::move(AFields)), Values(std::move(AValues)),
          Entry(AStampMs, &StampText, Fields.get(), Values.constData(), int(Values.size()))
    {
    }
    // The three members before Entry must stay declared ahead of it, because Entry is built from
    // their addresses. For the same reason the object must not be copied or moved; OwnEntry
    // creates it in place.
    QString StampText;
    TQelRecordFieldsPtr Fields;
    QList<QVariant> Values;
    TQelStoreEntry Entry;
};

namespace {

// The lines of an entry written one by one: a name written again replaces
// its value.
class TEntryLines {
public:
    TEntryLines()
    {
        FNames.reserve(CTypicalLines);
        FValues.reserve(CTypicalLines);
    }
    void Write(const QString &AName, const QString &AValue)
    {
        // A replaced value keeps the place and the spelling of the first name. The search is
        // linear, which suits entries of a few lines.
        for (int i = 0; i < FNames.size(); ++i) {
            // Texts of other lengths never compare equal, case aside or not
            // (no letter's case form is longer or shorter in UTF-16).
            if (FNames.at(i).size() == AName.size() &&
                FNames.at(i).compare(AName, Qt::CaseInsensitive) == 0) {
                FValues[i] = AValue;
                return;
            }
        }
        FNames << AName;
        FValues << AValue;
    }
    TQelLoaderRecord Record() const { return QelTextRecord(FNames, FValues); }

private:
    static constexpr qsizetype CTypicalLines = 16; // most answers and records have fewer
    QStringList FNames;
    QStringList FValues;
};

// The position n of a key that is the decimal text of n (no sign, no
// leading zero); 0 for any other key.
qint64 KeyPosition(const QString &AKey)
{
    const qsizetype n = AKey.size();
    // Fifteen digits keep the sum below far within qint64. "12" gives 12, while "012" and "+12"
    // give 0 and so stay keys of their own in FKeys.
    if (n == 0 || n > 15 || AKey.at(0) == u'0')
        return 0;
    qint64 position = 0;
    for (QChar c : AKey) {
        if (c < u'0' || c > u'9')
            return 0;
        position = position * 10 + (c.unicode() - u'0');
    }
    return position;
}

} // namespace

// The order of keys, which KeyOrder relies on when it merges. Plain ASCII is compared here
// character by character; from the first other character on, Qt compares the rest. "10" comes
// before "2", and "Ab" before "aC".
bool QelLessCaseAside(const QString &A, const QString &B)
{
    const qsizetype n = std::min(A.size(), B.size());
    const QChar *a = A.constData();
    const QChar *b = B.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y && x < 0x80)
            continue; // keys mostly share a plain prefix
        if (x >= 0x80 || y >= 0x80) {
            // The prefix before is equal and ends in no surrogate: the rest
            // compares as the whole would.
            return QStringView(A).mid(i).compare(QStringView(B).mid(i), Qt::CaseInsensitive) < 0;
        }
        // Letters are folded to lower case and not to upper, which decides where characters
        // between the two ranges go: "_" sorts before the letters.
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return x < y;
    }
    // With an equal start the shorter text comes first: "1" before "10".
    return A.size() < B.size();
}

TQelSimpleDataStore::TQelSimpleDataStore(TQelClock AClock) : FClock(std::move(AClock)) {}

qint64 TQelSimpleDataStore::Now() const
{
    // Without a clock of its own the epoch count alone: no time-zone work
    // per entry.
    return FClock ? FClock().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

// The second part of the result refers to FStampText and changes with a later call in another
// second, so callers copy the text before that.
std::pair<qint64, const QString &> TQelSimpleDataStore::NewStamp()
{
    const qint64 now = Now();
    const qint64 second = now / 1000;
    // The text is built once per second: stamps 5000 and 5999 both belong to second 5 and share
    // it. RunEntry also reads FStampSecond as the second of the stamp just made.
    if (second != FStampSecond) {
        // The local time goes through the C library's time-zone state,
        // which loaders of other slots read too: one at a time.
        static std::mutex zoneLock;
        std::lock_guard lock(zoneLock);
        FStampSecond = second;
        FStampText =
            QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    return {now, FStampText};
}

// Gives the entry names, prefix plus lower-case field name, for a record whose Fields must not be
// null. They are built once and reused while prefix and layout stay the same, so a long load of
// like records does no text work here.
const TQelRecordFieldsPtr &TQelSimpleDataStore::EntryFields(const QString &AFieldPrefix,
                                                            const TQelLoaderRecord &ARecord,
                                                            bool &ADistinct)
{
    // The prefix is mostly the very text of the last call.
    const bool samePrefix = (FNamesPrefix.constData() == AFieldPrefix.constData() &&
                             FNamesPrefix.size() == AFieldPrefix.size()) ||
                            FNamesPrefix == AFieldPrefix;
    if (!FEntryFields || FRecordFields != ARecord.Fields || !samePrefix) {
        FNamesPrefix = AFieldPrefix;
        FRecordFields = ARecord.Fields;
        auto fields = std::make_shared<TQelRecordFields>();
        // Turns false when two names are equal, case aside, as with the columns "ID" and "id".
        // RecordEntry then has to merge them.
        FNamesDistinct = true;
        const QStringList &names = ARecord.Names();
        for (int i = 0; i < names.size(); ++i) {
            const QString entryName = AFieldPrefix + names.at(i).toLower();
            for (const QString &earlier : std::as_const(fields->Names))
                FNamesDistinct &= earlier.compare(entryName, Qt::CaseInsensitive) != 0;
            fields->Names << entryName;
            fields->Kinds.push_back(ARecord.Fields->Kinds[size_t(i)]);
        }
        // A new object takes the place of the old one, which is left unchanged, because earlier
        // entries still share its names.
        FEntryFields = std::move(fields);
    }
    ADistinct = FNamesDistinct;
    return FEntryFields;
}

// ARunIx must be below the size of FRun and is the key's position minus 1. Entry stays null for a
// removed one, which callers have to check.
TQelSimpleDataStore::THeld TQelSimpleDataStore::HeldAt(size_t ARunIx) const
{
    THeld held;
    held.Run = FRun[ARunIx];
    if (held.Run.Block == COwned)
        held.Entry = FRunOwned[held.Run.Entry].get();
    else if (held.Run.Block != CRemoved)
        held.Entry = &FBlocks[held.Run.Block]->Entries[held.Run.Entry];
    return held;
}

TQelSimpleDataStore::THeld TQelSimpleDataStore::Held(const QString &AKeyValue) const
{
    const qint64 position = KeyPosition(AKeyValue);
    // A position removed from the run and written again lands in FKeys, so an empty slot here
    // leads on to the lookup below. The result holds plain pointers into the store and is good
    // only until the store changes.
    if (position > 0 && position <= qint64(FRun.size())) {
        const THeld held = HeldAt(size_t(position - 1));
        if (held.Entry)
            return held;
    }
    THeld held;
    if (const auto it = FKeys.find(AKeyValue); it != FKeys.end()) {
        held.Keyed = &it->second;
        held.Entry = it->second.get();
    }
    return held;
}

TQelStoreEntryPtr TQelSimpleDataStore::Share(const THeld &AHeld) const
{
    // Whichever of the three places the entry lies in, the caller gets a share in its owner. For
    // an entry in a block that is the whole block, so a single entry still in use keeps all of its
    // block's memory.
    if (AHeld.Keyed)
        return *AHeld.Keyed;
    if (AHeld.Run.Block == COwned)
        return FRunOwned[AHeld.Run.Entry];
    // The entry shares its block's ownership.
    return TQelStoreEntryPtr(FBlocks[AHeld.Run.Block], AHeld.Entry);
}

void TQelSimpleDataStore::Remove(const QString &AKeyValue)
{
    // FOrder holds pointers to the entries, so it may not be used after one is removed.
    FOrderValid = false;
    const qint64 position = KeyPosition(AKeyValue);
    if (position > 0 && position <= qint64(FRun.size()) && HeldAt(size_t(position - 1)).Entry) {
        // The slot stays and is only marked, because the index in FRun is the key's position. An
        // owned entry is let go at once, while one in a block keeps its room until the block goes.
        TRunRef &run = FRun[size_t(position - 1)];
        if (run.Block == COwned)
            FRunOwned[run.Entry].reset();
        run.Block = CRemoved;
        --FRunHeld;
        return;
    }
    FKeys.erase(AKeyValue);
}

void TQelSimpleDataStore::Add(const QString &AKeyValue, TQelStoreEntryPtr AEntry)
{
    FOrderValid = false;
    // Callers have made sure that the key is not held. Written in the order "1", "3", "2", the
    // keys 1 and 2 go into the run and "3" into FKeys, since the run had only one slot when it
    // came.
    if (KeyPosition(AKeyValue) == qint64(FRun.size()) + 1 && FKeys.find(AKeyValue) == FKeys.end()) {
        FRun.push_back({COwned, std::uint32_t(FRunOwned.size())});
        FRunOwned.push_back(std::move(AEntry));
        ++FRunHeld;
        return;
    }
    FKeys.emplace(AKeyValue, std::move(AEntry));
}

TQelStoreEntryPtr TQelSimpleDataStore::OwnEntry(qint64 AStampMs, const QString &AStampText,
                                                TQelRecordFieldsPtr AFields,
                                                QList<QVariant> AValues) const
{
    const auto own = std::make_shared<const TQelOwnStoreEntry>(
        AStampMs, AStampText, std::move(AFields), std::move(AValues));
    // Points to the inner Entry but shares ownership of the whole object, so the names and values
    // that Entry refers to live as long as it does.
    return TQelStoreEntryPtr(own, &own->Entry);
}

TQelStoreEntryPtr TQelSimpleDataStore::RecordEntry(const QString &AFieldPrefix,
                                                   TQelLoaderRecord ARecord)
{
    const auto [stamp, stampText] = NewStamp();
    // A record without fields still gives an entry, one with a time stamp only. Its key then
    // counts as held.
    if (!ARecord.Fields)
        return OwnEntry(stamp, stampText, nullptr, QList<QVariant>());
    bool distinct = true;
    TQelRecordFieldsPtr fields = EntryFields(AFieldPrefix, ARecord, distinct);
    // Names that occur twice are merged as text, the later value winning: "ID" with 5 and "id"
    // with 7 leave one field with 7.
    if (!distinct) {
        TEntryLines lines;
        for (int i = 0; i < fields->Names.size(); ++i)
            lines.Write(fields->Names.at(i), ARecord.Text(i));
        ARecord = lines.Record();
        fields = ARecord.Fields;
    }
    return OwnEntry(stamp, stampText, std::move(fields), std::move(ARecord.Values));
}

void TQelSimpleDataStore::WriteData(const QString &AKeyValue, const QString &AFieldPrefix,
                                    TQelLoaderRecord ARecord)
{
    // The first write wins until the entry is removed. The record is moved from only when the key
    // is free.
    if (!Held(AKeyValue).Entry)
        Add(AKeyValue, RecordEntry(AFieldPrefix, std::move(ARecord)));
}

void TQelSimpleDataStore::WriteData(qint64 APosition, const QString &AFieldPrefix,
                                    TQelLoaderRecord &&ARecord)
{
    // With the next free position and no other keys the key cannot be held, so neither a lookup
    // nor a key text is needed. After four entries position 5 goes the short way; position 7 goes
    // into FKeys, and while FKeys is not empty later positions take the long way too.
    if (APosition != qint64(FRun.size()) + 1 || !FKeys.empty()) {
        WriteData(QString::number(APosition), AFieldPrefix, std::move(ARecord));
        return;
    }
    FOrderValid = false;
    FRun.push_back(RunEntry(AFieldPrefix, ARecord));
    ++FRunHeld;
}

TQelSimpleDataStore::TBlock &TQelSimpleDataStore::BlockFor(qsizetype ACount)
{
    // Room is reserved for 1024 records of this size, so 5 values each give 5120 places. The
    // minimum of 1 covers a record without values. What is left in the previous block stays
    // unused.
    if (FBlocks.empty() || !FBlocks.back()->Fits(ACount))
        FBlocks.push_back(TBlock::Take(TBlock::CEntries * size_t(std::max<qsizetype>(ACount, 1))));
    return *FBlocks.back();
}

TQelSimpleDataStore::TRunRef TQelSimpleDataStore::RunEntry(const QString &AFieldPrefix,
                                                           TQelLoaderRecord &ARecord)
{
    bool distinct = false;
    if (ARecord.Fields)
        EntryFields(AFieldPrefix, ARecord, distinct);
    // False also for a record without fields. Such records and those with repeated names get an
    // entry of their own outside the blocks.
    if (!distinct) {
        FRunOwned.push_back(RecordEntry(AFieldPrefix, std::move(ARecord)));
        return {COwned, std::uint32_t(FRunOwned.size() - 1)};
    }
    const qsizetype count = ARecord.Values.size();
    TBlock &block = BlockFor(count);
    const auto [stamp, stampText] = NewStamp();
    // The address where the new values will lie, taken before they are inserted. It holds because
    // BlockFor made sure that the insertion does not reallocate.
    const QVariant *values = block.Values.data() + block.Values.size();
    // The values' places stay, null.
    block.Values.insert(block.Values.end(), std::make_move_iterator(ARecord.Values.begin()),
                        std::make_move_iterator(ARecord.Values.end()));
    // FStampSecond and FEntryFields are still those set by NewStamp and EntryFields above; a call
    // in between that changed them would give the entry a wrong time or wrong names.
    block.Entries.emplace_back(stamp, block.StampText(FStampSecond, stampText),
                               block.Names(FEntryFields), values, int(count));
    return {std::uint32_t(FBlocks.size() - 1), std::uint32_t(block.Entries.size() - 1)};
}

void TQelSimpleDataStore::WriteList(const QString &AKeyValue, const QString &AFieldPrefix,
                                    const QString &AListSeparator,
                                    const std::vector<TQelLoaderRecord> &ARecords)
{
    // No records leave no entry, so the key stays free for a later write.
    if (ARecords.empty())
        return;
    AddLines(AKeyValue, [&](const TLineWriter &AWriteLine) {
        const QStringList &names = ARecords.front().Names();
        for (int i = 0; i < names.size(); ++i) {
            // Each field becomes one text joined over all records. The names come from the first
            // record and the others are read by index, so all need the same columns in the same
            // order. The separator is added only once there is text: empty, "a", "b" give "a,b",
            // but "a", empty, "b" give "a,,b".
            QString text;
            for (const TQelLoaderRecord &record : ARecords) {
                if (!text.isEmpty())
                    text += AListSeparator;
                text += record.Text(i);
            }
            AWriteLine(AFieldPrefix + names.at(i).toLower(), text);
        }
    });
}

void TQelSimpleDataStore::AddLines(const QString &AKeyValue,
                                   const std::function<void(const TLineWriter &)> &AWrite)
{
    // Tested before AWrite is called, so a held key also saves the work of walking a tree or
    // joining records.
    if (Held(AKeyValue).Entry)
        return;
    const auto [stamp, stampText] = NewStamp();
    TEntryLines lines;
    AWrite([&lines](const QString &AName, const QString &AValue) { lines.Write(AName, AValue); });
    TQelLoaderRecord record = lines.Record();
    Add(AKeyValue, OwnEntry(stamp, stampText, record.Fields, std::move(record.Values)));
}

namespace {

// A node of a tree walk with the path its children's names get and the
// next child to visit (the walk keeps its own stack: answers nest deep).
struct TWalkFrame {
    TQelTreeNodeRef Node;
    QString Path;
    int Next;
};

// The walk of WriteDataXml (AXml: every child is walked into, a node
// without children writes its bare name) and of WriteDataJson (only
// objects are walked into).
void WalkTree(const IQelParsedTree &ATree, TQelTreeNodeRef ARootNode, const QString &ASeparator,
              const QString &AFieldPrefix, bool AXml,
              const TQelSimpleDataStore::TLineWriter &AWriteLine)
{
    // Each child gives a line named prefix, path and name, where the path is only the name of its
    // parent. With the prefix "p_" and the separator ".", an XML root with a, b in a and c in b
    // writes "p_a", "p_a.b", "p_b.c" and last the bare "c".
    std::vector<TWalkFrame> stack{{ARootNode, QString(), 0}};
    while (!stack.empty()) {
        TWalkFrame &frame = stack.back();
        const int count = ATree.ChildCount(frame.Node);
        if (AXml && count == 0)
            AWriteLine(ATree.Name(frame.Node).toLower(), ATree.ValueText(frame.Node));
        if (frame.Next >= count) {
            stack.pop_back();
            continue;
        }
        // The counter moves on before the child is pushed, so the walk resumes with the next
        // sibling when it comes back to this frame.
        const TQelTreeNodeRef child = ATree.Child(frame.Node, frame.Next++);
        const QString name = ATree.Name(child).toLower();
        if (AFieldPrefix.isEmpty() && frame.Path.isEmpty()) {
            AWriteLine(name, ATree.ValueText(child));
        } else {
            QString line;
            line.reserve(AFieldPrefix.size() + frame.Path.size() + name.size());
            line.append(AFieldPrefix).append(frame.Path).append(name);
            AWriteLine(line, ATree.ValueText(child));
        }
        // The push may move the stack's memory and invalidate frame, so it has to stay the last
        // step of the loop.
        if (AXml || ATree.IsObject(child))
            stack.push_back({child, name + ASeparator, 0});
    }
}

} // namespace

void TQelSimpleDataStore::WriteDataXml(const QString &AKeyValue, const QString &ASeparator,
                                       const QString &AFieldPrefix, const IQelParsedTree &ATree,
                                       TQelTreeNodeRef ARootNode)
{
    AddLines(AKeyValue, [&](const TLineWriter &AWriteLine) {
        WalkTree(ATree, ARootNode, ASeparator, AFieldPrefix, true, AWriteLine);
    });
}

void TQelSimpleDataStore::WriteDataJson(const QString &AKeyValue, const QString &ASeparator,
                                        const QString &AFieldPrefix, const IQelParsedTree &ATree,
                                        TQelTreeNodeRef ARootNode)
{
    AddLines(AKeyValue, [&](const TLineWriter &AWriteLine) {
        WalkTree(ATree, ARootNode, ASeparator, AFieldPrefix, false, AWriteLine);
    });
}

bool TQelSimpleDataStore::HasData(const QString &AKeyValue, TQelStoreEntryPtr &AData)
{
    AData.reset();
    const THeld held = Held(AKeyValue);
    if (!held.Entry)
        return false;
    // A holding time of 0 keeps entries without limit. With 60 seconds an entry stamped 100000 is
    // still given at 159999 and is too old at 160000. The 64-bit product keeps long times from
    // overflowing.
    if (HoldingSeconds == 0 || held.Entry->Stamp() > Now() - qint64(HoldingSeconds) * 1000) {
        AData = Share(held);
        return true;
    }
    // Removing it frees the key, so the next write stores a fresh entry and is not ignored.
    Remove(AKeyValue);
    return false;
}

// The result is kept until a write or a removal clears FOrderValid, so repeated filter searches do
// not sort again. Its entries point into the store and must not be used after a change.
const std::vector<TQelSimpleDataStore::THeld> &TQelSimpleDataStore::KeyOrder() const
{
    if (FOrderValid)
        return FOrder;
    FOrder.clear();
    FOrder.reserve(size_t(Count()));
    auto other = FKeys.begin();
    const auto pushKeyed = [this](const TQelStoreEntryPtr &AEntry) {
        THeld held;
        held.Keyed = &AEntry;
        held.Entry = AEntry.get();
        FOrder.push_back(held);
    };
    // The positions 1 to m in the order of their decimal texts: 1, 10,
    // 100, ..., 11, ..., 2, ...
    const qint64 m = qint64(FRun.size());
    qint64 position = 1;
    // Counts the steps, which ends the walk: after the last position the stepping below would
    // start over at 1. Removed positions take a step too but add nothing.
    for (qint64 i = 0; i < m; ++i) {
        if (const THeld held = HeldAt(size_t(position - 1)); held.Entry) {
            if (other != FKeys.end()) {
                const QString text = QString::number(position);
                // Other keys that sort before this position go in first. With ten positions and
                // the key "1a" the order is 1, 10, "1a", 2.
                while (other != FKeys.end() && QelLessCaseAside(other->first, text))
                    pushKeyed((other++)->second);
            }
            FOrder.push_back(held);
        }
        // First one digit longer, else up to the next number of the same or a shorter length. For
        // m = 12: 1 goes to 10, then 11 and 12; 13 is too large, so 12 is cut to 1 and raised to
        // 2, and 3 to 9 follow.
        if (position * 10 <= m) {
            position *= 10;
        } else {
            while (position % 10 == 9 || position + 1 > m)
                position /= 10;
            ++position;
        }
    }
    // Keys that sort after the last position, or all of them when the run is empty.
    for (; other != FKeys.end(); ++other)
        pushKeyed(other->second);
    FOrderValid = true;
    return FOrder;
}

// Gives the first entry in key order that passes. The holding time is not looked at here, so an
// entry that HasData would remove can still be found.
bool TQelSimpleDataStore::FirstPassing(const QStringList &AFilterStatements,
                                       const std::function<QString(const QString &)> &AGrid,
                                       TQelStoreEntryPtr &AData) const
{
    const std::vector<QStringList> statements = SplitStatements(AFilterStatements);
    for (const THeld &held : KeyOrder()) {
        if (EntryPasses(statements, AGrid, *held.Entry)) {
            AData = Share(held);
            return true;
        }
    }
    AData.reset();
    return false;
}

bool TQelSimpleDataStore::HasCacheData(const QStringList &ARowTexts,
                                       const QStringList &AFilterStatements,
                                       TQelStoreEntryPtr &AData) const
{
    return FirstPassing(
        AFilterStatements,
        [&ARowTexts](const QString &AItem) {
            const int ix = FilterIndex(AItem);
            // A column beyond the row reads as empty, so "eq" can still match an entry without
            // that field.
            return ix < ARowTexts.size() ? ARowTexts.at(ix) : QString();
        },
        AData);
}

bool TQelSimpleDataStore::HasCacheDataSGrid(const TQelFieldCells &ARow,
                                            const QStringList &AFilterStatements,
                                            TQelStoreEntryPtr &AData) const
{
    return FirstPassing(
        AFilterStatements,
        [&ARow](const QString &AItem) {
            for (const auto &[field, text] : ARow) {
                // Field names must match exactly, case included, unlike the names on the entry's
                // side. The first cell of that name counts.
                if (field == AItem)
                    return text;
            }
            return QString();
        },
        AData);
}

// --- filter statements ----------------------------------------------

QStringList QelSplitFilterStatement(const QString &AText)
{
    QStringList items;
    int i = 0;
    const int n = int(AText.size());
    // Blanks and control characters separate items just as commas do: "eq 2 name" and "eq,2,name"
    // give the same three.
    const auto isGap = [](QChar c) { return c <= QChar(u' ') || c == u','; };
    while (i < n) {
        while (i < n && AText.at(i) <= QChar(u' '))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (AText.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (AText.at(i) == u'"') {
                    // A doubled quote inside quotes stands for one. A quoted item without its
                    // closing quote runs to the end of the text.
                    if (i + 1 < n && AText.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += AText.at(i++);
            }
            // Characters right after the closing quote still belong to the item: "ab" in quotes
            // followed by c gives abc.
            while (i < n && !isGap(AText.at(i)))
                item += AText.at(i++);
        } else {
            while (i < n && !isGap(AText.at(i)))
                item += AText.at(i++);
        }
        items << item;
        while (i < n && AText.at(i) <= QChar(u' '))
            ++i;
        if (i < n && AText.at(i) == u',') {
            ++i;
            // A comma at the very end announces one more, empty item: "a," gives "a" and an empty
            // text. Between two commas the loop itself yields the empty item.
            if (i >= n)
                items << QString();
        }
    }
    return items;
}

QString QelJoinFilterStatement(const QStringList &AItems)
{
    QStringList out;
    out.reserve(AItems.size());
    for (const QString &item : AItems) {
        // Quotes what QelSplitFilterStatement would otherwise cut apart or lose, so that splitting
        // the result gives the same items back. An empty item needs the quotes too: a list of one
        // empty text would otherwise come back as no items.
        const bool quote = item.isEmpty() || std::any_of(item.begin(), item.end(), [](QChar c) {
                               return c <= QChar(u' ') || c == u',' || c == u'"';
                           });
        out << (quote ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"' : item);
    }
    return out.join(u',');
}
