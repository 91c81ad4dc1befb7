// This file contains the delimited-text rule and its inverse.
#include "uQelDelimitedText.h"

#include "uQelTextRules.h"

#include <algorithm>

namespace {

// The fields of one split, written over the list's earlier ones: a field
// that no one else holds keeps its storage for the new text, so a list
// split line after line (a CSV file) allocates little per line.  The
// texts are the ones a fresh list would hold (an empty quoted or trailing
// field is a null text, an empty unquoted one an empty text).
class TFieldWriter {
public:
    explicit TFieldWriter(QStringList &AFields) : FFields(AFields) {}
    ~TFieldWriter() { FFields.resize(FCount); }

    // The next field, empty, to append its text to.
    QString &Next()
    {
        QString &field = Slot();
        if (field.isDetached())
            field.resize(0);
        else
            field = QString();
        return field;
    }
    void Add(QStringView AText)
    {
        QString &field = Slot();
        if (AText.isEmpty()) {
            field = QStringLiteral("");
        } else if (field.isDetached() && field.capacity() >= AText.size()) {
            field.resize(AText.size());
            std::copy(AText.begin(), AText.end(), field.data());
        } else {
            field = AText.toString();
        }
    }
    void AddNull() { Slot() = QString(); }

private:
    // The next field as the earlier split left it.
    QString &Slot()
    {
        if (FCount == FFields.size())
            FFields.append(QString());
        return FFields[FCount++];
    }

    QStringList &FFields;
    qsizetype FCount = 0;
};

// The position of the first AChar in AText from AFrom on, or -1.  A plain
// scan: CSV fields are a few characters long, where QStringView::indexOf
// costs more in its calls than in its search.
qsizetype FindChar(QStringView AText, char16_t AChar, qsizetype AFrom)
{
    const char16_t *const begin = AText.utf16();
    const char16_t *const end = begin + AText.size();
    const char16_t *const found = std::find(begin + AFrom, end, AChar);
    return found == end ? -1 : found - begin;
}

// The quoted field starting at APos (on its opening quote) appended to
// AField; APos ends after the closing quote, or at the end of the text
// when there is none.  A doubled quote inside stands for one; the runs
// between them are taken whole.
void AppendQuotedField(QStringView AText, qsizetype &APos, QString &AField)
{
    qsizetype from = ++APos;
    for (;;) {
        const qsizetype quote = FindChar(AText, u'"', from);
        if (quote < 0) {
            AField.append(AText.mid(from));
            APos = AText.size();
            return;
        }
        if (quote + 1 < AText.size() && AText[quote + 1] == u'"') {
            AField.append(AText.mid(from, quote + 1 - from));
            from = quote + 2;
            continue;
        }
        AField.append(AText.mid(from, quote - from));
        APos = quote + 1;
        return;
    }
}

} // namespace

void QelSplitDelimited(const QString &AText, QChar ASeparator, QStringList &AFields)
{
    TFieldWriter fields(AFields);
    const QStringView text(AText);
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (text[pos] == u'"') {
            QString &field = fields.Next();
            AppendQuotedField(text, pos, field);
            if (field.isEmpty())
                field = QString();
        } else {
            qsizetype end = FindChar(text, ASeparator.unicode(), pos);
            if (end < 0)
                end = size;
            fields.Add(text.mid(pos, end - pos));
            pos = end;
        }
        if (pos < size && text[pos] == ASeparator) {
            ++pos;
            if (pos == size)
                fields.AddNull();
        }
    }
}

QString QelJoinDelimited(const QStringList &AFields, QChar ASeparator)
{
    if (AFields.size() == 1 && AFields.first().isEmpty())
        return QStringLiteral("\"\"");
    QString result;
    for (qsizetype i = 0; i < AFields.size(); ++i) {
        if (i > 0)
            result += ASeparator;
        const QString &field = AFields.at(i);
        if (field.contains(ASeparator) || field.contains(u'"')) {
            QString quoted = field;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            result += u'"' + quoted + u'"';
        } else {
            result += field;
        }
    }
    return result;
}

QChar QelSeparatorChar(const QString &AValue)
{
    return AValue.isEmpty() ? QChar(u' ') : AValue.at(0);
}

void TQelDelimitedList::Split(const QString &AText, bool ALower)
{
    if (ALower)
        QelSplitDelimited(QelLower(AText), Separator, Fields);
    else
        QelSplitDelimited(AText, Separator, Fields); // no copy of a line read once
}
