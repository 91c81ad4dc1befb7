// This file contains TQelInterpreterCustomModule, the base class and contract
// of every interpreter module ("db", "frm", "json", "pdf", "qm", "trans",
// "var", "web", "xls", "xml").
//
// A module supplies command words and $-functions.  It declares them in one
// static const table of words and one of functions (uQelModuleTables.h) and
// hands them to RegisterWords / RegisterFunctions in its constructor; the
// base class keeps them hashed, and the root resolves each command word and
// function name once over all its modules (uQelInterpreter.h), so a line
// costs one hash look-up.  When a word matches two rows, the earlier row
// wins, so a table keeps the order in which it is tested.
//
// Handlers run inside InterpretLine, with FExecInter set to the interpreter
// whose line runs; they read their parameters through the protected readers
// below and raise errors through DoLog("E", ...) of the root.
#pragma once

#include "uQelColors.h"
#include "uQelInterpreterTypes.h"
#include "uQelModuleTables.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QObject;
class TQelCustomInterpreter;
class TQelInterpreter;
class TStringIniFile;
class TQelStringList;
class TQelKatList;

// Character case of an edit field, as FindParamCharCase reads it.
enum TQelCharCase { ccNormal, ccUpperCase, ccLowerCase };

class TQelInterpreterCustomModule {
public:
    TQelInterpreterCustomModule();
    virtual ~TQelInterpreterCustomModule();
    TQelInterpreterCustomModule(const TQelInterpreterCustomModule &) = delete;
    TQelInterpreterCustomModule &operator=(const TQelInterpreterCustomModule &) = delete;

    // --- The contract, in its fixed order; each default is neutral. -----------
    virtual void SetScale(int Value);
    virtual QString GetVariable(const QString &AName);
    virtual void SetVariable(const QString &AName, const QString &Value);
    virtual TQelRight GetRightOfDef(const QString &AName);
    // The code buffer as one text (line breaks as three blanks).
    virtual QString GetCode(bool AClear);
    virtual QString GetCmdText(int AIndex);
    virtual void ExportSegmentPdf(QObject *ASegment);
    virtual void ExportSegmentXls(QObject *ASegment);
    virtual void ExportPageXls(QObject *APage);
    virtual void ExportPagePdf(QObject *APage);
    virtual QObject *GetFormObject(TQelFrmObject AFormObject);
    // The form builder takes ownership of AObject (the base keeps nothing).
    virtual void AddGridObjectList(QObject *AObject);
    virtual TStringIniFile *GetIni(int AIndex); // not owned
    virtual TQelInterpreterModuleType GetModulType();
    // Called once right after the module joined AInter's list; an override
    // calls the base first.
    virtual void RegisterModule(TQelInterpreter *AInter);
    virtual void DoModuleEvent(TQelCustomInterpreter *AInter, TQelInterpreterEvent AEvent,
                               const QString &AText);
    // Runs the line of AExecInter when its command word is one of this
    // module's words and answers true; false leaves it to the next module.
    // FExecInter is AExecInter while the handler runs and is put back on every
    // way out.  Both answer from the module's tables only, as the root's
    // dispatch table does: a module adds words and functions as table rows,
    // never by overriding these two (hence final).
    virtual bool InterpretLine(TQelCustomInterpreter *AExecInter) final;
    // ACommand is the upper-cased name with its "$"; AParams are replaced.
    virtual bool ReplaceFunction(const QString &ACommand, const QStringList &AParams,
                                 QString &AResult) final;
    virtual bool GetSqlAndClear(int AIndex, QString &ASql);
    virtual TQelStringList *GetTextStringList(int AIndex);  // not owned
    virtual TQelKatList *GetKatStringList(int AIndex);      // not owned
    virtual QObject *GetFrmComponent(const QString &AType); // not owned

    // --- Beyond the contract. ----------------------------------------------
    int Scale() const { return FScale; }
    TQelInterpreter *Inter() const { return FInter; }               // not owned
    TQelCustomInterpreter *ExecInter() const { return FExecInter; } // not owned
    // The module's words and functions in table order, with their synopses.
    const QList<TQelTableEntry> &WordEntries() const { return FWordEntries; }
    const QList<TQelTableEntry> &FunctionEntries() const { return FFunctionEntries; }

    // --- The rows, as the root's dispatch tables hold them. -------------------
    struct TQelWordEntry {
        int Order = 0; // registration order
        std::function<void(int AIndex)> Handler;
        QString Prefix; // numbered words: the word as registered
    };
    struct TQelFunctionEntry {
        std::function<QString(const QString &ACommand, const QStringList &AParams)> Handler;
        int Flags = qffNone;
    };
    // The row that takes the command word (the earliest row when two do);
    // AIndex (OUT) the index of a numbered word.  nullptr when none does.
    const TQelWordEntry *FindWord(const QString &AWord, int &AIndex) const;
    // The row of the function AName (upper case, with "$"); nullptr.
    const TQelFunctionEntry *FindFunction(const QString &AName) const;
    // Runs the row on the line of AExecInter, with FExecInter set to it
    // while the handler runs and put back on every way out.
    void RunWord(TQelCustomInterpreter *AExecInter, const TQelWordEntry &AEntry, int AIndex);

protected:
    // The module's tables (see the file comment); TModule is the module's
    // own class, which every handler receives.
    template <class TModule, std::size_t N>
    void RegisterWords(const TQelWordRow<TModule> (&ARows)[N])
    {
        for (const TQelWordRow<TModule> &row : ARows) {
            auto *handler = row.Handler;
            AddWord(
                QLatin1String(row.Word), row.Kind, QLatin1String(row.Synopsis),
                [this, handler](int AIndex) { handler(static_cast<TModule &>(*this), AIndex); });
        }
    }
    template <class TModule, std::size_t N>
    void RegisterFunctions(const TQelFunctionRow<TModule> (&ARows)[N])
    {
        for (const TQelFunctionRow<TModule> &row : ARows) {
            auto *handler = row.Handler;
            AddFunction(QLatin1String(row.Name), row.Flags, QLatin1String(row.Synopsis),
                        [this, handler](const QString &ACommand, const QStringList &AParams) {
                            return handler(static_cast<TModule &>(*this), ACommand, AParams);
                        });
        }
    }
    // --- Parameter readers. ------------------------------------------------
    // Each forwards to the interpreter's reader of the same kind, so names,
    // quotes and conversions are the interpreter's.  Forms without ALine
    // read the LineP of FExecInter; forms with ALine read ALine.  Both are
    // read (and replaced) by FExecInter, or by the root FInter when no line
    // runs (from ReplaceFunction or an event).  The replaced string forms
    // replace ADefault too when the parameter is absent.
    bool FindParam(const QString &AName, QString &AParam);
    bool FindParam(const QString &ALine, const QString &AName, QString &AParam);
    QString FindParamString(const QString &AName, const QString &ADefault);
    QString FindParamString(const QString &ALine, const QString &AName, const QString &ADefault);
    QString FindParamStringLower(const QString &AName, const QString &ADefault);
    QString FindParamStringLower(const QString &ALine, const QString &AName,
                                 const QString &ADefault);
    QString FindParamStringReplaced(const QString &AName, const QString &ADefault);
    QString FindParamStringReplaced(const QString &ALine, const QString &AName,
                                    const QString &ADefault);
    QString FindParamStringReplacedLower(const QString &AName, const QString &ADefault);
    QString FindParamStringReplacedLower(const QString &ALine, const QString &AName,
                                         const QString &ADefault);
    int FindParamInteger(const QString &AName, int ADefault);
    int FindParamInteger(const QString &ALine, const QString &AName, int ADefault);
    int FindParamIntegerReplaced(const QString &AName, int ADefault);
    int FindParamIntegerReplaced(const QString &ALine, const QString &AName, int ADefault);
    bool FindParamBoolean(const QString &AName, bool ADefault);
    bool FindParamBoolean(const QString &ALine, const QString &AName, bool ADefault);
    bool FindParamBooleanReplaced(const QString &AName, bool ADefault);
    bool FindParamBooleanReplaced(const QString &ALine, const QString &AName, bool ADefault);
    float FindParamSingle(const QString &AName, float ADefault);
    float FindParamSingleReplaced(const QString &AName, float ADefault);
    float FindParamSingleReplaced(const QString &ALine, const QString &AName, float ADefault);
    TColor FindParamColor(const QString &AName, TColor ADefault);
    TQelPageCellType FindParamCelltype(const QString &AName);
    TQelPageCellType FindParamCelltype(const QString &ALine, const QString &AName);
    // ALine empty: the executing line.
    TQelCharCase FindParamCharCase(const QString &ALine, const QString &AName,
                                   TQelCharCase ADefault);

    // Prepares the named query AName on the connection AQelConName (empty:
    // "default") with ASql and binds each of its parameters, as text, to the
    // line parameter of the same name of the executing line (replaced; the
    // empty text when the line has none).  Nothing is executed.
    void SqlAndParams(const QString &AQelConName, const QString &AName, const QString &ASql);

    TQelInterpreter *FInter = nullptr;           // not owned: the root
    TQelCustomInterpreter *FExecInter = nullptr; // not owned: the running line's interpreter
    int FScale = 0;

private:
    // FExecInter, or the root when no line runs (the root fallback).
    TQelCustomInterpreter &ExecReader() const;

    void AddWord(const QString &AWord, TQelWordKind AKind, const QString &ASynopsis,
                 std::function<void(int AIndex)> AHandler);
    void AddFunction(const QString &AName, int AFlags, const QString &ASynopsis,
                     std::function<QString(const QString &, const QStringList &)> AHandler);
    // Tells the root that its dispatch tables must be built anew.
    void TablesChanged();

    // The rows live in the stores (their addresses never change); the hashes
    // point into them.
    std::deque<TQelWordEntry> FWordStore;
    std::deque<TQelFunctionEntry> FFunctionStore;
    QHash<QString, const TQelWordEntry *> FWords;         // exact words
    QHash<QString, const TQelWordEntry *> FIndexedWords;  // lower-cased prefixes
    std::vector<int> FPrefixLengths;                      // distinct prefix lengths, ascending
    QHash<QString, const TQelFunctionEntry *> FFunctions; // upper-cased names with "$"
    int FNextOrder = 0;
    QList<TQelTableEntry> FWordEntries;
    QList<TQelTableEntry> FFunctionEntries;
};
