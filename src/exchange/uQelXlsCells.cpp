// This file contains the typed-cell rules (see uQelXlsCells.h).
#include "uQelXlsCells.h"

#include "uQelValues.h"

#include <QHash>

// Turns page texts, formulas and style words into the values an XLS workbook stores. XlsCellValue
// or XlsCellFormula first builds a typed cell with a kind, a content and a number format;
// XlsMakeCell then places its text and style in the workbook and returns the cell that refers to
// them. The remaining functions translate alignments and words for borders and fonts, and answer
// unknown input with a default instead of an error. Nothing is shared between calls except the
// constant border table.
TQelXlsTypedCell XlsCellValue(const QString &AText, TQelPageCellType AType)
{
    TQelXlsTypedCell cell;
    switch (AType) {
    case ctCurr:
    case ctCurrInt:
    case ctCurr4:
        cell.Kind = xkNumber;
        // Text that is no number becomes 0, not a text cell; ctInt below does the same.
        cell.Value = StrToCurrDef(AText, TQelCurrency{}).ToDouble();
        cell.Format = AType == ctCurr4 ? xnCurr4 : xnCurr;
        return cell;
    case ctInt:
        cell.Kind = xkNumber;
        cell.Value = StrToIntDef(AText, 0);
        cell.Format = xnInt;
        return cell;
    case ctDate:
    case ctDateMin:
    case ctDateSek: {
        cell.Format = AType == ctDate ? xnDate : AType == ctDateMin ? xnDateMin : xnDateSek;
        // If the text is no date, the cell keeps its initial kind and value but still carries the
        // date format.
        const std::optional<TDateTime> value = TryStrToDateTime(AText);
        if (value) {
            cell.Kind = AType == ctDate ? xkDate : xkDateTime;
            cell.Value = *value;
        }
        return cell;
    }
    default:
        cell.Kind = xkText;
        cell.Text = AText;
        return cell;
    }
}

TQelXlsTypedCell XlsCellFormula(const QString &AFormula, TQelPageCellType AType, bool AAppended)
{
    TQelXlsTypedCell cell;
    cell.Kind = xkFormula;
    cell.Text = AFormula;
    // Only an appended formula takes a format from the column type; types other than ctCurr4 and
    // ctInt get xnCurr.
    if (AAppended)
        cell.Format = AType == ctCurr4 ? xnCurr4 : AType == ctInt ? xnInt : xnCurr;
    return cell;
}

TQelXlsCell XlsMakeCell(TQelXlsWorkbook &AWorkbook, const TQelXlsTypedCell &ACell,
                        TQelXlsStyle AStyle)
{
    TQelXlsCell cell;
    cell.Kind = ACell.Kind;
    // For texts and formulas the value is the number InternText returns, not the content itself.
    cell.Value = ACell.Kind == xkText || ACell.Kind == xkFormula
                     ? double(AWorkbook.InternText(ACell.Text))
                     : ACell.Value;
    // Replaces any number format the caller had set; AStyle is a copy, so the caller's style stays
    // unchanged.
    AStyle.NumberFormat = ACell.Format;
    cell.Style = AWorkbook.InternStyle(AStyle);
    return cell;
}

TQelXlsBorder XlsBorderFromWord(const QString &AWord)
{
    static const QHash<QString, TQelXlsBorder> words = {
        {QStringLiteral("none"), xbNone},
        {QStringLiteral("thin"), xbThin},
        {QStringLiteral("medium"), xbMedium},
        {QStringLiteral("dashed"), xbDashed},
        {QStringLiteral("dotted"), xbDotted},
        {QStringLiteral("thick"), xbThick},
        {QStringLiteral("double"), xbDouble},
        {QStringLiteral("hair"), xbHair},
        {QStringLiteral("mediumdashed"), xbMediumDashed},
        {QStringLiteral("mediumdotted"), xbDashDot},
        {QStringLiteral("dashdotted"), xbDashDot},
        {QStringLiteral("mediumdashdotted"), xbMediumDashDot},
        {QStringLiteral("dashdotdotted"), xbDashDotDot},
        {QStringLiteral("mediumdashdotdotted"), xbMediumDashDotDot},
        {QStringLiteral("slanteddashdotted"), xbSlantDashDot},
    };
    // The lookup is case-sensitive, so "Thick" is unknown and gives xbThin.
    return words.value(AWord, xbThin);
}

TQelXlsHAlign XlsHAlign(TQelAlignment AAlignment)
{
    switch (AAlignment) {
    case taExplicitLeft:
        return xhLeft;
    case taRightJustify:
        return xhRight;
    case taCenter:
        return xhCenter;
    case taDecimal2:
    case taDecimal4:
        return xhJustify;
    case taLeftJustify:
        break;
    }
    return xhGeneral;
}

TQelXlsVAlign XlsVAlign(const QString &AWord)
{
    // Only the first letter counts, in either case; an empty word gives a null character and ends
    // at xvTop.
    const QChar first = AWord.isEmpty() ? QChar() : AWord.at(0).toLower();
    if (first == u'b')
        return xvBottom;
    if (first == u'c')
        return xvCenter;
    return xvTop;
}

quint8 XlsFontStyle(const QString &AWord)
{
    // Each lower-case letter adds its flag wherever it stands: "bu" gives bold and underline, "BU"
    // gives 0.
    quint8 style = 0;
    if (AWord.contains(u'b'))
        style |= xfBold;
    if (AWord.contains(u'i'))
        style |= xfItalic;
    if (AWord.contains(u'u'))
        style |= xfUnderline;
    if (AWord.contains(u's'))
        style |= xfStrikeOut;
    return style;
}
