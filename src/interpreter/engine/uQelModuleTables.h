// This file contains the one form of a module's tables: every module declares
// one static const table of its command words and one of its $-functions,
// and hands both to the base class in its constructor:
//
//     const TQelWordRow<TQelTranslationModule> KWords[] = {
//         {"#set_language", wkExact, "#set_language z=LANGUAGE", &SetLanguage},
//     };
//     const TQelFunctionRow<TQelTranslationModule> KFunctions[] = {
//         {"$T", qffNone, "$T(WORD)", &Translate},
//     };
//     RegisterTables(KWords, KFunctions);
//
// A word row is compared exactly with the command word of the line (lower
// case when parameters follow, as written when not); a numbered row takes
// every command word that begins with the word (without regard to case)
// followed by nothing or an index above 0 ("#text" and "#text2" run the
// handler with 1 and 2).  Rows are tested in table order: when a word
// matches two rows, the earlier row wins.  Exact words run with the index 0.
//
// The synopsis is one line, the word and its parameters as a developer types
// them ("#text_set nr=N idx=I v=TEXT"); the code editor's help lists show it.
#pragma once

#include <QString>
#include <QStringList>

// How a word row matches the command word.
enum TQelWordKind {
    wkExact,    // the word itself
    wkNumbered, // the word, optionally followed by an index above 0
};

// Flags of a function row.
enum TQelFunctionFlag {
    qffNone = 0,
    // The function runs QSL code, writes files, databases or the clipboard,
    // or sends requests: it is not run on texts from data (the restricted
    // mode of ReplaceFunctions).
    qffUnsafe = 1,
};

template <class TModule>
struct TQelWordRow {
    const char *Word; // lower case
    TQelWordKind Kind;
    const char *Synopsis; // one line
    // Runs the line of the module's executing interpreter; AIndex is the
    // index of a numbered word (1 without one) and 0 for an exact word.
    void (*Handler)(TModule &AModule, int AIndex);
};

template <class TModule>
struct TQelFunctionRow {
    const char *Name;     // upper case, with the leading "$"
    int Flags;            // TQelFunctionFlag values
    const char *Synopsis; // one line
    // ACommand is the upper-case name with its "$"; AParams the parameters
    // as written between the commas (inner functions already replaced,
    // blanks kept).  Answers the result text.
    QString (*Handler)(TModule &AModule, const QString &ACommand, const QStringList &AParams);
};

// A word or function as the help lists show it.
struct TQelTableEntry {
    QString Name; // the word or the function name
    QString Synopsis;
    bool Numbered = false;
    int Flags = qffNone;
};
