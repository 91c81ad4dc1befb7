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

#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>
#include <unordered_map>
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
    bool FindWord(QStringView AWord, QString *ASynopsis = nullptr) const;
    // A function name with "$", any case.
    bool FindFunction(QStringView AName, QString *ASynopsis = nullptr) const;
    // The same for a name already upper-cased.
    bool FindUpperFunction(QStringView AName) const;

private:
    // Looked up by a view of the line, without a copy of the word; a short
    // word is hashed quicker by FNV-1a than by the general string hash.
    struct TViewHash {
        using is_transparent = void;
        size_t operator()(QStringView AText) const noexcept
        {
            size_t hash = 14695981039346656037ull;
            for (const QChar c : AText)
                hash = (hash ^ c.unicode()) * 1099511628211ull;
            return hash;
        }
    };
    struct TViewEqual {
        using is_transparent = void;
        bool operator()(QStringView ALeft, QStringView ARight) const noexcept
        {
            return ALeft == ARight;
        }
    };
    using TTable = std::unordered_map<QString, QString, TViewHash, TViewEqual>;

    bool FindNumbered(QStringView AWord, QStringView APrefix, QString *ASynopsis) const;

    TTable FExact;     // word -> synopsis
    TTable FNumbered;  // lower-cased prefix -> synopsis
    TTable FFunctions; // upper-cased name -> synopsis
};

// The spans of one line, left to right (function spans follow the quoted
// value that holds them).
std::vector<TQelQslSpan> QelQslLineSpans(QStringView ALine, const TQelQslWords &AWords);
// The same into ASpans (emptied first), which keeps its memory.
void QelQslLineSpans(QStringView ALine, const TQelQslWords &AWords,
                     std::vector<TQelQslSpan> &ASpans);

// The synopsis of the word or function at APos of the line; empty when none.
QString QelQslSynopsisAt(const QString &ALine, int APos, const TQelQslWords &AWords);

// The number of lines a text document makes of a plain text: it breaks
// lines at CR LF, CR, LF, U+2029 and the frame marks U+FDD0 and U+FDD1.
int QelPlainTextLineCount(QStringView AText);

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
    // The plain text the next change puts into the whole document (as
    // setPlainText is given it): the lines of such a change are read from
    // it instead of copied out of the document one by one.  The text must
    // stay valid until ExpectText({}) withdraws it.
    void ExpectText(QStringView AText) { FExpected = AText; }

private:
    void ContentsChange(int AFrom, int ARemoved, int AAdded);
    void HighlightBlock(const QTextBlock &ABlock, QStringView AText);
    QStringView ExpectedLine(const QTextBlock &ABlock, bool ALastLine, qsizetype &APos) const;
    void AdoptStoredFormats(const QTextLayout &ALayout);

    QTextDocument *FDocument; // not owned
    const TQelQslWords &FWords;
    // After a line took them, the document's own shared copies: the layout
    // then finds each format in the document's format table at once.
    QTextCharFormat FFormats[9];
    unsigned FAdopted = 0;                   // kinds whose format is the document's copy
    std::vector<TQelQslSpan> FSpans;         // of the line being highlighted
    QList<QTextLayout::FormatRange> FRanges; // of the line being highlighted
    QStringView FExpected;                   // see ExpectText
    bool FInChange = false;
    int FHighlighted = 0;
};
