// This file contains the dialect texts and the tag reader behind the "db"
// module's functions $SQL_CONCAT, $SQL_NVL and $DATAXML; the commands that
// read data (row loops, value queries) are members of TQelDbModule and live
// in the .cpp beside them.
#pragma once

#include <QString>
#include <QStringList>

// The SQL concatenation of the expressions for a lower-cased dialect
// ("sqlite", "firebird", "postgres", "oracle": a || b; "mysql":
// concat(a, b); "mssql": a + b); empty for any other dialect.
QString QelSqlConcat(const QString &ADialect, const QStringList &AExpressions);
// The SQL null replacement ("ifnull(e, r)", "coalesce(e, r)", "NVL(e, r)",
// "isnull(e, r)"); empty for any other dialect.
QString QelSqlNvl(const QString &ADialect, const QString &AExpression, const QString &AReplacement);
// The text inside the nested tags: each tag's "<tag>" is found in what is
// left after the previous one, and the text before the last tag's "</tag>"
// is the result.  Tags are compared exactly (a start tag with attributes is
// not found); a missing tag gives the empty text, as does an empty list.
QString QelInnerTagText(const QString &AText, const QStringList &ATags);
