// This file contains the loader data store (see uQelSimpleDataStore.h).
#include "uQelSimpleDataStore.h"

#include "uQelDateRules.h"
#include "uQelError.h"

#include <mutex>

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
    bool ok = false;
    const int ix = AText.toInt(&ok);
    if (!ok || ix < 0)
        throw EQelError(QStringLiteral("'%1' is not a valid column").arg(AText));
    return ix;
}

// The grid side of a filter: a column index (plain grids) or a data field
// name (SGrid rows).
using TGridValue = std::function<QString(const QString &AItem)>;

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
    if (word == QLatin1String("date_gdd")) {
        const TDateTime cell = FilterDate(AGrid(item(1)));
        return FilterDate(AEntry.Value(item(2))) <= cell &&
               cell <= FilterDate(AEntry.Value(item(3)));
    }
    if (word == QLatin1String("date_ggd")) {
        const TDateTime value = FilterDate(AEntry.Value(item(3)));
        return FilterDate(AGrid(item(1))) <= value && value <= FilterDate(AGrid(item(2)));
    }
    if (word == QLatin1String("date_ggdd")) {
        return FilterDate(AGrid(item(1))) <= FilterDate(AEntry.Value(item(4))) &&
               FilterDate(AGrid(item(2))) >= FilterDate(AEntry.Value(item(3)));
    }
    return true;
}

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

TQelStoreEntry::TQelStoreEntry(qint64 AStampMs, const QString &AStampText)
    : FStamp(AStampMs), FStampText(AStampText)
{
}

bool TQelStoreEntry::Find(const QString &AName, QString &AValue) const
{
    if (AName.compare(CQelStoreTimeStamp, Qt::CaseInsensitive) == 0) {
        AValue = FStampText;
        return true;
    }
    for (int i = 0; i < FNames.size(); ++i) {
        if (FNames.at(i).compare(AName, Qt::CaseInsensitive) == 0) {
            if (FValues.at(i).isEmpty())
                return false;
            AValue = FValues.at(i);
            return true;
        }
    }
    return false;
}

QString TQelStoreEntry::Value(const QString &AName) const
{
    QString value;
    Find(AName, value);
    return value;
}

void TQelStoreEntry::Write(const QString &AName, const QString &AValue)
{
    for (int i = 0; i < FNames.size(); ++i) {
        if (FNames.at(i).compare(AName, Qt::CaseInsensitive) == 0) {
            FValues[i] = AValue;
            return;
        }
    }
    FNames << AName;
    FValues << AValue;
}

void TQelStoreEntry::Assign(const QStringList &ANames, const QStringList &AValues)
{
    FNames = ANames;
    FValues = AValues;
    while (FValues.size() < FNames.size())
        FValues << QString();
}

int TQelStoreEntry::LineCount() const
{
    return 1 + int(std::count_if(FValues.begin(), FValues.end(),
                                 [](const QString &AValue) { return !AValue.isEmpty(); }));
}

// --- the store -------------------------------------------------------

TQelSimpleDataStore::TQelSimpleDataStore(TQelClock AClock) : FClock(std::move(AClock)) {}

qint64 TQelSimpleDataStore::Now() const
{
    // Without a clock of its own the epoch count alone: no time-zone work
    // per entry.
    return FClock ? FClock().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

std::shared_ptr<TQelStoreEntry> TQelSimpleDataStore::NewEntry()
{
    const qint64 now = Now();
    const qint64 second = now / 1000;
    if (second != FStampSecond) {
        // The local time goes through the C library's time-zone state,
        // which loaders of other slots read too: one at a time.
        static std::mutex zoneLock;
        std::lock_guard lock(zoneLock);
        FStampSecond = second;
        FStampText = QDateTime::fromMSecsSinceEpoch(now).toString(
            QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    return std::make_shared<TQelStoreEntry>(now, FStampText);
}

const QStringList &TQelSimpleDataStore::EntryNames(const QString &AFieldPrefix,
                                                   const QStringList &ANames, bool &ADistinct)
{
    if (FEntryNames.isEmpty() || FNamesPrefix != AFieldPrefix || FFieldNames != ANames) {
        FNamesPrefix = AFieldPrefix;
        FFieldNames = ANames;
        FEntryNames.clear();
        FNamesDistinct = true;
        for (const QString &name : ANames) {
            const QString entryName = AFieldPrefix + name.toLower();
            for (const QString &earlier : std::as_const(FEntryNames))
                FNamesDistinct &= earlier.compare(entryName, Qt::CaseInsensitive) != 0;
            FEntryNames << entryName;
        }
    }
    ADistinct = FNamesDistinct;
    return FEntryNames;
}

bool TQelSimpleDataStore::HasKey(const QString &AKeyValue) const
{
    return FKeys.find(AKeyValue) != FKeys.end();
}

void TQelSimpleDataStore::Add(const QString &AKeyValue, std::shared_ptr<TQelStoreEntry> AEntry)
{
    FKeys.emplace(AKeyValue, std::move(AEntry));
}

void TQelSimpleDataStore::WriteData(const QString &AKeyValue, const QString &AFieldPrefix,
                                    const TQelLoaderRecord &ARecord)
{
    if (HasKey(AKeyValue))
        return;
    auto entry = NewEntry();
    bool distinct = true;
    const QStringList &names = EntryNames(AFieldPrefix, ARecord.Names, distinct);
    if (distinct) {
        entry->Assign(names, ARecord.Texts);
    } else {
        for (int i = 0; i < names.size(); ++i)
            entry->Write(names.at(i), ARecord.Texts.value(i));
    }
    Add(AKeyValue, std::move(entry));
}

void TQelSimpleDataStore::WriteList(const QString &AKeyValue, const QString &AFieldPrefix,
                                    const QString &AListSeparator,
                                    const std::vector<TQelLoaderRecord> &ARecords)
{
    if (HasKey(AKeyValue) || ARecords.empty())
        return;
    auto entry = NewEntry();
    const QStringList &names = ARecords.front().Names;
    for (int i = 0; i < names.size(); ++i) {
        QString text;
        for (const TQelLoaderRecord &record : ARecords) {
            if (!text.isEmpty())
                text += AListSeparator;
            text += record.Texts.value(i);
        }
        entry->Write(AFieldPrefix + names.at(i).toLower(), text);
    }
    Add(AKeyValue, std::move(entry));
}

bool TQelSimpleDataStore::HasData(const QString &AKeyValue, TQelStoreEntryPtr &AData)
{
    AData.reset();
    const auto it = FKeys.find(AKeyValue);
    if (it == FKeys.end())
        return false;
    if (HoldingSeconds == 0 || it->second->Stamp() > Now() - qint64(HoldingSeconds) * 1000) {
        AData = it->second;
        return true;
    }
    FKeys.erase(it);
    return false;
}

bool TQelSimpleDataStore::FirstPassing(const QStringList &AFilterStatements,
                                       const std::function<QString(const QString &)> &AGrid,
                                       TQelStoreEntryPtr &AData) const
{
    const std::vector<QStringList> statements = SplitStatements(AFilterStatements);
    for (const auto &[key, entry] : FKeys) {
        if (EntryPasses(statements, AGrid, *entry)) {
            AData = entry;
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
    return FirstPassing(AFilterStatements, [&ARowTexts](const QString &AItem) {
        const int ix = FilterIndex(AItem);
        return ix < ARowTexts.size() ? ARowTexts.at(ix) : QString();
    }, AData);
}

bool TQelSimpleDataStore::HasCacheDataSGrid(const TQelFieldCells &ARow,
                                            const QStringList &AFilterStatements,
                                            TQelStoreEntryPtr &AData) const
{
    return FirstPassing(AFilterStatements, [&ARow](const QString &AItem) {
        for (const auto &[field, text] : ARow) {
            if (field == AItem)
                return text;
        }
        return QString();
    }, AData);
}

// --- filter statements ----------------------------------------------

QStringList QelSplitFilterStatement(const QString &AText)
{
    QStringList items;
    int i = 0;
    const int n = int(AText.size());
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
        const bool quote = item.isEmpty() || std::any_of(item.begin(), item.end(), [](QChar c) {
                               return c <= QChar(u' ') || c == u',' || c == u'"';
                           });
        out << (quote ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"' : item);
    }
    return out.join(u',');
}
