// This file contains TQelVarModule, the "var" module: the script data of one
// root interpreter (named variables, numbered text, kat, command, ini, CSV and
// separated-line lists, rights definitions and the code buffer), access to
// the process-wide GlobalVariables, its command words and its $-functions.
//
// Nested levels share their root's modules, so everything here belongs to the
// root.  Lifetimes:
//
//     named variables, text, kat and command lists, rights definitions
//                               emptied by each Execute with clearing
//     ini lists, CSV data, separated-line data, code buffer
//                               kept until overwritten
//     global variables          the whole process ("#gvar_clearall")
//
// Command words are tested in a fixed order (first match wins).  A numbered
// word ("#text3") takes the list number as its suffix: nothing means 1, and a
// suffix that is no number above 0 leaves the word to the next row, so
// "#text_clear" is not taken by "#text".  The handlers live in the family
// units (uQelTextListCommands, uQelVarCommands, uQelIniCommands,
// uQelCsvCommands, uQelLoopCommands, uQelCheckString).
#pragma once

#include "uQelDelimitedText.h"
#include "uQelInterpreterCustomModule.h"
#include "uQelStringList.h"
#include "uQelVarLists.h"
#include "uStringIniFile.h"

class TQelVarModule : public TQelInterpreterCustomModule {
    // The families of ini, command and code words, CSV and separated lines,
    // loops, the document check and the list and settings functions.
    friend class TQelIniCommands;
    friend class TQelCsvCommands;
    friend class TQelLoopCommands;
    friend class TQelCheckString;
    friend class TQelListFunctions;
    friend class TQelSettingsFunctions;

public:
    TQelVarModule();
    ~TQelVarModule() override;

    // --- The contract. -----------------------------------------------------
    QString GetVariable(const QString &AName) override;
    void SetVariable(const QString &AName, const QString &Value) override;
    // Administrators (RightIsAdmin of the user-rights service) always write;
    // otherwise the first letter of the definition: "r" read, "w" write,
    // anything else (an absent definition too) no rights.
    TQelRight GetRightOfDef(const QString &AName) override;
    // The code buffer's lines, each followed by three blanks; empties the
    // buffer when AClear.
    QString GetCode(bool AClear) override;
    // The lines of command list AIndex, each followed by CR LF.
    QString GetCmdText(int AIndex) override;
    TStringIniFile *GetIni(int AIndex) override;            // not owned
    TQelStringList *GetTextStringList(int AIndex) override; // not owned
    TQelKatList *GetKatStringList(int AIndex) override;     // not owned

    // --- The other lists, numbered from 1 and created on demand. -----------
    TQelStringList &TextList(int AIndex) { return FTextList.Get(AIndex); }
    TQelKatList &KatList(int AIndex) { return FKatList.Get(AIndex); }
    TQelStringList &GetCsvList(int AIndex) { return FCsvList.Get(AIndex); }
    TQelDelimitedList &GetCsvHeaderList(int AIndex) { return FCsvHeaderList.Get(AIndex); }
    TQelDelimitedList &GetCsvLineList(int AIndex) { return FCsvZeileList.Get(AIndex); }
    TQelStringList &GetCmdList(int AIndex) { return FCmdList.Get(AIndex); }
    TQelStringList &GetSepLineList(int AIndex) { return FSepLineList.Get(AIndex); }
    TQelStringList &SepLineValues() { return FSepLineValue; }
    TQelStringList &CodeBuffer() { return FCode; }
    TQelStringList &NamedVariables() { return FNamedVars; }
    TQelStringList &RightDefs() { return FRightDefs; }
    // How many lists of a family exist (for tests of the lifetimes).
    int TextListCount() const { return FTextList.Count(); }
    int KatListCount() const { return FKatList.Count(); }
    int CmdListCount() const { return FCmdList.Count(); }
    void ClearKatLists() { FKatList.Clear(); }
    void ClearCmdLists() { FCmdList.Clear(); }

private:
    friend class TQelTextListCommands;
    friend class TQelVarCommands;

    TQelNumberedLists<TQelStringList> FTextList;         // text lists: plain lines
    TQelNumberedLists<TQelKatList> FKatList;             // categories with value lists
    TQelNumberedLists<TQelStringList> FCsvList;          // CSV texts, one entry per line
    TQelNumberedLists<TQelDelimitedList> FCsvHeaderList; // lower-cased CSV column names
    TQelNumberedLists<TQelDelimitedList> FCsvZeileList;  // fields of the current CSV line
    TQelNumberedLists<TStringIniFile> FIniList;          // ini data without a file
    TQelNumberedLists<TQelStringList> FSepLineList;      // parts of the last "#sepline" N
    TQelStringList FSepLineValue;                        // current separated-line values
    TQelStringList FCode;                                // the code buffer
    TQelStringList FNamedVars;                           // named variables, name=value
    TQelNumberedLists<TQelStringList> FCmdList;          // command lists: QSL lines
    TQelStringList FRightDefs;                           // definition name = right letter
};
