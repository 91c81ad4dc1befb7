// This file contains TQelInterpreterCustomModule, the base class and contract
// of every interpreter module ("db", "frm", "json", "pdf", "qm", "trans",
// "var", "web", "xls", "xml").
//
// A module supplies command words and $-functions.  It registers them in its
// constructor in tables that the base class keeps hashed:
//
//     RegisterWord("#text_clearall", [this] { CmdTextClearAll(); });
//     RegisterIndexedWord("#text", [this](int AIndex) { CmdText(AIndex); });
//     RegisterFunction("$GVAL", [this](const QStringList &AParams) { return ...; });
//
// An exact word is compared exactly with the command word of the line (lower
// case when parameters follow, as written when not).  An indexed word takes
// every command word that begins with the prefix (without regard to case)
// followed by nothing or an index above 0 (CommandWithIndex): "#text" and
// "#text2" go to the handler above with 1 and 2.  When a word matches both an
// exact and an indexed entry, the entry registered first wins, so a module's
// table keeps the order in which it is tested.  A line costs a constant
// number of hash look-ups however many words a module has.
//
// Handlers run inside InterpretLine, with FExecInter set to the interpreter
// whose line runs; they read their parameters through the protected readers
// below and raise errors through DoLog("E", ...) of the root.
#pragma once

#include "uQelColors.h"
#include "uQelInterpreterTypes.h"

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

    // Flags of a registered function.
    enum TQelFunctionFlag {
        qffNone = 0,
        // The function runs QSL code, writes files, databases or the
        // clipboard, or sends requests: it is not run on texts from data
        // (the restricted mode of ReplaceFunctions).
        qffUnsafe = 1,
    };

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

protected:
    // Tables of words and functions (see the file comment).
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
        TQelWordHandler Exact;
        TQelIndexedWordHandler Indexed;
        QString Prefix;
    };
    struct TQelFunctionEntry {
        TQelFunctionHandler Handler;
        int Flags = qffNone;
    };
    const TQelWordEntry *FindWord(const QString &AWord, int &AIndex) const;

    QHash<QString, TQelWordEntry> FWords;           // exact words
    QHash<QString, TQelWordEntry> FIndexedWords;    // lower-cased prefixes
    std::vector<int> FPrefixLengths;                // distinct prefix lengths, ascending
    QHash<QString, TQelFunctionEntry> FFunctions;   // upper-cased names with "$"
    int FNextOrder = 0;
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
