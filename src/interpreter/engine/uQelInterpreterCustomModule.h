// This file contains TQelInterpreterCustomModule, the base class and contract
// of every interpreter module ("db", "frm", "json", "pdf", "qm", "trans",
// "var", "web", "xls", "xml").
//
// A module supplies command words and $-functions.  It declares them in one
// static const table of words and one of functions (uQelModuleTables.h) and
// hands them to RegisterWords / RegisterFunctions in its constructor; the
// base class keeps them hashed, so a line costs a constant number of hash
// look-ups however many words a module has.  When a word matches two rows,
// the earlier row wins, so a table keeps the order in which it is tested.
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
    using TQelWordHandler = std::function<void()>;
    using TQelIndexedWordHandler = std::function<void(int AIndex)>;
    using TQelFunctionHandler = std::function<QString(const QStringList &AParams)>;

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
    // way out.
    virtual bool InterpretLine(TQelCustomInterpreter *AExecInter);
    // ACommand is the upper-cased name with its "$"; AParams are replaced.
    virtual bool ReplaceFunction(const QString &ACommand, const QStringList &AParams,
                                 QString &AResult);
    virtual bool GetSqlAndClear(int AIndex, QString &ASql);
    virtual TQelStringList *GetTextStringList(int AIndex); // not owned
    virtual TQelKatList *GetKatStringList(int AIndex);     // not owned
    virtual QObject *GetFrmComponent(const QString &AType); // not owned

    // --- Beyond the contract. ----------------------------------------------
    int Scale() const { return FScale; }
    TQelInterpreter *Inter() const { return FInter; }               // not owned
    TQelCustomInterpreter *ExecInter() const { return FExecInter; } // not owned
    // True when AName (upper case, with "$") is a function of this module
    // that must not run on texts from data.
    bool FunctionIsUnsafe(const QString &AName) const;
    // True when this module takes the command word (without running it).
    bool TakesWord(const QString &AWord) const;
    // The module's words and functions in table order, with their synopses.
    const QList<TQelTableEntry> &WordEntries() const { return FWordEntries; }
    const QList<TQelTableEntry> &FunctionEntries() const { return FFunctionEntries; }

protected:
    // The module's tables (see the file comment); TModule is the module's
    // own class, which every handler receives.
    template <class TModule, std::size_t N> void RegisterWords(const TQelWordRow<TModule> (&ARows)[N])
    {
        for (const TQelWordRow<TModule> &row : ARows) {
            auto *handler = row.Handler;
            AddWord(QLatin1String(row.Word), row.Kind, QLatin1String(row.Synopsis),
                    [this, handler](int AIndex) { handler(static_cast<TModule &>(*this), AIndex); });
        }
    }
    template <class TModule, std::size_t N>
    void RegisterFunctions(const TQelFunctionRow<TModule> (&ARows)[N])
    {
        for (const TQelFunctionRow<TModule> &row : ARows) {
            auto *handler = row.Handler;
            if (!handler)
                continue; // a row whose function is not built yet
            AddFunction(QLatin1String(row.Name), row.Flags, QLatin1String(row.Synopsis),
                        [this, handler](const QString &ACommand, const QStringList &AParams) {
                            return handler(static_cast<TModule &>(*this), ACommand, AParams);
                        });
        }
    }
    // Words and functions without a table row.
    void RegisterWord(const QString &AWord, TQelWordHandler AHandler);
    void RegisterIndexedWord(const QString &APrefix, TQelIndexedWordHandler AHandler);
    void RegisterFunction(const QString &AName, TQelFunctionHandler AHandler,
                          int AFlags = qffNone);
    // Runs the handler of the word; false when the module has none.
    bool DispatchWord(const QString &AWord);

    // --- Parameter readers (see the interpreter's readers). -----------------
    // "executing": the LineP of FExecInter, read by FExecInter; "given": ALine,
    // read by FExecInter; "root fallback": read by FInter when FExecInter is
    // nil.  The executing and plain given forms need FExecInter.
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

    struct TQelWordEntry {
        int Order = 0; // registration order
        std::function<void(int AIndex)> Handler;
        QString Prefix; // numbered words: the word as registered
    };
    struct TQelFunctionEntry {
        std::function<QString(const QString &ACommand, const QStringList &AParams)> Handler;
        int Flags = qffNone;
    };
    void AddWord(const QString &AWord, TQelWordKind AKind, const QString &ASynopsis,
                 std::function<void(int AIndex)> AHandler);
    void AddFunction(const QString &AName, int AFlags, const QString &ASynopsis,
                     std::function<QString(const QString &, const QStringList &)> AHandler);
    const TQelWordEntry *FindWord(const QString &AWord, int &AIndex) const;

    QHash<QString, TQelWordEntry> FWords;           // exact words
    QHash<QString, TQelWordEntry> FIndexedWords;    // lower-cased prefixes
    std::vector<int> FPrefixLengths;                // distinct prefix lengths, ascending
    QHash<QString, TQelFunctionEntry> FFunctions;   // upper-cased names with "$"
    int FNextOrder = 0;
    QList<TQelTableEntry> FWordEntries;
    QList<TQelTableEntry> FFunctionEntries;
};

// Keeps FExecInter of a module for the life of one line and puts the earlier
// value back on every way out.
class TQelExecInterGuard {
public:
    TQelExecInterGuard(TQelCustomInterpreter *&AField, TQelCustomInterpreter *AValue)
        : FField(AField), FSaved(AField)
    {
        FField = AValue;
    }
    ~TQelExecInterGuard() { FField = FSaved; }
    TQelExecInterGuard(const TQelExecInterGuard &) = delete;
    TQelExecInterGuard &operator=(const TQelExecInterGuard &) = delete;

private:
    TQelCustomInterpreter *&FField;
    TQelCustomInterpreter *FSaved; // not owned
};
