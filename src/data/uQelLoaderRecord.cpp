// This file contains the loader's record (see uQelLoaderRecord.h).
#include "uQelLoaderRecord.h"

#include "uQelFieldText.h"

namespace {

// Answers readers from the shared field list and the raw values: an index out of range or a record
// without Fields gives an empty result, so IndexOf's -1 can go straight into Text or DateTime.
bool IsDateKind(TQelFieldKind AKind)
{
    return AKind == TQelFieldKind::fkDate || AKind == TQelFieldKind::fkDateTime;
}

const QStringList &NoNames()
{
    // Names returns a reference, so the empty list has to outlive the call.
    static const QStringList none;
    return none;
}

} // namespace

const QStringList &TQelLoaderRecord::Names() const
{
    return Fields ? Fields->Names : NoNames();
}

QString TQelLoaderRecord::Text(int AIx) const
{
    if (AIx < 0 || AIx >= Values.size() || !Fields)
        return QString();
    // The index was checked against Values alone, so Kinds must be at least as long.
    return QelFieldText(Fields->Kinds[size_t(AIx)], Values.at(AIx));
}

QDateTime TQelLoaderRecord::DateTime(int AIx) const
{
    if (AIx < 0 || AIx >= Values.size() || !Fields || !IsDateKind(Fields->Kinds[size_t(AIx)]))
        return QDateTime();
    const QVariant &value = Values.at(AIx);
    if (value.isNull())
        return QDateTime();
    // Only the fields are read (formats, the day-one test); a local
    // date-time would cost a time-zone lookup.
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    const QDateTime dt = value.toDateTime();
    // Date and clock time are relabelled as UTC, not converted: 14:30 stays 14:30.
    return QDateTime(dt.date(), dt.time(), Qt::UTC);
}

int TQelLoaderRecord::IndexOf(const QString &AName) const
{
    const QStringList &names = Names();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString QelOwnText(const QString &AText)
{
    // Held by the caller alone: no other holder, nothing to copy.
    if (AText.isEmpty() || AText.isDetached())
        return AText;
    // This constructor copies the characters; returning AText would only share its buffer again.
    return QString(AText.constData(), AText.size());
}

TQelLoaderRecord QelTextRecord(const QStringList &ANames, const QStringList &ATexts)
{
    auto fields = std::make_shared<TQelRecordFields>();
    fields->Names = ANames;
    fields->Kinds.assign(size_t(ANames.size()), TQelFieldKind::fkText);
    TQelLoaderRecord record;
    record.Fields = std::move(fields);
    record.Values.reserve(ANames.size());
    // The names set the count: with three names and two texts the third value is an empty text,
    // and surplus texts are dropped.
    for (int i = 0; i < ANames.size(); ++i)
        record.Values << QVariant(ATexts.value(i));
    return record;
}
