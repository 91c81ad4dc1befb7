// This file contains the QSL highlighting of the code memo: a line is split
// as the interpreter splits it and each part gets a kind.
//
//   "~~"…  block end      "----"…  break       "--"…  comment
//   "#sql_open n=q  c=\"$VAL(0)\""
//    ^^^^^^^^^ word (known / unknown)  ^ parameter name  ^^^^ quoted value
//                                                       ^^^^ function (known / unknown)
//
// Leading and trailing characters up to " " are not part of the line (the
// interpreter trims them).  The command word ends at the first blank; it is
// lower-cased when parameters follow, then looked up as the interpreter
// does: core words, then the modules' exact and numbered rows.  Functions
// are "$NAME(" with the name upper-cased.  Nothing is run.
#pragma once

#include <QHash>
#include <QString>
#include <QObject>
#include <QTextCharFormat>
#include <vector>

class QTextBlock;
class QTextDocument;

enum class TQelQslKind {
    Comment,
    Break,    // "----": the command stops here
    BlockEnd, // "~~"
    Word,     // a known command word (also "~")
    UnknownWord,
    Param,  // a parameter name with its "="
    Quoted, // a quoted value with its quotes
    Function,
    UnknownFunction,
};

struct TQelQslSpan {
    int Start = 0; // in the line as written
    int Length = 0;
    TQelQslKind Kind = TQelQslKind::Word;
    bool operator==(const TQelQslSpan &) const = default;
};

// The words and functions of the modules' tables with their synopses.
class TQelQslWords {
public:
    // The tables of every registered module, the core words and functions,
    // read once from a root interpreter made for it.
    static const TQelQslWords &Instance();
    TQelQslWords() = default;

    void AddWord(const QString &AWord, bool ANumbered, const QString &ASynopsis);
    void AddFunction(const QString &AName, const QString &ASynopsis);

    // A command word as the line gives it (lower-cased when parameters
    // follow): true when a table takes it, with the synopsis of its row.
    bool FindWord(const QString &AWord, QString *ASynopsis = nullptr) const;
    // A function name with "$", any case.
    bool FindFunction(const QString &AName, QString *ASynopsis = nullptr) const;
    // The same for a name already upper-cased.
    bool FindUpperFunction(const QString &AName) const;

private:
    QHash<QString, QString> FExact;    // word -> synopsis
    QHash<QString, QString> FNumbered; // lower-cased prefix -> synopsis
    QHash<QString, QString> FFunctions; // upper-cased name -> synopsis
};

// The spans of one line, left to right (function spans follow the quoted
// value that holds them).
std::vector<TQelQslSpan> QelQslLineSpans(const QString &ALine, const TQelQslWords &AWords);
// The same into ASpans (emptied first), which keeps its memory.
void QelQslLineSpans(const QString &ALine, const TQelQslWords &AWords,
                     std::vector<TQelQslSpan> &ASpans);

// The synopsis of the word or function at APos of the line; empty when none.
QString QelQslSynopsisAt(const QString &ALine, int APos, const TQelQslWords &AWords);

// Keeps the formats of a document's lines: every changed line is
// highlighted again when the text changes, and nothing else.  The formats
// go straight into the lines' layouts (as a syntax highlighter's would),
// without the character-by-character format list, so that a large text is
// highlighted in one quick pass.
class TQelQslHighlighter : public QObject {
public:
    explicit TQelQslHighlighter(QTextDocument *ADocument,
                                const TQelQslWords &AWords = TQelQslWords::Instance());

    // Highlights every line anew.
    void Rehighlight();
    // The number of lines highlighted so far (a typed key highlights one).
    int HighlightedLines() const { return FHighlighted; }

private:
    void ContentsChange(int AFrom, int ARemoved, int AAdded);
    void HighlightBlock(const QTextBlock &ABlock);

    QTextDocument *FDocument; // not owned
    const TQelQslWords &FWords;
    QTextCharFormat FFormats[9];
    std::vector<TQelQslSpan> FSpans; // of the line being highlighted
    bool FInChange = false;
    int FHighlighted = 0;
};
