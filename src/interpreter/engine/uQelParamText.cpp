// This file contains how a value is written as a parameter of a QSL line
// (see uQelParamText.h).
#include "uQelParamText.h"

#include "uQelError.h"

namespace {

bool HasNoForm(const QString &AValue)
{
    return AValue.contains(u'"') || AValue.contains(u'\r') || AValue.contains(u'\n');
}

} // namespace

QString QelQslQuoted(const QString &AValue)
{
    if (HasNoForm(AValue))
        throw EQelError(
            QStringLiteral("Cannot write «%1» into a QSL line: it holds a double quote or a line "
                           "break")
                .arg(AValue));
    return u'"' + AValue + u'"';
}

QString QelQslValue(const QString &AValue)
{
    if (AValue.isEmpty() || AValue.contains(u' ') || HasNoForm(AValue))
        return QelQslQuoted(AValue);
    return AValue;
}
