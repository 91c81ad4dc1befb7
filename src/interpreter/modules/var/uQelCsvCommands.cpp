// This file contains the CSV and separated-line words.
#include "uQelCsvCommands.h"

#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelCustomInterpreter.h"
#include "uQelDelimitedText.h"
#include "uQelInterpreter.h"
#include "uQelLoopCommands.h"
#include "uQelTextFile.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <QFileInfo>
#include <limits>

namespace {

// Default of "m", in effect no limit on runs. CsvPaste also uses it as the default of "mrs", where
// it lies beyond the last field of a line, so cell mode without "mrs" runs nothing.
constexpr int KMaxRuns = std::numeric_limits<int>::max();

bool ContainsText(const QStringList &AList, const QString &AText)
{
    for (const QString &line : AList)
        if (QelSameText(line, AText))
            return true;
    return false;
}

} // namespace

QStringList QelJoinQuotedLineBreaks(const QStringList &ALines)
{
    QString text = QelJoinLines(ALines);
    bool quoted = false;
    for (QChar &c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted && (c == u'\r' || c == u'\n'))
            c = u' ';
    }
    return QelSplitLines(text);
}

QStringList QelSplitAtEach(const QString &ALine, const QString &ASeparator, bool ATrim)
{
    QStringList fields;
    // An empty separator would match at the start position again and again without moving on, so
    // the loop below would not end.
    if (ASeparator.isEmpty())
        return fields;
    // The added separator closes the last field, so the loop needs no extra step after it. "a;b"
    // is searched as "a;b;" and gives "a" and "b"; "a;" gives "a" and an empty field; an empty
    // line gives one empty field. Quotes have no special meaning here.
    const QString text = ALine + ASeparator;
    qsizetype start = 0;
    for (qsizetype pos = text.indexOf(ASeparator); pos >= 0;
         pos = text.indexOf(ASeparator, start)) {
        const QString field = text.mid(start, pos - start);
        fields.append(ATrim ? QelTrim(field) : field);
        start = pos + ASeparator.size();
    }
    return fields;
}

void TQelCsvCommands::CsvOpen(TQelVarModule &AModule, int AIndex)
{
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const int textList = AModule.FindParamIntegerReplaced(QStringLiteral("txt"), 0);
    const QString encoding = AModule.FindParamStringReplaced(QStringLiteral("e"), QString());
    const bool lineBreaks = AModule.FindParamBoolean(QStringLiteral("ber"), false);
    const bool header = AModule.FindParamBoolean(QStringLiteral("hhr"), false);
    const QString path = QelLocalPath(fileName);
    QStringList lines;
    // An existing file wins over "txt"; the text list is used only when there is no such file.
    // With neither, the error is logged and the CSV list keeps its former content.
    if (QFileInfo(path).isFile()) {
        lines = QelSplitLines(QelReadTextFile(path, encoding));
    } else if (textList < 1) {
        AModule.Inter()->DoLog(QStringLiteral("E"),
                               QStringLiteral("#csv_open - Datei existiert nicht: ") + fileName);
        return;
    } else {
        lines = AModule.TextList(textList).Lines();
    }
    // This must come before the lines are stored, since CsvLine later splits each stored line on
    // its own.
    if (lineBreaks)
        lines = QelJoinQuotedLineBreaks(lines);
    TQelStringList &csv = AModule.GetCsvList(AIndex);
    csv.SetLines(lines);
    if (header)
        AModule.GetCsvHeaderList(AIndex).Split(csv.Get(0), true);
}

void TQelCsvCommands::CsvLine(TQelVarModule &AModule, int AIndex)
{
    const QChar sep = QelSeparatorChar(
        AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral(";")));
    const int max = AModule.FindParamIntegerReplaced(QStringLiteral("m"), KMaxRuns);
    const TQelRowCommand row = TQelLoopCommands::ReadRowCommand(AModule, rrNoErn);
    const bool trim = AModule.FindParamBooleanReplaced(QStringLiteral("trim"), false);
    const bool header = AModule.FindParamBoolean(QStringLiteral("hhr"), false);
    TQelDelimitedList &fields = AModule.GetCsvLineList(AIndex);
    TQelDelimitedList &columns = AModule.GetCsvHeaderList(AIndex);
    fields.Separator = sep;
    columns.Separator = sep;
    const TQelStringList &csv = AModule.GetCsvList(AIndex);
    if (row.Command.isEmpty() || csv.IsEmpty())
        return;
    // Column names left by an earlier CsvOpen or CsvCheck are dropped here, so without "hhr" the
    // row command finds no header fields.
    columns.Fields.clear();
    int first = 0;
    if (header) {
        columns.Split(csv.Get(0), true);
        first = 1;
    }
    qint64 count = 0;
    // The row command works on the module's shared field list, which is why it is filled and
    // trimmed before each run. Count is asked anew on each pass and csv refers to the module's own
    // list, so a command that changes that list also changes how far this loop goes.
    for (int i = first; i < csv.Count(); ++i) {
        fields.Split(csv.Get(i));
        if (trim)
            for (QString &field : fields.Fields)
                field = QelTrim(field);
        row.Run(AModule, QStringLiteral("#csvline"));
        // The limit is checked after the run, so the first row is handled whatever "m" says.
        if (TQelLoopCommands::StopAfterRun(
                AModule, ++count, max,
                QStringLiteral("#csvline, Max (%d) reached, execution aborted"), QString()))
            return;
    }
}

// Looks for the names "h1" to "h<cnt>" in the first CSV line and leaves its split fields in the
// header list. With cnt=2, h1=name, h2=ort and the line "name;plz", "n" becomes "N" and "res"
// becomes "ort;". With a count of 0 the answer is "Y" and "res" is empty.
void TQelCsvCommands::CsvCheck(TQelVarModule &AModule, int AIndex)
{
    const QChar sep = QelSeparatorChar(
        AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral(";")));
    const int count = AModule.FindParamIntegerReplaced(QStringLiteral("cnt"), 0);
    TQelDelimitedList &columns = AModule.GetCsvHeaderList(AIndex);
    columns.Separator = sep;
    columns.Split(AModule.GetCsvList(AIndex).Get(0), true);
    bool complete = true;
    QString missing;
    for (int i = 1; i <= count; ++i) {
        const QString name =
            AModule.FindParamStringReplacedLower(QStringLiteral("h") + IntToStr(i), QString());
        if (!ContainsText(columns.Fields, name)) {
            complete = false;
            missing += name + sep;
        }
    }
    AModule.ExecInter()->SetVarOrValue(QStringLiteral("n"), BoolToYN(complete));
    AModule.ExecInter()->SetVarOrValue(QStringLiteral("res"), missing);
}

void TQelCsvCommands::CsvPaste(TQelVarModule &AModule, int)
{
    // Kept as a string, unlike in the other commands, because QelSplitAtEach accepts separators of
    // several characters.
    const QString sep =
        AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral("\t"));
    const bool header = AModule.FindParamBooleanReplaced(QStringLiteral("hhr"), false);
    const bool cells = AModule.FindParamStringLower(QStringLiteral("y"), QStringLiteral("s")) ==
                       QLatin1String("m");
    const int max = AModule.FindParamInteger(QStringLiteral("m"), KMaxRuns);
    const TQelRowCommand row = TQelLoopCommands::ReadRowCommand(AModule, rrTransAsWritten);
    const int firstCell = AModule.FindParamInteger(QStringLiteral("mrs"), KMaxRuns);
    const bool trim = AModule.FindParamBooleanReplaced(QStringLiteral("trim"), false);
    const QString firstLine =
        QelTrim(AModule.FindParamStringReplaced(QStringLiteral("fr"), QString()));
    const QStringList lines = QelSplitLines(QelClipboard().AsText());
    if (lines.isEmpty())
        return;
    if (!firstLine.isEmpty() && QelTrim(lines.first()) != firstLine) {
        AModule.Inter()->DoLog(QStringLiteral("E"),
                               QStringLiteral("Die erste Datenzeile muss folgenden Wert haben: ") +
                                   firstLine);
        return;
    }
    const int first = (header ? 1 : 0) + (firstLine.isEmpty() ? 0 : 1);
    TQelStringList &values = AModule.SepLineValues();
    qint64 count = 0;
    // Shared by both modes, with one count for the whole paste: in cell mode "m" limits the runs
    // over all lines together, not per line. True means the loop must stop.
    const auto runOnce = [&] {
        row.Run(AModule, QStringLiteral("#csv_paste"));
        return TQelLoopCommands::StopAfterRun(
            AModule, ++count, max, QStringLiteral("#csv_paste, Max (%d) reached, loop aborted"),
            QStringLiteral("#csv_paste, loop by user aborted"));
    };
    for (int i = first; i < lines.size(); ++i) {
        const QStringList fields = QelSplitAtEach(lines.at(i), sep, trim);
        // Loads the whole line afresh, which also removes the cell that the previous line left at
        // firstCell.
        values.SetLines(fields);
        if (!cells) {
            if (runOnce())
                return;
            continue;
        }
        // Each non-empty cell from firstCell on is moved into position firstCell, so the command
        // always reads it there, next to the unchanged leading columns. With mrs=1 and the fields
        // "A", "x", "", "y" it runs twice, with "x" and then "y" at position 1. The cells come
        // from fields, so overwriting values loses none. A negative "mrs" runs nothing.
        for (int j = firstCell; j >= 0 && j < fields.size(); ++j) {
            if (fields.at(j).isEmpty())
                continue;
            values.Put(firstCell, fields.at(j));
            if (runOnce())
                return;
        }
    }
}

void TQelCsvCommands::SepLine(TQelVarModule &AModule, int AIndex)
{
    if (!AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true))
        return;
    const QChar sep = QelSeparatorChar(
        AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral(";")));
    const QString text = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    const int max = AModule.FindParamIntegerReplaced(QStringLiteral("m"), KMaxRuns);
    const TQelRowCommand row = TQelLoopCommands::ReadRowCommand(AModule);
    const bool skipEmpty = AModule.FindParamBooleanReplaced(QStringLiteral("nn"), false);
    QStringList parts;
    QelSplitDelimited(text, sep, parts);
    // The parts are stored untrimmed and even without a row command, so the word can serve just to
    // split a text.
    AModule.GetSepLineList(AIndex).SetLines(parts);
    if (row.Command.isEmpty())
        return;
    TQelStringList &values = AModule.SepLineValues();
    qint64 count = 0;
    for (const QString &part : parts) {
        // Repeated for each part because the row command may shorten this shared list, as CsvPaste
        // does when it loads a line. For index 2 an empty list grows to three entries.
        while (values.Count() <= AIndex)
            values.Add(QString());
        const QString trimmed = QelTrim(part);
        values.Put(AIndex, trimmed);
        // A skipped part has already replaced the value but does not count towards "m". The parts
        // "a", " " and "b" give two runs with "nn" and three without.
        if (skipEmpty && trimmed.isEmpty())
            continue;
        row.Run(AModule, QStringLiteral("#sepline"));
        if (TQelLoopCommands::StopAfterRun(
                AModule, ++count, max, QStringLiteral("#sepline, Max (%d) reached, loop aborted"),
                QStringLiteral("#sepline, loop by user aborted")))
            return;
    }
}
