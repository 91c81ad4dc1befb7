// This file contains the materialised dataset (see uQelDataset.h).
#include "uQelDataset.h"

#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelSqlError.h"
#include "uQelSqliteDriver.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The declared type of a SQLite result column (ADecl: its UTF-8 form, null
// for none); AKnown when it reads the same, so that repeated opens share one
// text. The UTF-8 form, as the program's driver reads it: asking for UTF-16
// as well would make SQLite convert its cached text back and forth on every
// open.
QString SqliteDeclType(const char *ADecl, const QString &AKnown)
{
    if (!ADecl)
        return QString();
    const QUtf8StringView text(ADecl);
    return !AKnown.isEmpty() && QAnyStringView::compare(text, AKnown) == 0 ? AKnown
                                                                           : text.toString();
}

// The size in a SQLite declared type ("varchar(36)" -> 36); -1 without one.
int SqliteDeclLength(const QString &ADeclType)
{
    const qsizetype open = ADeclType.indexOf(u'(');
    if (open < 0)
        return -1;
    qsizetype end = -1;
    for (qsizetype i = open; i < ADeclType.size() && end < 0; ++i)
        if (ADeclType.at(i) == u',' || ADeclType.at(i) == u')')
            end = i;
    bool ok = false;
    const int size = ADeclType.mid(open + 1, end - open - 1).trimmed().toInt(&ok);
    return ok ? size : -1;
}

// The declared size of a column in characters, from what the driver
// reports: MySQL and MariaDB give a text column's size in bytes of the
// connection's character set, utf8mb4, four to the character; the other
// drivers count characters already.
int CharacterLength(TQelDbKind ADriver, TQelFieldKind AKind, int ADriverLength)
{
    constexpr int KUtf8mb4BytesPerChar = 4;
    if (ADriver == TQelDbKind::dkMySql && AKind == TQelFieldKind::fkText && ADriverLength > 0)
        return ADriverLength / KUtf8mb4BytesPerChar;
    return ADriverLength;
}

} // namespace

TQelDataset::TQelDataset(QString AName, TQelDbKind ADriver)
    : FName(std::move(AName)), FDriver(ADriver)
{
}

std::vector<TQelField> QelQueryFields(const QSqlQuery &AQuery, TQelDbKind ADriver,
                                      const std::vector<TQelField> &AKnown)
{
    const QSqlRecord rec = AQuery.record();
    const int cols = rec.count();
    const bool sqlite = ADriver == TQelDbKind::dkSqlite;
    const std::vector<const char *> declTypes =
        sqlite ? TQelSqliteHandle::DeclaredTypes(AQuery) : std::vector<const char *>();
    std::vector<TQelField> fields(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
        const QSqlField f = rec.field(i);
        const TQelField *known = size_t(i) < AKnown.size() ? &AKnown[size_t(i)] : nullptr;
        TQelField &fd = fields[size_t(i)];
        fd.Name = f.name();
        fd.TypeId = f.typeID();
        fd.DeclType =
            sqlite ? SqliteDeclType(size_t(i) < declTypes.size() ? declTypes[size_t(i)] : nullptr,
                                    known ? known->DeclType : QString())
                   : QString();
        fd.MetaType = f.metaType().id();
        // Kind and size follow from what was just read: a column that reads
        // as the known one takes them over.
        if (known && known->TypeId == fd.TypeId && known->MetaType == fd.MetaType &&
            known->DeclType == fd.DeclType) {
            fd.Kind = known->Kind;
            fd.Length = sqlite ? known->Length : CharacterLength(ADriver, fd.Kind, f.length());
        } else {
            fd.Kind = QelFieldKindOf(ADriver, fd.TypeId, fd.DeclType, fd.MetaType);
            fd.Length = sqlite ? SqliteDeclLength(fd.DeclType)
                               : CharacterLength(ADriver, fd.Kind, f.length());
        }
    }
    return fields;
}

void TQelDataset::Materialise(QSqlQuery &AQuery, int AMaxRows,
                              const std::vector<TQelField> &AKnownFields)
{
    Close();
    FFields = QelQueryFields(AQuery, FDriver, AKnownFields);
    const int cols = int(FFields.size());
    if (cols > 0) {
        while ((AMaxRows < 0 || FRowCount < AMaxRows) && AQuery.next()) {
            for (int i = 0; i < cols; ++i)
                FValues.push_back(AQuery.value(i));
            ++FRowCount;
        }
        RaiseFetchError(AQuery);
    }
    FActive = true;
    FRecNo = 0;
}

void TQelDataset::Stream(QSqlQuery &AQuery, const std::function<void(const TQelDataset &)> &ARow,
                         const std::vector<TQelField> &AKnownFields)
{
    Close();
    FFields = QelQueryFields(AQuery, FDriver, AKnownFields);
    const size_t cols = FFields.size();
    FActive = true;
    if (cols == 0)
        return;
    // The one row's values are assigned in place, so reading allocates
    // nothing of its own per row.
    FValues.resize(cols);
    FRowCount = 1;
    while (AQuery.next()) {
        for (size_t i = 0; i < cols; ++i)
            FValues[i] = AQuery.value(int(i));
        FRecNo = 0;
        ARow(*this);
    }
    FValues.clear();
    FRowCount = 0;
    FRecNo = 0;
    RaiseFetchError(AQuery);
}

// A driver that fails while fetching (MySQL reports truncated values this
// way) ends the rows early: never a short result.
void TQelDataset::RaiseFetchError(const QSqlQuery &AQuery)
{
    if (AQuery.lastError().type() == QSqlError::NoError)
        return;
    const QSqlError error = AQuery.lastError();
    Close();
    QelRaiseSql(error);
}

void TQelDataset::Close()
{
    FActive = false;
    FFields.clear();
    FValues.clear();
    FRowCount = 0;
    FRecNo = 0;
}

const TQelField &TQelDataset::Field(int AIndex) const
{
    CheckCol(AIndex);
    return FFields[AIndex];
}

int TQelDataset::FieldIndex(const QString &AName) const
{
    for (int i = 0; i < int(FFields.size()); ++i) {
        if (FFields[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TQelDataset::FieldByName(const QString &AName) const
{
    const int ix = FieldIndex(AName);
    if (ix < 0)
        throw EQelError(QelDataMsg::FieldNotFound.arg(AName));
    return ix;
}

QStringList TQelDataset::FieldNames() const
{
    QStringList names;
    for (const TQelField &f : FFields)
        names.append(f.Name);
    return names;
}

void TQelDataset::SetRecNo(int ARecNo)
{
    FRecNo = qBound(0, ARecNo, FRowCount);
}

void TQelDataset::Next()
{
    if (FRecNo < FRowCount)
        ++FRecNo;
}

const QVariant &TQelDataset::Value(int ACol) const
{
    // The current row's value straight away when the checks hold (the
    // usual case of a consumer reading row after row).
    const size_t cols = FFields.size();
    if (FActive && size_t(ACol) < cols && FRecNo >= 0 && FRecNo < FRowCount) [[likely]]
        return FValues[size_t(FRecNo) * cols + size_t(ACol)];
    return ValueAt(FRecNo, ACol);
}

QString TQelDataset::AsString(int ACol) const
{
    return TextAt(FRecNo, ACol);
}

const QVariant &TQelDataset::ValueAt(int ARow, int ACol) const
{
    CheckCol(ACol);
    if (ARow < 0 || ARow >= FRowCount)
        throw EQelError(QelDataMsg::NoCurrentRecord.arg(FName));
    return FValues[size_t(ARow) * FFields.size() + size_t(ACol)];
}

QString TQelDataset::TextAt(int ARow, int ACol) const
{
    const QVariant &v = ValueAt(ARow, ACol);
    return QelFieldText(FFields[size_t(ACol)].Kind, v);
}

void TQelDataset::CheckCol(int ACol) const
{
    if (!FActive)
        throw EQelError(QelDataMsg::DatasetClosed.arg(FName));
    if (ACol < 0 || ACol >= int(FFields.size()))
        throw EQelError(QelDataMsg::FieldNotFound.arg(ACol));
}
