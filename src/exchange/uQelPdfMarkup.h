// This file contains the inline markup of the "pdf" module's paragraphs:
// tags in square brackets that set weight, slant, alignment, size, spacing
// and colour of the text after them.
//
//     "Total [b]12,50[/b] [cl=red]due[]"   "Total ", bold "12,50", " ",
//                                           red "due"
//     "[[b]"                               the text "[b]"
//     "[a=c]Title"                         "Title" keeps the alignment it
//                                           began with; the next paragraphs
//                                           of the command are centred
//
// Tags are compared in lower case.  Weight and slant start again at every
// paragraph ("[]" first); size, colour and alignment carry over in the
// state the caller keeps.  A tag the command lacks is removed and changes
// nothing; a "[" without "]" is shown with the rest of the text.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

enum TQelPdfParagraphAlign { paLeft, paRight, paCenter, paJustify };

// One stretch of text in one style.
struct TQelPdfRun {
    QString Text;
    int Weight = 400; // 100 to 1000
    bool Italic = false;
    float Size = 10; // points
    QColor Color = Qt::black;
};

// What carries from one paragraph to the next.
struct TQelPdfMarkupState {
    float Size = 10;
    QColor Color = Qt::black;
    TQelPdfParagraphAlign Align = paLeft;
};

// The tags of a command beside weight, slant, alignment and colour.
enum TQelPdfMarkupTag : unsigned { mtSize = 1, mtSpacing = 2 };

struct TQelPdfMarkupResult {
    std::vector<TQelPdfRun> Runs; // in text order; one empty run for no text
    TQelPdfParagraphAlign Align;  // the alignment the paragraph began with
    bool HasSpacing = false;      // a "[d=" number "]" stood in it
    float Spacing = 0;            // points, the last such number
};

// Parses one paragraph; AState takes the carry-over for the next one.
// ATags: the TQelPdfMarkupTag values the command supports.
TQelPdfMarkupResult QelPdfParseMarkup(const QString &AText, TQelPdfMarkupState &AState,
                                      unsigned ATags);

// "l", "c", "r", "j" as an alignment; anything else is AOther.
TQelPdfParagraphAlign QelPdfAlignFromKey(const QString &AKey, TQelPdfParagraphAlign AOther);
