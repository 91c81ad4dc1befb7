// This file contains the module base class: the neutral defaults of the
// contract, the hashed word and function tables and the module readers.
#include "uQelInterpreterCustomModule.h"

#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelSecretMask.h"
#include "uQelTextRules.h"
#include "uQelValues.h"

#include <QScopeGuard>
#include <algorithm>
#include <utility>

// Keeps a module's command words and functions in hashed tables, finds the row for a word or name
// and runs its handler, and supplies empty answers for the parts of the contract a module does not
// override. AddWord and AddFunction put the rows into stores; the tables here and the root's
// dispatch tables only point at them, so a row must keep its address. While a word's handler runs,
// FExecInter is the interpreter whose line is executed, and the parameter readers take their
// values from it. Outside a line they fall back to FInter, the root that RegisterModule sets. Rows
// added after that make the root forget its resolved targets.
TQelInterpreterCustomModule::TQelInterpreterCustomModule() = default;
TQelInterpreterCustomModule::~TQelInterpreterCustomModule() = default;

// --- The contract's defaults ----------------------------------------------------------

void TQelInterpreterCustomModule::SetScale(int Value)
{
    FScale = Value;
}
QString TQelInterpreterCustomModule::GetVariable(const QString &)
{
    return QString();
}
void TQelInterpreterCustomModule::SetVariable(const QString &, const QString &) {}
TQelRight TQelInterpreterCustomModule::GetRightOfDef(const QString &)
{
    return qrNone;
}
QString TQelInterpreterCustomModule::GetCode(bool)
{
    return QString();
}
// DoNeedCode takes this text for a numbered command, so a "var" module without an override gives
// it empty code.
QString TQelInterpreterCustomModule::GetCmdText(int)
{
    return QString();
}
void TQelInterpreterCustomModule::ExportSegmentPdf(QObject *) {}
void TQelInterpreterCustomModule::ExportSegmentXls(QObject *) {}
void TQelInterpreterCustomModule::ExportPageXls(QObject *) {}
void TQelInterpreterCustomModule::ExportPagePdf(QObject *) {}
QObject *TQelInterpreterCustomModule::GetFormObject(TQelFrmObject)
{
    return nullptr;
}

void TQelInterpreterCustomModule::AddGridObjectList(QObject *) {}

TStringIniFile *TQelInterpreterCustomModule::GetIni(int)
{
    return nullptr;
}
TQelInterpreterModuleType TQelInterpreterCustomModule::GetModulType()
{
    return mtGlobal;
}
void TQelInterpreterCustomModule::RegisterModule(TQelInterpreter *AInter)
{
    // An override must still set FInter, for instance by calling this one: TablesChanged needs it
    // to reach the root, and ExecReader needs it outside a running line.
    FInter = AInter;
}
void TQelInterpreterCustomModule::DoModuleEvent(TQelCustomInterpreter *, TQelInterpreterEvent,
                                                const QString &)
{
}

// False means that no row took the word and no handler ran. True means only that the handler
// returned; its errors pass through as exceptions.
bool TQelInterpreterCustomModule::InterpretLine(TQelCustomInterpreter *AExecInter)
{
    int index = 0;
    const TQelWordEntry *entry = FindWord(AExecInter->LineF(), index);
    if (!entry)
        return false;
    RunWord(AExecInter, *entry, index);
    return true;
}

void TQelInterpreterCustomModule::RunWord(TQelCustomInterpreter *AExecInter,
                                          const TQelWordEntry &AEntry, int AIndex)
{
    // FExecInter goes back on every way out, so a nested line of this module
    // ends with the outer level's interpreter in place.
    TQelCustomInterpreter *const outer = std::exchange(FExecInter, AExecInter);
    const auto restore = qScopeGuard([this, outer] { FExecInter = outer; });
    AEntry.Handler(AIndex);
}

bool TQelInterpreterCustomModule::ReplaceFunction(const QString &ACommand,
                                                  const QStringList &AParams, QString &AResult)
{
    // ACommand must already be in upper case, as the table's keys are. On false AResult keeps its
    // old value. FExecInter is not changed here, so a handler reads from the line already running,
    // or else from the root.
    const TQelFunctionEntry *entry = FindFunction(ACommand);
    if (!entry)
        return false;
    AResult = entry->Handler(ACommand, AParams);
    return true;
}

bool TQelInterpreterCustomModule::GetSqlAndClear(int, QString &)
{
    // AResult-style output is left untouched along with the false, which is why the root's forward
    // returns an empty string for this default.
    return false;
}
TQelStringList *TQelInterpreterCustomModule::GetTextStringList(int)
{
    return nullptr;
}
TQelKatList *TQelInterpreterCustomModule::GetKatStringList(int)
{
    return nullptr;
}
QObject *TQelInterpreterCustomModule::GetFrmComponent(const QString &)
{
    return nullptr;
}

// --- Word and function tables ------------------------------------------------------------

void TQelInterpreterCustomModule::AddWord(const QString &AWord, TQelWordKind AKind,
                                          const QString &ASynopsis,
                                          std::function<void(int AIndex)> AHandler)
{
    // Exact words are kept as written and match only in that spelling; the others are keyed in
    // lower case and found without regard to case.
    QHash<QString, const TQelWordEntry *> &table = AKind == wkExact ? FWords : FIndexedWords;
    const QString key = AKind == wkExact ? AWord : QelLower(AWord);
    // A repeated row leaves no trace: it takes no order number and no place in FWordEntries. The
    // same text may still stand once in each table, and then FindWord decides by Order.
    if (table.contains(key))
        return; // the first row of a word wins, as in a table tested top to bottom
    // The table keeps the address of this row, so the store must not move its elements when it
    // grows.
    TQelWordEntry &entry = FWordStore.emplace_back();
    // One counter serves both tables, which makes an exact and a numbered row comparable by age.
    entry.Order = FNextOrder++;
    entry.Handler = std::move(AHandler);
    if (AKind == wkNumbered) {
        entry.Prefix = AWord;
        const int length = int(key.size());
        // Each length is stored once and in ascending order. Two prefixes of 4 letters and one of
        // 6 give the list 4, 6, so FindWord makes at most two look-ups for them.
        if (std::find(FPrefixLengths.begin(), FPrefixLengths.end(), length) ==
            FPrefixLengths.end()) {
            FPrefixLengths.push_back(length);
            std::sort(FPrefixLengths.begin(), FPrefixLengths.end());
        }
    }
    table.insert(key, &entry);
    FWordEntries.append(TQelTableEntry{AWord, ASynopsis, AKind == wkNumbered, qffNone});
    // The root is told after the row is in the table, so the next look-up finds it.
    TablesChanged();
}

void TQelInterpreterCustomModule::AddFunction(
    const QString &AName, int AFlags, const QString &ASynopsis,
    std::function<QString(const QString &, const QStringList &)> AHandler)
{
    // Names are stored in upper case, the form in which TQelInterpreter::FunctionTarget asks for
    // them.
    const QString name = QelUpper(AName);
    if (FFunctions.contains(name))
        return;
    FFunctions.insert(name,
                      &FFunctionStore.emplace_back(TQelFunctionEntry{std::move(AHandler), AFlags}));
    FFunctionEntries.append(TQelTableEntry{name, ASynopsis, false, AFlags});
    TablesChanged();
}

void TQelInterpreterCustomModule::TablesChanged()
{
    // Rows added before registration, such as in a constructor, have no root to tell;
    // RegisterModule of the root empties the dispatch tables when the module joins.
    if (FInter)
        FInter->ForgetDispatchTables();
}

const TQelInterpreterCustomModule::TQelWordEntry *
TQelInterpreterCustomModule::FindWord(const QString &AWord, int &AIndex) const
{
    // An exact hit is only a first candidate, since a numbered row that was added earlier still
    // beats it below. AIndex is not written for an exact word, so the caller must preset it.
    const TQelWordEntry *best = FWords.value(AWord, nullptr);
    // The front is the shortest prefix, so a shorter word cannot be a numbered one and is spared
    // the lower-casing.
    if (FPrefixLengths.empty() || AWord.size() < FPrefixLengths.front())
        return best;
    // Indexed words: one look-up per distinct prefix length, in the word
    // lower-cased once.
    const QString lower = QelLower(AWord);
    for (const int length : FPrefixLengths) {
        // The lengths ascend, so once one exceeds the word the remaining ones do too.
        if (length > lower.size())
            break;
        const TQelWordEntry *numbered = FIndexedWords.value(lower.left(length), nullptr);
        // The older row wins: an exact word of order 2 keeps its place against a numbered one of
        // order 5 but gives way to one of order 1. The same test settles two numbered rows whose
        // prefixes both fit.
        if (!numbered || (best && best->Order < numbered->Order))
            continue;
        int index = 0;
        // A matching prefix is not enough: CommandWithIndex must accept the whole word too. The
        // index goes into a local first, so a rejected candidate does not spoil the AIndex of an
        // earlier match.
        if (CommandWithIndex(AWord, numbered->Prefix, index)) {
            best = numbered;
            AIndex = index;
        }
    }
    return best;
}

const TQelInterpreterCustomModule::TQelFunctionEntry *
TQelInterpreterCustomModule::FindFunction(const QString &AName) const
{
    // The comparison is exact, so a name that is not in upper case finds nothing.
    return FFunctions.value(AName, nullptr);
}

// --- Readers ------------------------------------------------------------------------------

TQelCustomInterpreter &TQelInterpreterCustomModule::ExecReader() const
{
    // The executing interpreter comes first because it may be another one than the root, with its
    // own current line.
    if (FExecInter)
        return *FExecInter;
    if (FInter)
        return *FInter;
    // Reached when a reader is called before the module is registered and outside of any line.
    throw EQelError(QStringLiteral("module reads a line outside of a running command"));
}

// Every reader forwards to the reader of the same kind of the executing
// interpreter (or of the root, outside a line); only the replaced string
// forms differ: they replace the default too.

bool TQelInterpreterCustomModule::FindParam(const QString &AName, QString &AParam)
{
    return ExecReader().FindParam(AName, AParam);
}

bool TQelInterpreterCustomModule::FindParam(const QString &ALine, const QString &AName,
                                            QString &AParam)
{
    return ExecReader().FindParam(ALine, AName, AParam);
}

QString TQelInterpreterCustomModule::FindParamString(const QString &AName, const QString &ADefault)
{
    return ExecReader().FindParamString(AName, ADefault);
}

QString TQelInterpreterCustomModule::FindParamString(const QString &ALine, const QString &AName,
                                                     const QString &ADefault)
{
    return ExecReader().FindParamString(ALine, AName, ADefault);
}

QString TQelInterpreterCustomModule::FindParamStringLower(const QString &AName,
                                                          const QString &ADefault)
{
    return ExecReader().FindParamStringLower(AName, ADefault);
}

QString TQelInterpreterCustomModule::FindParamStringLower(const QString &ALine,
                                                          const QString &AName,
                                                          const QString &ADefault)
{
    return ExecReader().FindParamStringLower(ALine, AName, ADefault);
}

QString TQelInterpreterCustomModule::FindParamStringReplaced(const QString &AName,
                                                             const QString &ADefault)
{
    // The current line is that of the executing interpreter, or the root's own when no line of
    // this module runs.
    return FindParamStringReplaced(ExecReader().LineP(), AName, ADefault);
}

QString TQelInterpreterCustomModule::FindParamStringReplaced(const QString &ALine,
                                                             const QString &AName,
                                                             const QString &ADefault)
{
    // One reader serves both steps, so the value is replaced by the interpreter it was read from.
    TQelCustomInterpreter &reader = ExecReader();
    const QString value = reader.FindParamString(ALine, AName, ADefault);
    // The name of the parameter decides, not its value: a secret name takes the untraced
    // replacement, which keeps the value out of the trace.
    return QelIsSecretName(AName) ? reader.ReplaceFunctionsUntraced(value)
                                  : reader.ReplaceFunctions(value);
}

QString TQelInterpreterCustomModule::FindParamStringReplacedLower(const QString &AName,
                                                                  const QString &ADefault)
{
    // Lower case is applied after the replacement, so it covers what the functions return, and the
    // functions still see their arguments as written.
    return QelLower(FindParamStringReplaced(AName, ADefault));
}

QString TQelInterpreterCustomModule::FindParamStringReplacedLower(const QString &ALine,
                                                                  const QString &AName,
                                                                  const QString &ADefault)
{
    return QelLower(FindParamStringReplaced(ALine, AName, ADefault));
}

int TQelInterpreterCustomModule::FindParamInteger(const QString &AName, int ADefault)
{
    return ExecReader().FindParamInteger(AName, ADefault);
}

int TQelInterpreterCustomModule::FindParamInteger(const QString &ALine, const QString &AName,
                                                  int ADefault)
{
    return ExecReader().FindParamInteger(ALine, AName, ADefault);
}

int TQelInterpreterCustomModule::FindParamIntegerReplaced(const QString &AName, int ADefault)
{
    // The short form only supplies the current line; the reading itself stays in the form with
    // ALine.
    return FindParamIntegerReplaced(ExecReader().LineP(), AName, ADefault);
}

int TQelInterpreterCustomModule::FindParamIntegerReplaced(const QString &ALine,
                                                          const QString &AName, int ADefault)
{
    return ExecReader().FindParamIntegerReplaced(ALine, AName, ADefault);
}

bool TQelInterpreterCustomModule::FindParamBoolean(const QString &AName, bool ADefault)
{
    return ExecReader().FindParamBoolean(AName, ADefault);
}

bool TQelInterpreterCustomModule::FindParamBoolean(const QString &ALine, const QString &AName,
                                                   bool ADefault)
{
    return ExecReader().FindParamBoolean(ALine, AName, ADefault);
}

bool TQelInterpreterCustomModule::FindParamBooleanReplaced(const QString &AName, bool ADefault)
{
    return FindParamBooleanReplaced(ExecReader().LineP(), AName, ADefault);
}

bool TQelInterpreterCustomModule::FindParamBooleanReplaced(const QString &ALine,
                                                           const QString &AName, bool ADefault)
{
    return ExecReader().FindParamBooleanReplaced(ALine, AName, ADefault);
}

float TQelInterpreterCustomModule::FindParamSingle(const QString &AName, float ADefault)
{
    return ExecReader().FindParamSingle(AName, ADefault);
}

float TQelInterpreterCustomModule::FindParamSingleReplaced(const QString &AName, float ADefault)
{
    return FindParamSingleReplaced(ExecReader().LineP(), AName, ADefault);
}

float TQelInterpreterCustomModule::FindParamSingleReplaced(const QString &ALine,
                                                           const QString &AName, float ADefault)
{
    return ExecReader().FindParamSingleReplaced(ALine, AName, ADefault);
}

TColor TQelInterpreterCustomModule::FindParamColor(const QString &AName, TColor ADefault)
{
    return ExecReader().FindParamColor(AName, ADefault);
}

TQelPageCellType TQelInterpreterCustomModule::FindParamCelltype(const QString &AName)
{
    return ExecReader().FindParamCelltype(AName);
}

TQelPageCellType TQelInterpreterCustomModule::FindParamCelltype(const QString &ALine,
                                                                const QString &AName)
{
    return ExecReader().FindParamCelltype(ALine, AName);
}

TQelCharCase TQelInterpreterCustomModule::FindParamCharCase(const QString &ALine,
                                                            const QString &AName,
                                                            TQelCharCase ADefault)
{
    // An empty ALine stands for the current line, so a caller cannot use it to say that there are
    // no parameters.
    const QString LValue = ALine.isEmpty() ? FindParamStringLower(AName, QString())
                                           : FindParamStringLower(ALine, AName, QString());
    if (LValue.isEmpty())
        return ADefault;
    // Only the first letter counts, already in lower case: "Upper" and "u" both give ccUpperCase,
    // while "x" gives ADefault just as a missing value does.
    switch (LValue.at(0).unicode()) {
    case u'l':
        return ccLowerCase;
    case u'n':
        return ccNormal;
    case u'u':
        return ccUpperCase;
    default:
        return ADefault;
    }
}

void TQelInterpreterCustomModule::SqlAndParams(const QString &AQelConName, const QString &AName,
                                               const QString &ASql)
{
    // The service is fetched on each call, and a program without one gets an error that names the
    // query.
    IQelQueryService *LData = QelQueryServiceSlot.Get();
    if (!LData)
        throw EQelError(QStringLiteral("no data module for the query ") + AName);
    // The query must be prepared first, because its answer tells which parameter names need
    // values.
    const QStringList LParams = LData->QueryPrepare(AQelConName, AName, ASql);
    // Values are set by position: for the names "id" and "name", the line's id goes to index 0 and
    // its name to index 1. A parameter missing from the line is set to an empty string and raises
    // no error here. If a replacement raises midway, the values before it are already set.
    for (qsizetype I = 0; I < LParams.size(); ++I)
        LData->QuerySetValue(AQelConName, AName, int(I),
                             FindParamStringReplaced(LParams.at(I), QString()));
}
