// This file contains the "qm" module's document-server words (see uQelQmWd.h).
#include "uQelQmWd.h"

#include "dmWD.h"
#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelJsonEscape.h"
#include "uQelQmData.h"
#include "uQelQmModule.h"
#include "uQelTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace {

// Turns the parameters of a command line into JSON bodies, posts them to the document server and
// judges the answers. An update word reads its line into TUpdateLine, looks up the document id of
// the version, makes the values JSON text and hands the body to WdUpdateDocument, where a refused
// call ends in FailUpdate. The open word posts a search instead, cuts the location out of the
// answer and passes it through ConfinedPath to ShellOpen. The id lookup and the reading of current
// values share one query name per root interpreter and connection, so the first must be closed
// before the second is prepared.
const QString CQuerySuffix = QStringLiteral("~");
const QString CSearchResource = QStringLiteral("windream.web.api/search/Search");
const QString CUpdateResource = QStringLiteral("/windream.web.api/documents/Update");
const QString CDocIdSql =
    QStringLiteral("select dwDocId from BaseAttributes where dwVersionID = :versionid");
// One row per stored value of the attribute: the text column where it is filled, else the number
// as text. Both sides of the name comparison are in upper case, so the spelling on the line need
// not match.
const QString CCurrentValuesSql = QStringLiteral(
    "select coalesce(v.szValue, cast(v.dwValue as varchar(40))) as value from dbo.Attribute a "
    "inner join dbo.Vector v on v.dwDocId = :docid and v.dwAttrID = a.dwAttrID "
    "where upper(a.szAttrName) = upper(:attrname)");

// What one update word reads from its line.
struct TUpdateLine {
    QString Word;
    // The version as given by "kid"; WdDocIdOfVersion turns it into the document id that the
    // bodies need.
    QString Version;
    QString Name;
    QString Db;
    bool Quoted = true;
    bool Log = false;
    // Read without replacement, so what the command contains is left for the level that runs it in
    // FailUpdate.
    QString FailureCmd;
};

TUpdateLine ReadUpdateLine(TQelQmModule &AModule, const QString &AWord)
{
    TUpdateLine line;
    line.Word = AWord;
    line.Version = AModule.FindParamStringReplaced(QStringLiteral("kid"), QString());
    line.Name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    line.Db = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("wd"));
    line.Quoted = AModule.FindParamBooleanReplaced(QStringLiteral("dq"), true);
    line.Log = AModule.FindParamBooleanReplaced(QStringLiteral("log"), false);
    line.FailureCmd = AModule.FindParamString(QStringLiteral("exc"), QString());
    return line;
}

// The name is the same for the statements of one root interpreter on one connection. A second
// statement may take it only after QueryClose.
QString QueryName(TQelQmModule &AModule, const QString &AConName)
{
    return AModule.Root().Name() + CQuerySuffix + AConName;
}

// A document id goes into a body as a bare number.
QString CheckedDocId(const QString &ADocId)
{
    // "4711" and "-12" pass, while "12a" and an empty text raise. The id stands in the body
    // without quotes, so other text would change the JSON around it.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    if (!number.match(ADocId).hasMatch())
        throw EQelError(QStringLiteral("Dokument-Id ist keine Zahl: ") + ADocId);
    return ADocId;
}

// The brackets turn a bare value into a document the parser accepts, and the size check demands
// one value: "5" becomes [5] and passes, "1,2" becomes [1,2] with two elements and an empty text
// becomes [] with none, so both are refused.
bool IsJsonValue(const QString &AValue)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson((u'[' + AValue + u']').toUtf8(), &error);
    return error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1;
}

// A failure of an update word: "W" and the failure command, or "E".
void FailUpdate(TQelQmModule &AModule, const QString &AText, const QString &AFailureCmd)
{
    // Relies on Fail not returning; otherwise the empty command would be run below.
    if (AFailureCmd.isEmpty())
        AModule.Fail(AText);
    AModule.Root().DoLog(QStringLiteral("W"), AText);
    // After the failure command control comes back to the caller as if nothing had failed, so a
    // caller that must not go on has to stop by itself, as JsonValues does with its false.
    TQelInterpreterLevel::ExecInNewLevel(AFailureCmd, &AModule.LineInter(), &AModule.Root());
}

// The values as JSON text; false (after the failure path) when one of them
// is no JSON value.
bool JsonValues(TQelQmModule &AModule, const TUpdateLine &ALine, const QStringList &AValues,
                QStringList &AOut)
{
    for (const QString &value : AValues) {
        if (ALine.Quoted) {
            AOut << u'"' + QelJsonEscape(value) + u'"';
        } else if (IsJsonValue(value)) {
            // Blanks around a value pass the JSON check and are cut here: " 5 " is written as 5.
            AOut << value.trimmed();
        } else {
            FailUpdate(AModule, ALine.Word + QStringLiteral(": value is no JSON value: ") + value,
                       ALine.FailureCmd);
            // Reached only when a failure command has run. AOut may already hold the values before
            // the bad one, so callers drop it and send nothing.
            return false;
        }
    }
    return true;
}

// AValue must already be JSON text, a single value or a whole array, because it is inserted as it
// stands; only the name is escaped here. An id that is no number raises directly from
// CheckedDocId, without running the line's failure command.
QString UpdateBody(const QString &AName, const QString &AValue, const QString &ADocId)
{
    return QStringLiteral("{\"Item\": {\"Attributes\": [{\"Name\": \"") + QelJsonEscape(AName) +
           QStringLiteral("\", \"Value\": ") + AValue + QStringLiteral("}], \"Id\": ") +
           CheckedDocId(ADocId) +
           QStringLiteral("}, \"ResponseDetails\": 0, \"CreateNewVersion\": false}");
}

QString SearchBody(const QString &ADocId)
{
    return QStringLiteral("{\"Mode\": 1, \"Entity\": 0, \"Conditions\": [{\"Column\": "
                          "\"dwDocID\", \"Value\": ") +
           CheckedDocId(ADocId) +
           QStringLiteral(", \"SearchOperator\": 1, \"AutoWildcards\": true, "
                          "\"SearchRelation\": 0, \"LeftBrackets\": 0, \"RightBrackets\": 0}]}");
}

QString AnswerText(const TQelHttpAnswer &AAnswer)
{
    return QString::fromUtf8(AAnswer.Body);
}

// True when the document server did what it was asked: a status of 2xx and
// an answer that is a JSON object whose "HasErrors" is the boolean false.
bool Succeeded(const TQelHttpAnswer &AAnswer)
{
    if (AAnswer.StatusCode < 200 || AAnswer.StatusCode > 299)
        return false;
    // An answer that is no JSON gives an empty object, whose missing "HasErrors" is no boolean, so
    // it counts as a failure just like the text "false" in quotes.
    const QJsonDocument json = QJsonDocument::fromJson(AAnswer.Body);
    const QJsonValue hasErrors = json.object().value(QLatin1String("HasErrors"));
    return json.isObject() && hasErrors.isBool() && !hasErrors.toBool();
}

// What a failed call reports: the status, " - " and the answer's first 200
// characters.
QString FailureText(const TQelHttpAnswer &AAnswer)
{
    return QString::number(AAnswer.StatusCode) + u' ' + AAnswer.StatusText + QStringLiteral(" - ") +
           AnswerText(AAnswer).left(200);
}

// "z1", "z2", ... up to the first empty one, replaced.
QStringList Numbered(TQelQmModule &AModule, const QString &APrefix)
{
    // The first gap ends the list: with z1=a and z3=c only "a" is returned. An empty value can
    // therefore not be passed this way.
    QStringList values;
    for (int i = 1;; ++i) {
        const QString value =
            AModule.FindParamStringReplaced(APrefix + QString::number(i), QString());
        if (value.isEmpty())
            return values;
        values << value;
    }
}

// The values of a list attribute now, on the connection of the line.
QStringList CurrentValues(TQelQmModule &AModule, const TUpdateLine &ALine, const QString &ADocId)
{
    TQelDbCon &con = QelQmConnection(ALine.Db);
    const QString name = QueryName(AModule, ALine.Db);
    TQelParams &query = QelQmPrepare(con, name, CCurrentValuesSql);
    query.ParamAsString(QStringLiteral("docid"), ADocId);
    query.ParamAsString(QStringLiteral("attrname"), ALine.Name);
    QStringList values;
    TQelDatasetPtr rows;
    // When the open answers false the list stays empty, and AddAndRemove then goes on with the
    // additions alone.
    if (QelQmOpen(con, name, rows))
        for (int row = 0; row < rows->RecordCount(); ++row)
            values << rows->TextAt(row, 0);
    QelRequireDataMain().QueryClose(&con, name);
    return values;
}

// The common end of the two words that add and remove.
void AddAndRemove(TQelQmModule &AModule, const TUpdateLine &ALine, const QStringList &ARemove,
                  bool ALogBody)
{
    const bool noException = AModule.FindParamBooleanReplaced(QStringLiteral("nex"), false);
    const QString docId = TQelQmWd::WdDocIdOfVersion(AModule, ALine.Version, ALine.Db);
    // Order of the merge: current values, less the removals, then the additions. With A and B
    // stored, wri1=b and z1=C the list becomes A, C. A value that is both removed and added stays
    // in, since additions are not checked against the removals.
    const QStringList removal = TQelQmWd::SortedUniqueNoCase(ARemove);
    QStringList values;
    for (const QString &value : CurrentValues(AModule, ALine, docId))
        if (!value.isEmpty() && !removal.contains(value, Qt::CaseInsensitive))
            values << value;
    // Appended behind the current values: the sort is stable and the first spelling wins, so
    // adding "b" to a stored "B" keeps "B".
    values << Numbered(AModule, QStringLiteral("z"));
    QStringList json;
    if (!JsonValues(AModule, ALine, TQelQmWd::SortedUniqueNoCase(values), json))
        return;
    const QString body =
        UpdateBody(ALine.Name, u'[' + json.join(QStringLiteral(", ")) + u']', docId);
    if (ALogBody && ALine.Log)
        AModule.Root().DoLog(QStringLiteral("I"), body);
    // Only the sending is covered by "nex" and the clipboard; a missing version or a bad JSON
    // value has already left the method. When a failure command is given, WdUpdateDocument returns
    // normally and the handler is reached only if that command raises an EQelError itself.
    try {
        TQelQmWd::WdUpdateDocument(AModule, body, ALine.FailureCmd, ALine.Log);
    } catch (const EQelError &) {
        if (noException)
            return;
        TQelClipboard().SetAsText(body);
        throw;
    }
}

} // namespace

QString TQelQmWd::WdDocIdOfVersion(TQelQmModule &AModule, const QString &AVersionId,
                                   const QString &AConName)
{
    TQelDbCon &con = QelQmConnection(AConName);
    const QString name = QueryName(AModule, AConName);
    TQelParams &query = QelQmPrepare(con, name, CDocIdSql);
    query.ParamAsString(QStringLiteral("versionid"), AVersionId);
    TQelDatasetPtr rows;
    const bool found = QelQmOpen(con, name, rows);
    const QString docId = found ? rows->TextAt(0, 0) : QString();
    // Closed before the failure is raised, so the shared query name is free again on both ways
    // out.
    QelRequireDataMain().QueryClose(&con, name);
    if (!found)
        AModule.Fail(QStringLiteral("Dokument ") + AVersionId + QStringLiteral(" existiert nicht"));
    return docId;
}

// Searches the raw text instead of parsing it, so the key must appear with exactly one blank after
// the colon. From \\dir\\a.pdf in the answer it makes \dir\a.pdf.
QString TQelQmWd::LocationOf(const QString &AAnswer)
{
    static const QString key = QStringLiteral("\"LocationComplete\": \"");
    const qsizetype start = AAnswer.indexOf(key);
    if (start < 0)
        return QString();
    const qsizetype from = start + key.size();
    const qsizetype end = AAnswer.indexOf(u'"', from);
    // Without a closing quote the length -1 takes the rest of the answer.
    QString location = AAnswer.mid(from, end < 0 ? -1 : end - from);
    return location.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

QString TQelQmWd::ConfinedPath(const QString &ARoot, const QString &ALocation)
{
    const QString word = QStringLiteral("#qm_wd_opendoc: ");
    if (ARoot.isEmpty())
        throw EQelError(word + QStringLiteral("no DocumentRoot in [qm_wd]"));
    // The root has to be free of links itself, because it is compared with the canonical path of
    // the file. The result is empty when the folder does not exist.
    const QString root = QDir(ARoot).canonicalPath();
    if (root.isEmpty())
        throw EQelError(word + QStringLiteral("the document root does not exist: ") + ARoot);
    QString relative = ALocation;
    // With slashes cleanPath can resolve the dots: below /srv/docs the location \a\..\b.pdf gives
    // /srv/docs/b.pdf, and \..\x gives /srv/x, which the check below refuses.
    relative.replace(u'\\', u'/');
    const QString joined = QDir::cleanPath(root + u'/' + relative);
    const QFileInfo file(joined);
    // canonicalFilePath is empty for a file that does not exist, so such a location is judged, and
    // returned, by its cleaned path.
    const QString real = file.exists() ? file.canonicalFilePath() : joined;
    // The slash belongs to the comparison: without it /srv/docs2/x would pass for a file below
    // /srv/docs.
    if (!real.startsWith(root + u'/'))
        throw EQelError(word + QStringLiteral("path outside the document root: M:") + ALocation);
    const QFileInfo target(real);
    // The executable test is limited to files because folders normally carry that permission too.
    // A "desktop" file is refused whatever its permissions are.
    if (target.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0 ||
        (target.isFile() && target.isExecutable()))
        throw EQelError(word + QStringLiteral("a program is not opened: M:") + ALocation);
    return real;
}

// The id is read on the connection "wd", whatever "db" the line names. An answer without a
// location is no failure here; the caller gets an empty text and decides.
QString TQelQmWd::WdDocumentPath(TQelQmModule &AModule, const QString &AVersionId)
{
    const QString docId = WdDocIdOfVersion(AModule, AVersionId, QStringLiteral("wd"));
    TdataWD &wd = QelRequireDataWD();
    const TQelHttpAnswer answer =
        wd.Post(CSearchResource, SearchBody(docId).toUtf8(), AModule.Root());
    if (!Succeeded(answer))
        AModule.Fail(FailureText(answer));
    const QString location = LocationOf(AnswerText(answer));
    if (location.isEmpty())
        return QString();
    try {
        return ConfinedPath(wd.DocumentRoot(), location);
    } catch (const EQelError &e) {
        // Needs no return value behind it since Fail does not return. It turns the plain error of
        // ConfinedPath into a failure of the module.
        AModule.Fail(e.Message());
    }
}

void TQelQmWd::WdUpdateDocument(TQelQmModule &AModule, const QString &ABody,
                                const QString &AFailureCmd, bool ALog)
{
    if (ALog)
        AModule.Root().DoLog(QStringLiteral("I"), UnicodeToUtf8Latin1(ABody));
    const TQelHttpAnswer answer =
        QelRequireDataWD().Post(CUpdateResource, ABody.toUtf8(), AModule.Root());
    const QString text = AnswerText(answer);
    // Logged before the answer is judged, so the text of a refused update is kept in full and not
    // only its first 200 characters.
    if (ALog)
        AModule.Root().DoLog(QStringLiteral("I"), text);
    if (Succeeded(answer))
        return;
    FailUpdate(AModule, FailureText(answer), AFailureCmd);
}

void TQelQmWd::CmdOpenDoc(TQelQmModule &AModule, int)
{
    const QString version = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    const QString path = WdDocumentPath(AModule, version);
    if (path.isEmpty()) {
        AModule.Root().DoLog(QStringLiteral("W"),
                             QStringLiteral("#qm_wd_opendoc: no location for ") + version);
        return;
    }
    ShellOpen(path);
}

void TQelQmWd::CmdUx(TQelQmModule &AModule, int)
{
    const TUpdateLine line = ReadUpdateLine(AModule, QStringLiteral("#qm_wd_ux"));
    const QString docId = WdDocIdOfVersion(AModule, line.Version, line.Db);
    QStringList json;
    // A missing "z" is an empty value: with "dq" it is sent as an empty JSON string, without "dq"
    // it fails as no JSON value.
    if (!JsonValues(AModule, line,
                    {AModule.FindParamStringReplaced(QStringLiteral("z"), QString())}, json))
        return;
    const QString body = UpdateBody(line.Name, json.first(), docId);
    if (line.Log)
        AModule.Root().DoLog(QStringLiteral("I"), body);
    WdUpdateDocument(AModule, body, line.FailureCmd, line.Log);
}

void TQelQmWd::CmdUvx(TQelQmModule &AModule, int)
{
    const TUpdateLine line = ReadUpdateLine(AModule, QStringLiteral("#qm_wd_uvx"));
    const QString docId = WdDocIdOfVersion(AModule, line.Version, line.Db);
    // The new list replaces the stored one: first the numbered values, then the lines of "lst", in
    // the given order and with duplicates kept. When both are empty the body carries [].
    QStringList values = Numbered(AModule, QStringLiteral("z"));
    const QString list = AModule.FindParamStringReplaced(QStringLiteral("lst"), QString());
    // Each line of "lst" is one value, trimmed, with blank lines dropped: the lines " A ", "" and
    // "B" add A and B.
    for (const QString &entry : list.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString value = entry.trimmed();
        if (!value.isEmpty())
            values << value;
    }
    QStringList json;
    if (!JsonValues(AModule, line, values, json))
        return;
    const QString body =
        UpdateBody(line.Name, u'[' + json.join(QStringLiteral(", ")) + u']', docId);
    if (line.Log)
        AModule.Root().DoLog(QStringLiteral("I"), body);
    WdUpdateDocument(AModule, body, line.FailureCmd, line.Log);
}

void TQelQmWd::CmdUvxAr(TQelQmModule &AModule, int)
{
    const TUpdateLine line = ReadUpdateLine(AModule, QStringLiteral("#qm_wd_uvx_ar"));
    AddAndRemove(AModule, line, Numbered(AModule, QStringLiteral("wri")), false);
}

void TQelQmWd::CmdUvxRList(TQelQmModule &AModule, int)
{
    const TUpdateLine line = ReadUpdateLine(AModule, QStringLiteral("#qm_wd_uvx_rlist"));
    AddAndRemove(AModule, line,
                 QuotedValues(AModule.FindParamStringReplaced(QStringLiteral("wril"), QString())),
                 true);
}

// 'A','B' gives A and B, and whatever stands between the pairs is ignored. A quote cannot be part
// of a value: 'it''s' gives "it" and "s".
QStringList TQelQmWd::QuotedValues(const QString &AText)
{
    QStringList values;
    qsizetype open = AText.indexOf(u'\'');
    while (open >= 0) {
        const qsizetype close = AText.indexOf(u'\'', open + 1);
        if (close < 0)
            break;
        values << AText.mid(open + 1, close - open - 1);
        open = AText.indexOf(u'\'', close + 1);
    }
    return values;
}

// b, A, B is sorted to A, b, B and returned as A, b. Equal texts are neighbours after the sort, so
// comparing with the last one kept is enough.
QStringList TQelQmWd::SortedUniqueNoCase(QStringList AValues)
{
    std::stable_sort(AValues.begin(), AValues.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const QString &value : AValues)
        if (out.isEmpty() || out.last().compare(value, Qt::CaseInsensitive) != 0)
            out << value;
    return out;
}
