// This file contains the rows of a diagram (see uQelDiaRows.h).
#include "uQelDiaRows.h"

#include "uQelError.h"
#include "uQelStringList.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t CBlockMax = 256;  // entries of a block before it is split
constexpr size_t CBlockFill = 192; // entries per block when the list is rebuilt
constexpr size_t CChunk = 1024;    // entries the pool makes at once

// The kinds of keys that compare among themselves without the collation.
enum class TKeyKind : unsigned char {
    Other,      // needs the collation
    AsciiAlnum, // ASCII letters and digits only: as their lower-case texts
    DayKey,     // "yyyy-mm-dd" of a day of the calendar: as the number yyyymmdd
};

bool IsAsciiDigit(char16_t AChar)
{
    return AChar >= u'0' && AChar <= u'9';
}

char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + (u'a' - u'A')) : AChar;
}

bool IsLeapYear(int AYear)
{
    return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
}

int DaysInMonth(int AYear, int AMonth)
{
    static const int KDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return AMonth == 2 && IsLeapYear(AYear) ? 29 : KDays[AMonth - 1];
}

// The number yyyymmdd of a key "yyyy-mm-dd" that names a day of the
// calendar; -1 for any other text.
qint32 DayCodeOfKey(const QString &AKey)
{
    if (AKey.size() != 10)
        return -1;
    qint32 code = 0;
    for (int i = 0; i < 10; ++i) {
        const char16_t c = AKey.at(i).unicode();
        if (i == 4 || i == 7) {
            if (c != u'-')
                return -1;
            continue;
        }
        if (!IsAsciiDigit(c))
            return -1;
        code = code * 10 + (c - u'0');
    }
    const int year = code / 10000;
    const int month = code / 100 % 100;
    const int day = code % 100;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return -1;
    return code;
}

bool IsAsciiAlnum(const QString &AKey)
{
    return std::all_of(AKey.cbegin(), AKey.cend(), [](QChar ACh) {
        const char16_t c = AsciiLower(ACh.unicode());
        return IsAsciiDigit(c) || (c >= u'a' && c <= u'z');
    });
}

int CompareAsciiNoCase(const QString &A, const QString &B)
{
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = AsciiLower(A.at(i).unicode());
        const char16_t b = AsciiLower(B.at(i).unicode());
        if (a != b)
            return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

void AppendDigits(QString &AText, int AValue, int ADigits)
{
    for (int d = ADigits - 1; d >= 0; --d) {
        int divisor = 1;
        for (int i = 0; i < d; ++i)
            divisor *= 10;
        AText += QChar(char16_t(u'0' + AValue / divisor % 10));
    }
}

QString KeyOfDayCode(qint32 ACode)
{
    QString key;
    key.reserve(10);
    AppendDigits(key, ACode / 10000, 4);
    key += u'-';
    AppendDigits(key, ACode / 100 % 100, 2);
    key += u'-';
    AppendDigits(key, ACode % 100, 2);
    return key;
}

// The calendar's days as the value layer counts them.
TDateTime FirstCalendarDay()
{
    static const TDateTime day = *TryEncodeDateTime(1, 1, 1);
    return day;
}
TDateTime LastCalendarDay()
{
    static const TDateTime day = *TryEncodeDateTime(9999, 12, 31);
    return day;
}

// The whole day ADay as yyyymmdd; -1 outside the calendar.  The proleptic
// Gregorian calendar counted from 1970-01-01 (day 25569 of the value layer).
qint32 DayCode(TDateTime ADay)
{
    if (!(ADay >= FirstCalendarDay() && ADay <= LastCalendarDay()))
        return -1;
    const qint64 z = qint64(ADay) - 25569 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;                                      // 0 .. 146096
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // 0 .. 399
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // 0 .. 365
    const qint64 mp = (5 * doy + 2) / 153;                                    // 0 .. 11
    const qint64 day = doy - (153 * mp + 2) / 5 + 1;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return qint32(year * 10000 + month * 100 + day);
}

// The day after the day ACode (yyyymmdd).
qint32 NextDayCode(qint32 ACode)
{
    int year = ACode / 10000;
    int month = ACode / 100 % 100;
    int day = ACode % 100 + 1;
    if (day > DaysInMonth(year, month)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return year * 10000 + month * 100 + day;
}

[[noreturn]] void RowIndexError(int AIndex)
{
    throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

// A key with what its comparison needs, worked out once.
struct TQelDiaRowList::TKey {
    TKey() = default;
    explicit TKey(const QString &AKey)
    {
        Code = DayCodeOfKey(AKey);
        if (Code >= 0) {
            Kind = TKeyKind::DayKey; // the text is made again from the code
            return;
        }
        Text = AKey;
        if (IsAsciiAlnum(AKey))
            Kind = TKeyKind::AsciiAlnum;
    }
    static TKey OfDay(qint32 ACode)
    {
        TKey key;
        key.Code = ACode;
        key.Kind = TKeyKind::DayKey;
        return key;
    }
    QString ToString() const { return Kind == TKeyKind::DayKey ? KeyOfDayCode(Code) : Text; }

    QString Text;     // the key; empty for a day key
    qint32 Code = -1; // a day key's yyyymmdd
    TKeyKind Kind = TKeyKind::Other;
};

struct TQelDiaRowList::TEntry {
    TKey Key;
    TQelDiaRow Row;
};

// The entries of a list, made a chunk at a time, with their cells in the
// pool's arena; they go with the pool.
class TQelDiaRowList::TPool {
public:
    TPool() = default;
    TPool(const TPool &) = delete;
    TPool &operator=(const TPool &) = delete;
    ~TPool()
    {
        for (size_t c = 0; c < FChunks.size(); ++c) {
            const size_t made = c + 1 == FChunks.size() ? FUsed : CChunk;
            for (size_t i = 0; i < made; ++i)
                FChunks[c][i].~TEntry();
            ::operator delete(FChunks[c]);
        }
    }
    TEntry *New(const TKey &AKey, int ACellCount)
    {
        if (FChunks.empty() || FUsed == CChunk) {
            FChunks.push_back(nullptr);
            FChunks.back() = static_cast<TEntry *>(::operator new(sizeof(TEntry) * CChunk));
            FUsed = 0;
        }
        TEntry *entry = new (FChunks.back() + FUsed) TEntry{AKey, TQelDiaRow(ACellCount, &FArena)};
        ++FUsed;
        return entry;
    }

private:
    TQelDiaCellArena FArena;
    std::vector<TEntry *> FChunks; // raw storage of CChunk entries each
    size_t FUsed = 0;              // entries made in the last chunk
};

// ---- cells -------------------------------------------------------------------------

double *TQelDiaCellArena::Take(size_t ACount)
{
    constexpr size_t CBlockCells = 8192;
    if (ACount > FFree) {
        const size_t size = std::max(CBlockCells, ACount);
        FBlocks.push_back(std::make_unique_for_overwrite<double[]>(size));
        FNext = FBlocks.back().get();
        FFree = size;
    }
    double *cells = FNext;
    FNext += ACount;
    FFree -= ACount;
    return cells;
}

double *TQelDiaCellAllocator::allocate(size_t ACount)
{
    if (FArena)
        return FArena->Take(ACount);
    return static_cast<double *>(::operator new(ACount * sizeof(double)));
}

void TQelDiaCellAllocator::deallocate(double *ACells, size_t)
{
    if (!FArena) // the arena's cells go with the arena
        ::operator delete(ACells);
}

TQelDiaRowList::TQelDiaRowList() : FPool(std::make_unique<TPool>()) {}
TQelDiaRowList::~TQelDiaRowList() = default;

int TQelDiaRowList::Compare(const TKey &A, const TKey &B)
{
    if (A.Kind == B.Kind) {
        if (A.Kind == TKeyKind::DayKey)
            return A.Code == B.Code ? 0 : (A.Code < B.Code ? -1 : 1);
        if (A.Kind == TKeyKind::AsciiAlnum)
            return CompareAsciiNoCase(A.Text, B.Text);
    }
    return QelCompareText(A.ToString(), B.ToString());
}

bool TQelDiaRowList::Locate(const TKey &AKey, int &ABlock, int &APos) const
{
    ABlock = 0;
    APos = 0;
    if (FBlocks.empty())
        return false;
    // Rows in rising key order go behind the last one, in falling order
    // before the first one.
    const int lastBlock = int(FBlocks.size()) - 1;
    const TBlock &last = FBlocks.back();
    const int atEnd = Compare(last.back()->Key, AKey);
    if (atEnd <= 0) {
        ABlock = lastBlock;
        APos = int(last.size()) - (atEnd == 0 ? 1 : 0);
        return atEnd == 0;
    }
    const int atStart = Compare(FBlocks.front().front()->Key, AKey);
    if (atStart >= 0)
        return atStart == 0;
    // The first block whose last key is not below AKey (the last block's
    // is above it).
    int low = 0;
    int high = lastBlock;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (Compare(FBlocks[size_t(mid)].back()->Key, AKey) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    ABlock = low;
    const TBlock &block = FBlocks[size_t(low)];
    const auto place = std::lower_bound(
        block.begin(), block.end(), AKey,
        [](const TEntry *AEntry, const TKey &AFind) { return Compare(AEntry->Key, AFind) < 0; });
    APos = int(place - block.begin());
    return place != block.end() && Compare((*place)->Key, AKey) == 0;
}

void TQelDiaRowList::InsertAt(int ABlock, int APos, TEntry *AEntry)
{
    ++FCount;
    FStartsValid = false;
    if (FBlocks.empty()) {
        FBlocks.push_back(TBlock{AEntry});
        return;
    }
    TBlock &block = FBlocks[size_t(ABlock)];
    if (block.size() < CBlockMax) {
        block.insert(block.begin() + APos, AEntry);
        return;
    }
    // A full block: rows in key order start a block of their own at either
    // end of the list, so such blocks stay full; any other insert splits.
    const bool atEnd = ABlock == int(FBlocks.size()) - 1 && APos == int(block.size());
    if (atEnd || (ABlock == 0 && APos == 0)) {
        FBlocks.insert(FBlocks.begin() + (atEnd ? ABlock + 1 : 0), TBlock{AEntry});
        return;
    }
    const auto half = long(block.size() / 2);
    TBlock upper(block.begin() + half, block.end());
    block.erase(block.begin() + half, block.end());
    if (APos <= half)
        block.insert(block.begin() + APos, AEntry);
    else
        upper.insert(upper.begin() + (APos - half), AEntry);
    FBlocks.insert(FBlocks.begin() + ABlock + 1, std::move(upper));
}

int TQelDiaRowList::IndexOfPlace(int ABlock, int APos) const
{
    if (ABlock == int(FBlocks.size()) - 1)
        return FCount - int(FBlocks.back().size()) + APos;
    if (FStartsValid)
        return FStarts[size_t(ABlock)] + APos;
    int index = APos;
    for (int b = 0; b < ABlock; ++b)
        index += int(FBlocks[size_t(b)].size());
    return index;
}

TQelDiaRow *TQelDiaRowList::Add(const TKey &AKey, int ACellCount, int *AIndex)
{
    int block = 0;
    int pos = 0;
    if (Locate(AKey, block, pos))
        return nullptr;
    TEntry *entry = FPool->New(AKey, ACellCount);
    InsertAt(block, pos, entry);
    if (AKey.Kind == TKeyKind::DayKey)
        ++FDayKeys;
    if (AIndex) {
        // The insert may have put the entry into a block of its own.
        Locate(AKey, block, pos);
        *AIndex = IndexOfPlace(block, pos);
    }
    return &entry->Row;
}

TQelDiaRow *TQelDiaRowList::AddIfNew(const QString &AKey, int ACellCount, int *AIndex)
{
    return Add(TKey(AKey), ACellCount, AIndex);
}

TQelDiaRow *TQelDiaRowList::AddDayIfNew(TDateTime ADay, int ACellCount)
{
    const qint32 code = DayCode(std::trunc(ADay));
    if (code < 0)
        throw EQelError(QStringLiteral("Invalid argument to date encode"));
    return Add(TKey::OfDay(code), ACellCount, nullptr);
}

int TQelDiaRowList::IndexOf(const QString &AKey) const
{
    int block = 0;
    int pos = 0;
    return Locate(TKey(AKey), block, pos) ? IndexOfPlace(block, pos) : -1;
}

const TQelDiaRowList::TEntry &TQelDiaRowList::EntryAt(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FCount)
        RowIndexError(AIndex);
    if (!FStartsValid) {
        FStarts.resize(FBlocks.size());
        int start = 0;
        for (size_t b = 0; b < FBlocks.size(); ++b) {
            FStarts[b] = start;
            start += int(FBlocks[b].size());
        }
        FStartsValid = true;
    }
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), AIndex);
    const size_t block = size_t(after - FStarts.begin()) - 1;
    return *FBlocks[block][size_t(AIndex - FStarts[block])];
}

QString TQelDiaRowList::Key(int AIndex) const
{
    return EntryAt(AIndex).Key.ToString();
}

TQelDiaRow &TQelDiaRowList::Row(int AIndex) const
{
    return const_cast<TEntry &>(EntryAt(AIndex)).Row;
}

void TQelDiaRowList::AddMissingDays(TDateTime AFirst, TDateTime ALast, int ACellCount)
{
    const TDateTime first = std::max(std::trunc(AFirst), FirstCalendarDay());
    const TDateTime last = std::min(std::trunc(ALast), LastCalendarDay());
    if (!(first <= last))
        return;
    // Nothing is missing when every row is a day of the range: the keys
    // differ, so then there is one row for each day.
    const bool allDays = FDayKeys == FCount && FCount == qint64(last - first) + 1;
    if (allDays && FBlocks.front().front()->Key.Code == DayCode(first) &&
        FBlocks.back().back()->Key.Code == DayCode(last))
        return;
    TBlock old;
    old.reserve(size_t(FCount));
    for (const TBlock &block : FBlocks)
        old.insert(old.end(), block.begin(), block.end());
    TBlock merged;
    merged.reserve(old.size() + size_t(last - first) + 1);
    size_t i = 0;
    TKey day = TKey::OfDay(DayCode(first));
    for (TDateTime d = first; d <= last; ++d, day.Code = NextDayCode(day.Code)) {
        while (i < old.size() && Compare(old[i]->Key, day) < 0)
            merged.push_back(old[i++]);
        if (i < old.size() && Compare(old[i]->Key, day) == 0)
            continue;
        merged.push_back(FPool->New(day, ACellCount));
        ++FDayKeys;
    }
    merged.insert(merged.end(), old.begin() + long(i), old.end());
    Rebuild(merged);
}

void TQelDiaRowList::Rebuild(const TBlock &AEntries)
{
    FBlocks.clear();
    FCount = int(AEntries.size());
    FStartsValid = false;
    for (size_t start = 0; start < AEntries.size(); start += CBlockFill) {
        const size_t end = std::min(AEntries.size(), start + CBlockFill);
        FBlocks.emplace_back(AEntries.begin() + long(start), AEntries.begin() + long(end));
    }
}

void TQelDiaRowList::ForEachRow(const std::function<void(TQelDiaRow &ARow)> &AVisit)
{
    for (const TBlock &block : FBlocks)
        for (TEntry *entry : block)
            AVisit(entry->Row);
}

void TQelDiaRowList::Clear()
{
    FBlocks.clear();
    FCount = 0;
    FDayKeys = 0;
    FStartsValid = false;
    FPool = std::make_unique<TPool>();
}

QString TQelDiaRowList::DayKey(TDateTime ADay)
{
    const qint32 code = DayCode(std::trunc(ADay));
    return code < 0 ? QString() : KeyOfDayCode(code);
}
