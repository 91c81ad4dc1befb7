// This file contains the materialised dataset (see uQelDataset.h).
#include "uQelDataset.h"

#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelFieldText.h"
#include "uQelSqlError.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace {

// The declared types of a SQLite statement's result columns; empty when the
// statement handle is not reachable.
QStringList SqliteDeclTypes(const QSqlQuery &AQuery, int ACount)
{
    QStringList types;
    const QVariant h = AQuery.result() ? AQuery.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return types;
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    if (!stmt)
        return types;
    for (int i = 0; i < ACount; ++i) {
        const char *decl = sqlite3_column_decltype(stmt, i);
        types.append(decl ? QString::fromUtf8(decl) : QString());
    }
    return types;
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

} // namespace

TQelDataset::TQelDataset(QString AName, TQelDbKind ADriver)
    : FName(std::move(AName)), FDriver(ADriver)
{
}

std::vector<TQelField> QelQueryFields(const QSqlQuery &AQuery, TQelDbKind ADriver)
{
    const QSqlRecord rec = AQuery.record();
    const int cols = rec.count();
    const QStringList decl =
        ADriver == TQelDbKind::dkSqlite ? SqliteDeclTypes(AQuery, cols) : QStringList();
    std::vector<TQelField> fields(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
        const QSqlField f = rec.field(i);
        TQelField &fd = fields[size_t(i)];
        fd.Name = f.name();
        fd.TypeId = f.typeID();
        fd.DeclType = i < decl.size() ? decl.at(i) : QString();
        fd.MetaType = f.metaType().id();
        fd.Kind = QelFieldKindOf(ADriver, fd.TypeId, fd.DeclType, fd.MetaType);
        fd.Length = ADriver == TQelDbKind::dkSqlite ? SqliteDeclLength(fd.DeclType) : f.length();
    }
    return fields;
}

void TQelDataset::Materialise(QSqlQuery &AQuery, int AMaxRows)
{
    Close();
    FFields = QelQueryFields(AQuery, FDriver);
    const int cols = int(FFields.size());
    if (cols > 0) {
        while ((AMaxRows < 0 || FRowCount < AMaxRows) && AQuery.next()) {
            for (int i = 0; i < cols; ++i)
                FValues.push_back(AQuery.value(i));
            ++FRowCount;
        }
        // A driver that fails while fetching (MySQL reports truncated
        // values this way) ends the rows early: never a short result.
        if (AQuery.lastError().type() != QSqlError::NoError) {
            const QSqlError error = AQuery.lastError();
            Close();
            QelRaiseSql(error);
        }
    }
    FActive = true;
    FRecNo = 0;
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
