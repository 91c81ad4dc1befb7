// This file contains the markup parser of the "pdf" module's paragraphs
// (see uQelPdfMarkup.h).
#include "uQelPdfMarkup.h"

#include "uQelColors.h"
#include "uQelNumberRules.h"
#include "uQelTextRules.h"

#include <array>

namespace {

// Turns one paragraph of tagged text into runs of uniform style. QelPdfParseMarkup scans the text
// and hands each plain stretch to TParser::Add and each bracketed tag to TParser::Apply. Apply
// changes the style that later stretches get. Size, colour and alignment are also written to the
// caller's state and so reach the next paragraph, while weight and slant start from the defaults
// of TQelPdfRun on each call.
struct TWeightName {
    const char16_t *Name;
    int Weight;
};

// The names must be in lower case, because the parser lowers a tag before Apply compares it with
// them.
constexpr std::array<TWeightName, 10> KWeights{{{u"thin", 100},
                                                {u"extralight", 200},
                                                {u"light", 300},
                                                {u"normal", 400},
                                                {u"medium", 500},
                                                {u"semibold", 600},
                                                {u"bold", 700},
                                                {u"extrabold", 800},
                                                {u"black", 900},
                                                {u"extrablack", 1000}}};

// The style the next text gets and what the paragraph learns from its tags.
struct TParser {
    TQelPdfRun Style;
    // Refers to the caller's object, so a tag takes effect there as soon as it is parsed.
    TQelPdfMarkupState &State;
    TQelPdfMarkupResult &Result;
    unsigned Tags;

    // Text in the style of the last run is appended to that run: "a[x]b" gives the single run
    // "ab", since the unknown tag changes no style. Empty text is dropped, so tags standing side
    // by side leave no empty runs.
    void Add(const QString &AText)
    {
        if (AText.isEmpty())
            return;
        if (!Result.Runs.empty()) {
            TQelPdfRun &last = Result.Runs.back();
            if (last.Weight == Style.Weight && last.Italic == Style.Italic &&
                last.Size == Style.Size && last.Color == Style.Color) {
                last.Text += AText;
                return;
            }
        }
        TQelPdfRun run = Style;
        run.Text = AText;
        Result.Runs.push_back(run);
    }

    void Apply(const QString &ATag)
    {
        if (ATag == u"[b]") {
            Style.Weight = 700;
        } else if (ATag == u"[/b]") {
            Style.Weight = 400;
        } else if (ATag == u"[i]" || ATag == u"[i=italic]" || ATag == u"[i=oblique]") {
            Style.Italic = true;
        } else if (ATag == u"[/i]" || ATag == u"[i=upright]") {
            Style.Italic = false;
        } else if (ATag == u"[]") {
            Style.Weight = 400;
            Style.Italic = false;
        } else if (ATag.startsWith(u"[b=")) {
            const QString name = Value(ATag, 3);
            // A name that is not in the table leaves the weight as it was.
            for (const TWeightName &weight : KWeights)
                if (name == QStringView(weight.Name))
                    Style.Weight = weight.Weight;
        } else if (ATag.startsWith(u"[a=")) {
            State.Align = QelPdfAlignFromKey(Value(ATag, 3), State.Align);
        } else if (ATag.startsWith(u"[cl=")) {
            Style.Color = QColor::fromRgba(BgrToAlphaColor(StrToColor(Value(ATag, 4))));
            State.Color = Style.Color;
        } else if (ATag.startsWith(u"[s=") && (Tags & mtSize)) {
            const double size = StrToFloatDef(Value(ATag, 3), 10);
            // A size outside 0 to 1000, or NaN, becomes 10: "[s=1500]" sets 10.
            Style.Size = size >= 0 && size <= 1000 ? float(size) : 10;
            State.Size = Style.Size;
        } else if (ATag.startsWith(u"[d=") && (Tags & mtSpacing)) {
            const std::optional<double> spacing = TryStrToFloat(Value(ATag, 3));
            // Unlike a bad size, a bad spacing is ignored, so an earlier valid one stays.
            if (spacing && *spacing >= -1000 && *spacing <= 1000) {
                Result.HasSpacing = true;
                Result.Spacing = float(*spacing);
            }
        }
    }

    // Cuts the value out between AFrom and the closing bracket, which must be the last character:
    // "[cl=red]" has 8 characters, so from 4 it takes 8 - 4 - 1 = 3, "red".
    static QString Value(const QString &ATag, qsizetype AFrom)
    {
        return ATag.mid(AFrom, ATag.size() - AFrom - 1);
    }
};

} // namespace

TQelPdfParagraphAlign QelPdfAlignFromKey(const QString &AKey, TQelPdfParagraphAlign AOther)
{
    if (AKey == u"l")
        return paLeft;
    if (AKey == u"c")
        return paCenter;
    if (AKey == u"r")
        return paRight;
    if (AKey == u"j")
        return paJustify;
    return AOther;
}

TQelPdfMarkupResult QelPdfParseMarkup(const QString &AText, TQelPdfMarkupState &AState,
                                      unsigned ATags)
{
    TQelPdfMarkupResult result;
    // Copied before the scan, so an "[a=" tag in this paragraph affects the next one.
    result.Align = AState.Align;
    TParser parser{TQelPdfRun(), AState, result, ATags};
    parser.Style.Size = AState.Size;
    parser.Style.Color = AState.Color;
    QString text;
    qsizetype i = 0;
    while (i < AText.size()) {
        const QChar c = AText.at(i);
        if (c != u'[') {
            text += c;
            ++i;
            continue;
        }
        if (i + 1 < AText.size() && AText.at(i + 1) == u'[') {
            text += u'[';
            i += 2;
            continue;
        }
        // The first "]" ends the tag, whatever stands before it: "[a[b]" is one unknown tag and
        // vanishes as a whole.
        const qsizetype close = AText.indexOf(u']', i);
        if (close < 0) {
            // The rest is taken over unchanged, so a "[[" in it stays doubled.
            text += AText.mid(i);
            break;
        }
        // The text before the tag must be stored first, or it would get the style the tag sets.
        parser.Add(text);
        text.clear();
        parser.Apply(QelLower(AText.mid(i, close - i + 1)));
        i = close + 1;
    }
    parser.Add(text);
    if (result.Runs.empty()) { // an empty paragraph is one line of its size
        // The style after the last tag counts: "[s=20]" alone gives an empty run of size 20 if the
        // command supports mtSize.
        result.Runs.push_back(parser.Style);
    }
    return result;
}
