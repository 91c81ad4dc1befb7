// This file contains the delimited-text rule and its inverse.
#include "uQelDelimitedText.h"

#include "uQelTextRules.h"

namespace {

// The quoted field starting at APos (on its opening quote); APos ends after
// the closing quote, or at the end of the text when there is none.
QString QuotedField(const QString &AText, qsizetype &APos)
{
    QString field;
    const qsizetype size = AText.size();
    ++APos;
    while (APos < size) {
        const QChar c = AText.at(APos);
        if (c == u'"') {
            if (APos + 1 < size && AText.at(APos + 1) == u'"') {
                field += u'"';
                APos += 2;
                continue;
            }
            ++APos;
            return field;
        }
        field += c;
        ++APos;
    }
    return field;
}

} // namespace

void QelSplitDelimited(const QString &AText, QChar ASeparator, QStringList &AFields)
{
    AFields.clear();
    const qsizetype size = AText.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (AText.at(pos) == u'"') {
            AFields.append(QuotedField(AText, pos));
        } else {
            qsizetype end = AText.indexOf(ASeparator, pos);
            if (end < 0)
                end = size;
            AFields.append(AText.mid(pos, end - pos));
            pos = end;
        }
        if (pos < size && AText.at(pos) == ASeparator) {
            ++pos;
            if (pos == size)
                AFields.append(QString());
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
    QelSplitDelimited(ALower ? QelLower(AText) : AText, Separator, Fields);
}
