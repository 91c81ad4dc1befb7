// This file contains the "pdf" module (see uQelPdfModule.h).
#include "uQelPdfModule.h"

#include "uOsStuff.h"
#include "uQelAtomicFile.h"
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelExchangeServices.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelPdfDocument.h"
#include "uQelPdfParagraph.h"
#include "uQelTextRules.h"
#include "uQelTranslation.h"
#include "uQelValues.h"

#include <QFileInfo>
#include <QPainter>
#include <QRectF>
#include <cmath>

namespace {

// Runs the "#pdf_" commands and "$PDF_" functions against one open document. CmdPdfStart creates
// the document and its first page, the drawing commands put text, lines and shapes on it, and
// CmdPdfStop saves and releases it. Commands fetch their parameters through the Param helpers and
// multiply millimetres by FZoom to get page units. They share the height FY, the current column
// and the pen and font settings. When a line runs past the bottom margin, PdfNextLine calls
// PdfNewColumn, which calls PdfNewPage after the last column.
constexpr float KMaxMillimetres = 100000;

// An integer too long for any integer type: blanks, a sign and digits.
bool IsDecimalDigits(const QString &AText)
{
    const QString text = AText.trimmed();
    qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    // Nothing after the sign, or no text at all, is not a number.
    if (i == text.size())
        return false;
    // QChar::isDigit also accepts the digits of other scripts; the comparison with '9' keeps 0 to
    // 9.
    for (; i < text.size(); ++i)
        if (!text.at(i).isDigit() || text.at(i).unicode() > u'9')
            return false;
    return true;
}
// Upper limit of ParamPoints, which reads font sizes and pen widths.
constexpr float KMaxPoints = 1000;
constexpr float KMaxSkew = 1000;
const QString KSaveDialogFilter = QStringLiteral("PDF-Dateien *.pdf|*.pdf|Alle Dateien *.*|*.*");

// "text|pattern|text|pattern" as Qt's filter "text (pattern);;text (pattern)";
// a text without its pattern stays as it is.
QString qtFilter(const QString &AFilter)
{
    const QStringList parts = AFilter.split(u'|');
    QStringList filters;
    // Takes two parts at a time: "A|*.a|B|*.b" becomes "A (*.a);;B (*.b)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        filters << (i + 1 < parts.size()
                        ? parts.at(i) + QStringLiteral(" (") + parts.at(i + 1) + u')'
                        : parts.at(i));
    }
    return filters.join(QStringLiteral(";;"));
}

// The save dialog without Qt's overwrite question; empty when cancelled.
QString chooseSaveFile(const QString &AFilter)
{
    // Without a dialog service the result is the same as for a cancelled dialog.
    IQelFileDialogService *dialog = QelFileDialogServiceSlot.Get();
    QString name;
    if (!dialog || dialog->ChooseSaveFileUnasked(qtFilter(AFilter), QStringLiteral("pdf"), name) !=
                       IQelFileDialogService::fdChosen)
        return QString();
    return name;
}

} // namespace

TQelPdfModule::TQelPdfModule()
{
    // Each row ties a word to its usage line and to a static handler that receives the module. The
    // tables are static, so the rows stay valid after the constructor returns.
    static const TQelWordRow<TQelPdfModule> words[] = {
        {"#pdf_start", wkExact, "#pdf_start fn=FILE.pdf tfn=FILE pal=N", &CmdStart},
        {"#pdf_stop", wkExact, "#pdf_stop sleep=1 o=N", &CmdStop},
        {"#pdf_text", wkExact,
         "#pdf_text cn=TEXT c=TEXT grp=GROUP a=l|r|c|d2|d4|el l=18 r=15 d=0 mb=15", &CmdText},
        {"#pdf_texto", wkExact, "#pdf_texto cn=TEXT c=TEXT grp=GROUP a=l|r|c|d2|d4|el l=18 r=15",
         &CmdTextO},
        {"#pdf_font", wkExact, "#pdf_font s=10 cl=COLOR i=N skew=0 b=N", &CmdFont},
        {"#pdf_sety", wkExact, "#pdf_sety y=MM d=0", &CmdSetY},
        {"#pdf_checknewline", wkExact, "#pdf_checknewline mb=20", &CmdCheckNewLine},
        {"#pdf_newpage", wkExact, "#pdf_newpage", &CmdNewPage},
        {"#pdf_newcol", wkExact, "#pdf_newcol", &CmdNewCol},
        {"#pdf_execsub", wkExact, "#pdf_execsub cmd=COMMAND", &CmdExecSub},
        {"#pdf_line", wkExact, "#pdf_line d=0 x1=18 x2=15 y1=MM y2=MM", &CmdLine},
        {"#pdf_coldef", wkExact, "#pdf_coldef cc=1 l=18 r=15 ws=7", &CmdColDef},
        {"#pdf_drawdef", wkExact, "#pdf_drawdef cl=COLOR y=stroke|fill|strokeandfill|both w=1",
         &CmdDrawDef},
        {"#pdf_rect", wkExact, "#pdf_rect x=0 y=0 w=0 h=0 rad=1 j=rect|round|circle", &CmdRect},
        {"#pdf_multi", wkExact,
         "#pdf_multi cn=TEXT c=TEXT a=l|c|r|j l=18 r=15 mb=20 mbp=20 s=10 d=5 cl=COLOR", &CmdMulti},
        {"#pdf_multibb", wkExact,
         "#pdf_multibb cn=TEXT c=TEXT a=l|c|r|j l=18 r=15 mbp=20 s=10 d=5 cl=COLOR", &CmdMultiBB},
        {"#pdf_textmax", wkExact,
         "#pdf_textmax cn=TEXT c=TEXT h=10 a=l|c|r|j l=18 r=15 mbp=20 s=10 d=5 cl=COLOR",
         &CmdTextMax},
        {"#pdf_gdef", wkExact, "#pdf_gdef d=0 cc=2 cw1=10 h=10 l=18 mb=15 ml=1 mr=1 mt=1 dl=Y",
         &CmdGDef},
        {"#pdf_grow", wkExact,
         "#pdf_grow h=MM cs1=1 cn1=TEXT c1=TEXT a1=l|c|r|j cl1=COLOR s1=10 ml1 mr1 mt1 mb=15",
         &CmdGRow},
        {"#pdf_gend", wkExact, "#pdf_gend", &CmdGEnd},
        {"#pdf_insertpic", wkExact, "#pdf_insertpic fn=FILE d=0 mb=20 w=0 h=0 x=0 y=MM",
         &CmdInsertPic},
        {"#pdf_createbarcode", wkExact,
         "#pdf_createbarcode typ=code_128|qr|eanx|... prim=TEXT z=DATA sx=800 sy=800 rot=0 "
         "fn=FILE d=0 w=0 h=0 x=0 y=MM",
         &CmdCreateBarcode},
        {"#pdf_bus", wkExact, "#pdf_bus l=18 r=15 fs=18 fmt=0.00 db=CON cl_0=COLOR cl_1=COLOR ...",
         &CmdBus},
        {"#pdf_vbus", wkExact,
         "#pdf_vbus l=150 t=0 b=0 fs=5 fmt=0.00 db=CON cl_0=COLOR cl_1=COLOR ...", &CmdVBus},
        {"#pdf_vbus_namen", wkExact, "#pdf_vbus_namen x=0 y=0 w=0 h=0 max=14 s=15 db=CON cnd=COND",
         &CmdVBusNamen},
    };
    static const TQelFunctionRow<TQelPdfModule> functions[] = {
        {"$PDF_PAGE", qffNone, "$PDF_PAGE", &FnPage},
        {"$PDF_YMM", qffNone, "$PDF_YMM", &FnYmm},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}

// Defined here because TQelPdfDocument is complete at this point, which std::unique_ptr needs to
// delete it.
TQelPdfModule::~TQelPdfModule() = default;

// --- Shared steps ------------------------------------------------------------------------

const TQelPdfColumn &TQelPdfModule::CurrentColumn() const
{
    // Guards the index into FColMargins, which has KMaxColumns entries.
    if (FColNum < 0 || FColNum >= KMaxColumns)
        throw EQelError(QStringLiteral("PDF column out of range: ") + IntToStr(FColNum));
    return FColMargins[size_t(FColNum)];
}

// Returns the x of the text's left edge, counted from the page edge because the column's left side
// is added at the end. AWidth is the room for the text; right and decimal alignment keep 2 units
// free at its right end.
float TQelPdfModule::PdfTextOffset(const QString &AText, float AWidth, TQelAlignment AAlignment)
{
    const TQelPdfColumn &column = CurrentColumn();
    // Measures the part before the comma plus a fixed decimal part, so the commas of several lines
    // stand below each other whatever decimals they have: with taDecimal2, "12,5" is measured as
    // "12,00". If that is 25 wide and AWidth is 100, the offset is 100 - 2 - 25 = 73.
    const auto decimalOffset = [&](const QString &ADecimals) {
        const qsizetype comma = AText.indexOf(u',');
        const QString integral = comma < 0 ? AText : AText.left(comma);
        return AWidth - 2 - float(TextWidth(integral + ADecimals));
    };
    float offset = 0;
    switch (AAlignment) {
    case taLeftJustify:
    case taExplicitLeft:
        break;
    case taRightJustify:
        offset = AWidth - 2 - float(TextWidth(AText));
        break;
    case taCenter:
        offset = (AWidth - float(TextWidth(AText))) / 2;
        break;
    case taDecimal2:
        offset = decimalOffset(QStringLiteral(",00"));
        break;
    case taDecimal4:
        offset = decimalOffset(QStringLiteral(",0000"));
        break;
    }
    return offset + column.Left;
}

// Moves down one line, then checks the room: a new column begins if FY is past the bottom margin,
// while a line exactly on it still stays.
void TQelPdfModule::PdfNextLine(float AMarginBottom)
{
    FY += FLineHeight;
    if (FY > float(FPageSize.height()) - AMarginBottom)
        PdfNewColumn();
}

void TQelPdfModule::PdfNewColumn()
{
    ++FColNum;
    // After the last column PdfNewPage sets FColNum back to 0.
    if (FColNum >= FColCount)
        PdfNewPage();
    // FColYPos is the height at which #pdf_coldef stood, so the columns of a page start level. If
    // a page was just begun, it is the top of that page instead.
    FY = FColYPos;
}

// Begins a page and derives the measures that depend on it. The column count and margins are kept,
// so a column layout continues on the new page.
void TQelPdfModule::PdfNewPage()
{
    if (!FDocument)
        throw EQelError(QStringLiteral("pdf, no document"));
    FDocument->BeginPage(FLandscape);
    FPageSize = TQelPdfDocument::PageSize(FLandscape);
    ++FPage;
    FColNum = 0;
    // Page units per millimetre, from the width of an A4 page. A portrait page 595 units wide
    // gives 595 / 210 = 2.83, which puts the 15 mm top margin below at about 42.5.
    FZoom = float(FPageSize.width()) / (FLandscape ? 297.0f : 210.0f);
    FY = 15 * FZoom;
    FColYPos = FY;
}

// The file name comes from AFileName, else from the parameter fn, else from the save dialog.
// ALandscape counts only with AFromExport; otherwise the parameter pal decides. On failure it
// throws and leaves no document open.
void TQelPdfModule::CmdPdfStart(bool AFromExport, bool ALandscape, const QString &AFileName)
{
    if (FDocument) {
        const QString previous = FDocumentFileName;
        DiscardDocument();
        FInter->DoLog(QStringLiteral("W"),
                      QStringLiteral("#pdf_start, unfinished document discarded: ") + previous);
    }
    // Groups of #pdf_text count per document, so the names seen in the previous one are forgotten
    // here.
    FStartedEmpty = false;
    FLineGroup.clear();
    FDocumentFileName.clear();

    QString fileName = AFileName.isEmpty() ? ParamText("fn", QString()) : AFileName;
    if (fileName.isEmpty()) {
        fileName = chooseSaveFile(QelTranslate(QStringLiteral("$T(FILTER_PDF)")));
        if (fileName.isEmpty()) {
            // Remembers that the user chose no file, so CanDraw lets the following drawing
            // commands pass silently instead of reporting a missing document.
            FStartedEmpty = true;
            return;
        }
        // The dialog does not ask about overwriting, so an existing file is refused here and
        // treated like a cancelled dialog. A name given by AFileName or fn skips this check.
        if (QFileInfo::exists(fileName)) {
            QString text = QelTranslate(QStringLiteral("$T(FILE_EXISTS)"));
            QelShowErrorMessage(text.replace(QStringLiteral("%s"), fileName));
            FStartedEmpty = true;
            return;
        }
    }
    const QString workName = ParamText("tfn", QString());
    FDocumentFileName = fileName;
    FTemporaryFileName = workName.isEmpty() ? fileName : workName;
    const QString shownName = workName.isEmpty() ? fileName : workName;
    QString reason;
    try {
        FDocument = std::make_unique<TQelPdfDocument>(
            QelLocalPath(fileName), workName.isEmpty() ? QString() : QelLocalPath(workName));
    } catch (const EQelFileReplaceError &error) {
        reason = error.Reason();
    } catch (const EQelError &error) {
        reason = error.Message();
    }
    // Fail throws, so the code below can rely on FDocument.
    if (!FDocument)
        Fail(QStringLiteral("Cannot create file \"") + shownName + QStringLiteral("\". ") + reason);

    FLandscape = AFromExport ? ALandscape : ParamBool("pal", false);
    // PdfNewPage raises this to 1 for the first page.
    FPage = 0;
    try {
        PdfNewPage();
    } catch (...) {
        // A document without a page must not stay open, or later commands would draw on it.
        DiscardDocument();
        throw;
    }
    FColCount = 1;
    FColNum = 0;
    // Needs the page size, which PdfNewPage has just set. The single column spans the whole page
    // width.
    FColMargins[0] = TQelPdfColumn{0, float(FPageSize.width())};
    // Font, line height and pen start afresh with each document, so #pdf_font or #pdf_drawdef
    // before #pdf_start has no effect on it.
    SetFontStyle(TQelPdfFontStyle());
    // Equals the line height #pdf_font sets for its default size: 1.2 * 10.
    FLineHeight = 12;
    FDrawPen = TQelPdfPen();
}

void TQelPdfModule::CmdPdfStop(bool AOpen)
{
    const int sleep = ParamInt(QStringLiteral("#pdf_stop"), "sleep", 1);
    if (sleep < 0)
        throw EQelError(QStringLiteral("#pdf_stop, sleep below 0: ") + IntToStr(sleep));
    // Read before the document is looked up, because a function in a parameter may run code that
    // changes it.
    const bool open = ParamBool("o", false) || AOpen;
    // From here on a drawing command without a document is an error again.
    FStartedEmpty = false;
    if (!FDocument)
        return;
    // Taken out of the member first, so the module has no document whether Save succeeds or
    // throws, and the object is destroyed on leaving.
    const std::unique_ptr<TQelPdfDocument> document = std::move(FDocument);
    QString failure;
    try {
        document->Save();
    } catch (const EQelFileReplaceError &error) {
        failure = error.Reason();
        // Tells the user where the finished work can still be found if it could not replace the
        // target file.
        if (error.WorkKept())
            failure += QStringLiteral(" (kept in ") + FTemporaryFileName + u')';
    }
    if (!failure.isEmpty())
        Fail(QStringLiteral("#pdf_stop, document not saved as ") + FDocumentFileName +
             QStringLiteral(": ") + failure);
    if (open && !FDocumentFileName.isEmpty())
        QelOpenDocument(*FInter, QelLocalPath(FDocumentFileName));
}

// Returns false and leaves AFileName untouched when the dialog is cancelled.
bool TQelPdfModule::PdfSaveDialog(QString &AFileName)
{
    const QString name = chooseSaveFile(KSaveDialogFilter);
    if (name.isEmpty())
        return false;
    AFileName = name;
    return true;
}

// --- Drawing state -----------------------------------------------------------------------

QPainter *TQelPdfModule::Painter()
{
    // The document keeps ownership of the painter; the pointer is null while none is open.
    return FDocument ? &FDocument->Painter() : nullptr;
}

void TQelPdfModule::SetFontStyle(const TQelPdfFontStyle &AStyle)
{
    FFontStyle = AStyle;
    // Resolving needs the device of the document, so without one the style is just stored.
    if (FDocument)
        ResolveFont();
}

// Requires an open document. A warning from the font is logged and does not stop the command.
void TQelPdfModule::ResolveFont()
{
    const QString warning = FFont.Resolve(FFontStyle, FDocument->Device());
    if (!warning.isEmpty() && FInter)
        FInter->DoLog(QStringLiteral("W"), warning);
}

double TQelPdfModule::TextWidth(const QString &AText) const
{
    // Without a document there is no resolved font to measure with, so the width is 0.
    return FDocument ? FFont.TextWidth(AText) : 0;
}

bool TQelPdfModule::TextFits(const QString &AText, double AWidth) const
{
    // Without a document, text counts as fitting.
    return !FDocument || FFont.Fits(AText, AWidth);
}

void TQelPdfModule::PdfDrawText(const QString &AText, const QPointF &ABaseline)
{
    if (FDocument)
        FFont.Draw(FDocument->Painter(), ABaseline, AText);
}

QPen TQelPdfModule::StrokePen() const
{
    QPen pen(FDrawPen.Color, qreal(FDrawPen.Width));
    // QPen starts with square caps and bevel joins. Flat caps end a line exactly at its end
    // points, and miter joins keep the corners of a rectangle sharp.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush TQelPdfModule::FillBrush() const
{
    return QBrush(FDrawPen.Color);
}

const QPaintDevice *TQelPdfModule::Device() const
{
    return FDocument ? &FDocument->Device() : nullptr;
}

// The caller owns the paragraph. AAlign must be the number of a TQelPdfParagraphAlign value, as it
// is cast without a check. A missing document is an error here, whereas the PdfDraw methods then
// do nothing.
std::unique_ptr<TQelPdfParagraph> TQelPdfModule::MakeParagraph(const std::vector<TQelPdfRun> &ARuns,
                                                               int AAlign, float AWidth) const
{
    if (!FDocument)
        throw EQelError(QStringLiteral("pdf, no document"));
    return std::make_unique<TQelPdfParagraph>(ARuns, TQelPdfParagraphAlign(AAlign), AWidth,
                                              FDocument->Device());
}

void TQelPdfModule::PdfDrawLine(const QPointF &AFrom, const QPointF &ATo)
{
    if (!FDocument)
        return;
    QPainter &painter = FDocument->Painter();
    // Set before each drawing because the painter is shared and may still hold the pen of an
    // earlier shape.
    painter.setPen(StrokePen());
    painter.drawLine(AFrom, ATo);
}

void TQelPdfModule::PdfDrawShape(TQelPdfShape AShape, const QRectF &ARect, float ARadius)
{
    if (!FDocument)
        return;
    QPainter &painter = FDocument->Painter();
    // dsFill leaves out the outline and dsStroke the filling; dsStrokeAndFill has both, in the
    // same colour.
    painter.setPen(FDrawPen.Style == dsFill ? QPen(Qt::NoPen) : StrokePen());
    painter.setBrush(FDrawPen.Style == dsStroke ? QBrush(Qt::NoBrush) : FillBrush());
    // A negative width or height is turned round: x 50 with width -20 covers 30 to 50.
    const QRectF rect = ARect.normalized();
    switch (AShape) {
    case psRectangle:
        painter.drawRect(rect);
        break;
    case psRoundRect:
        painter.drawRoundedRect(rect, qreal(ARadius), qreal(ARadius));
        break;
    case psOval:
        painter.drawEllipse(rect);
        break;
    }
    // Taken back so that what is painted next on the shared painter is not filled by accident.
    painter.setBrush(Qt::NoBrush);
}

void TQelPdfModule::DiscardDocument()
{
    // Drops the document without calling Save.
    FDocument.reset();
}

// --- Command helpers ---------------------------------------------------------------------

bool TQelPdfModule::Condition()
{
    // A command without cnd is carried out.
    return ParamBool("cnd", true);
}

// Logs the text if there is an interpreter and then throws in either case. It never returns, which
// CanDraw relies on: no return statement follows its call.
void TQelPdfModule::Fail(const QString &AText)
{
    if (FInter)
        FInter->LogError(AText);
    throw EQelError(AText);
}

// True with an open document. Without one it returns false if #pdf_start ended without a file, so
// the command is skipped quietly; otherwise it fails, naming the command.
bool TQelPdfModule::CanDraw(const QString &AWord)
{
    if (FDocument)
        return true;
    if (FStartedEmpty)
        return false;
    Fail(AWord + QStringLiteral(", no document"));
}

QString TQelPdfModule::ParamText(const char *AName, const QString &ADefault)
{
    // FExecInter supplies the parameters of the running command; without it the Param helpers fall
    // back to their default or to empty text.
    return FExecInter ? FindParamStringReplaced(QLatin1String(AName), ADefault) : ADefault;
}

bool TQelPdfModule::ParamBool(const char *AName, bool ADefault)
{
    return FExecInter ? FindParamBooleanReplaced(QLatin1String(AName), ADefault) : ADefault;
}

// Text that is no integer gives the default, but an integer beyond 32 bits is an error: "abc"
// yields ADefault, while "3000000000" fails.
int TQelPdfModule::ParamInt(const QString &AWord, const char *AName, int ADefault)
{
    QString raw;
    if (!FExecInter || !FindParam(QLatin1String(AName), raw))
        return ADefault;
    const QString text = FExecInter->ReplaceFunctions(raw);
    if (const std::optional<qint32> value = TryStrToInt(text))
        return *value;
    // TryStrToInt64 catches numbers that fit 64 bits, IsDecimalDigits those too long even for
    // that.
    if (TryStrToInt64(text) || IsDecimalDigits(text))
        Fail(AWord + QStringLiteral(", value out of range: ") + QLatin1String(AName));
    return ADefault;
}

// Tells a missing parameter from one given as 0, which the default of ParamMm cannot do.
bool TQelPdfModule::HasParam(const char *AName)
{
    QString raw;
    return FExecInter && FindParam(QLatin1String(AName), raw);
}

// Both limits belong to the range. The default passes the same check, so it must lie inside the
// limits too.
float TQelPdfModule::ParamNumber(const QString &AWord, const char *AName, float ADefault,
                                 float ALow, float AHigh)
{
    if (!FExecInter)
        return ADefault;
    const float value = FindParamSingleReplaced(QLatin1String(AName), ADefault);
    if (!(value >= ALow && value <= AHigh)) // NaN fails too
        Fail(AWord + QStringLiteral(", value out of range: ") + QLatin1String(AName));
    return value;
}

// The result is still in millimetres, and callers multiply it by FZoom. Negative values are
// allowed, so offsets can point up or left.
float TQelPdfModule::ParamMm(const QString &AWord, const char *AName, float ADefault)
{
    return ParamNumber(AWord, AName, ADefault, -KMaxMillimetres, KMaxMillimetres);
}

// Accepts 0 to 1000 and is not scaled by FZoom, as font sizes and pen widths are already in
// points.
float TQelPdfModule::ParamPoints(const QString &AWord, const char *AName, float ADefault)
{
    return ParamNumber(AWord, AName, ADefault, 0, KMaxPoints);
}

QColor TQelPdfModule::ParamColor(const char *AName)
{
    // The same conversion as for the "[cl=" tag of the paragraph markup.
    return QColor::fromRgba(BgrToAlphaColor(StrToColor(ParamText(AName, QString()))));
}

QString TQelPdfModule::ParamTextLine()
{
    return ParamTextPair(QStringLiteral("cn"), QStringLiteral("c"));
}

// ACn wins if its text is not empty. Otherwise the text of AC is used, which goes through a
// second, restricted replacement of functions after the first.
QString TQelPdfModule::ParamTextPair(const QString &ACn, const QString &AC)
{
    if (!FExecInter)
        return QString();
    const QString text = FindParamStringReplaced(ACn, QString());
    if (!text.isEmpty())
        return text;
    return FExecInter->ReplaceFunctionsRestricted(FindParamStringReplaced(AC, QString()));
}

QString TQelPdfModule::ParamRawLower(const char *AName)
{
    // Reads with FindParamString rather than the Replaced form that ParamText uses.
    return FExecInter ? QelLower(FindParamString(QLatin1String(AName), QString())) : QString();
}

// --- Commands ----------------------------------------------------------------------------

void TQelPdfModule::RefuseDuringExport(const QString &AWord)
{
    // Starting would discard the open document and stopping would release it. The check sits in
    // the command handlers, so CmdPdfStart and CmdPdfStop can still be called directly while
    // FExporting is set.
    if (FExporting)
        Fail(AWord + QStringLiteral(", not allowed during an export"));
}

void TQelPdfModule::CmdStart(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    AModule.RefuseDuringExport(QStringLiteral("#pdf_start"));
    // With false and an empty name, orientation and file come from the parameters pal, fn and tfn.
    AModule.CmdPdfStart(false, false, QString());
}

void TQelPdfModule::CmdStop(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    AModule.RefuseDuringExport(QStringLiteral("#pdf_stop"));
    AModule.CmdPdfStop(false);
}

void TQelPdfModule::CmdText(TQelPdfModule &AModule, int)
{
    // Moves FY on after the text; #pdf_texto leaves it, so the next text can stand on the same
    // line.
    AModule.TextLine(QStringLiteral("#pdf_text"), true);
}

void TQelPdfModule::CmdTextO(TQelPdfModule &AModule, int)
{
    AModule.TextLine(QStringLiteral("#pdf_texto"), false);
}

// Every parameter is read before anything is drawn: a function in one of
// them may run code that ends or replaces the document.
void TQelPdfModule::TextLine(const QString &AWord, bool AAdvance)
{
    if (!Condition())
        return;
    const QString text = ParamTextLine();
    const QString group = ParamText("grp", QString());
    const TQelAlignment alignment =
        FExecInter->FindParamAlignment(FExecInter->LineP(), QStringLiteral("a"), taLeftJustify);
    const float left = ParamMm(AWord, "l", 18);
    const float right = ParamMm(AWord, "r", 15);
    const float advance = AAdvance ? ParamMm(AWord, "d", 0) : 0;
    const float marginBottom = AAdvance ? ParamMm(AWord, "mb", 15) : 0;
    // Checked after the parameters, since reading them may have changed FDocument.
    if (!CanDraw(AWord))
        return;
    // Only the first line of a group is drawn in a document. A later one returns here and does not
    // move FY either, so it leaves no gap.
    if (!group.isEmpty()) {
        if (FLineGroup.contains(group))
            return;
        FLineGroup.insert(group);
    }
    const TQelPdfColumn &column = CurrentColumn();
    const float l = left * FZoom;
    // The room between the margins inside the column. On a portrait page with one column and the
    // defaults it is 210 - 15 - 18 = 177 mm.
    const float width = column.Right - column.Left - right * FZoom - l;
    // PdfTextOffset already adds the column's left side, so just the left margin is added here.
    const float x = l + PdfTextOffset(text, width, alignment);
    PdfDrawText(text, QPointF(qreal(x), qreal(FY)));
    if (!AAdvance)
        return;
    // The extra distance comes before the line feed, so it counts in the check of the bottom
    // margin.
    FY += advance * FZoom;
    PdfNextLine(marginBottom * FZoom);
}

void TQelPdfModule::CmdFont(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#pdf_font");
    // Starts from a fresh style, so a parameter left out goes back to its default and not to the
    // previous font's value.
    TQelPdfFontStyle style;
    style.Size = AModule.ParamPoints(word, "s", 10);
    style.Color = AModule.ParamColor("cl");
    const bool italic = AModule.ParamBool("i", false);
    // Italic is just a default slant: a given skew takes precedence, so i=1 with skew=0 stays
    // upright.
    style.Skew = AModule.ParamNumber(word, "skew", italic ? -0.15f : 0.0f, -KMaxSkew, KMaxSkew);
    style.Embolden = AModule.ParamBool("b", false);
    // The distance between lines follows the size: size 20 gives 24.
    AModule.FLineHeight = 1.2f * style.Size;
    AModule.SetFontStyle(style);
}

void TQelPdfModule::CmdSetY(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#pdf_sety");
    const bool hasY = AModule.HasParam("y");
    const float y = AModule.ParamMm(word, "y", 0);
    const float offset = AModule.ParamMm(word, "d", 0);
    // y counts from the top of the page and d is added to it: y=100 d=5 goes to 105 mm, while d=5
    // alone moves 5 mm down from the current height.
    if (hasY)
        AModule.FY = y * AModule.FZoom;
    AModule.FY += offset * AModule.FZoom;
}

void TQelPdfModule::CmdCheckNewLine(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#pdf_checknewline");
    const float marginBottom = AModule.ParamMm(word, "mb", 20);
    // This is a full line feed, so FY moves down a line even when no new column is needed.
    if (AModule.CanDraw(word))
        AModule.PdfNextLine(marginBottom * AModule.FZoom);
}

void TQelPdfModule::CmdNewPage(TQelPdfModule &AModule, int)
{
    // The condition comes first, so a command switched off by cnd raises no error about a missing
    // document.
    if (AModule.Condition() && AModule.CanDraw(QStringLiteral("#pdf_newpage")))
        AModule.PdfNewPage();
}

void TQelPdfModule::CmdNewCol(TQelPdfModule &AModule, int)
{
    // With a single column this begins a new page.
    if (AModule.Condition() && AModule.CanDraw(QStringLiteral("#pdf_newcol")))
        AModule.PdfNewColumn();
}

void TQelPdfModule::CmdExecSub(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString command = AModule.FindParamString(QStringLiteral("cmd"), QString());
    TQelInterpreterLevel::ExecInNewLevel(command, AModule.FExecInter, AModule.FInter);
}

void TQelPdfModule::CmdLine(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#pdf_line");
    const float offset = AModule.ParamMm(word, "d", 0);
    const float x1 = AModule.ParamMm(word, "x1", 18);
    const float x2 = AModule.ParamMm(word, "x2", 15);
    const bool hasY1 = AModule.HasParam("y1");
    const bool hasY2 = AModule.HasParam("y2");
    const float y1 = AModule.ParamMm(word, "y1", 0);
    const float y2 = AModule.ParamMm(word, "y2", 0);
    if (!AModule.CanDraw(word))
        return;
    const float zoom = AModule.FZoom;
    // d moves FY for good, even if y1 and y2 place the line elsewhere.
    AModule.FY += offset * zoom;
    // x1 counts from the left page edge, x2 inwards from the right edge of the current column.
    // With the defaults on a portrait page of one column the line runs from 18 to 210 - 15 = 195
    // mm.
    const float right = AModule.CurrentColumn().Right - x2 * zoom;
    // An end without its own height lies at FY, so a line without y1 and y2 is horizontal at the
    // current position.
    const float from = hasY1 ? y1 * zoom : AModule.FY;
    const float to = hasY2 ? y2 * zoom : AModule.FY;
    AModule.PdfDrawLine(QPointF(qreal(x1 * zoom), qreal(from)), QPointF(qreal(right), qreal(to)));
}

void TQelPdfModule::CmdColDef(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#pdf_coldef");
    const int count = AModule.ParamInt(word, "cc", 1);
    const float zoom = AModule.FZoom;
    const float left = AModule.ParamMm(word, "l", 18) * zoom;
    const float right = AModule.ParamMm(word, "r", 15) * zoom;
    const float gap = AModule.ParamMm(word, "ws", 7) * zoom;
    const float pageWidth = float(AModule.FPageSize.width());
    AModule.FColCount = count;
    // One column means the full page width; l, r and ws have no part in it.
    if (count == 1) {
        AModule.FColNum = 0;
        AModule.FColMargins[0] = TQelPdfColumn{0, pageWidth};
        return;
    }
    if (count > 1) {
        // The columns share what the margins and gaps leave. On a portrait page cc=2 with the
        // defaults gives (210 - 18 - 15 - 7) / 2 = 85 mm, so the columns span 18 to 103 and 110 to
        // 195 mm.
        const float width = (pageWidth - left - right - float(count - 1) * gap) / float(count);
        float x = left;
        for (int i = 0; i < count; ++i) {
            if (i >= KMaxColumns)
                throw EQelError(word + QStringLiteral(", cc above 10: ") + IntToStr(count));
            AModule.FColMargins[size_t(i)] = TQelPdfColumn{x, x + width};
            x += width + gap;
        }
    }
    // The next columns on this page start at the current height, below whatever was drawn above
    // them.
    AModule.FColYPos = AModule.FY;
}

void TQelPdfModule::CmdDrawDef(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#pdf_drawdef");
    // Works on a copy, so a parameter that fails leaves the current pen unchanged. An unknown y
    // keeps the present style, while a missing one means stroke.
    TQelPdfPen pen = AModule.FDrawPen;
    pen.Color = AModule.ParamColor("cl");
    pen.Width = AModule.ParamPoints(word, "w", 1);
    const QString style = QelLower(AModule.ParamText("y", QStringLiteral("stroke")));
    if (style == u"stroke")
        pen.Style = dsStroke;
    else if (style == u"fill")
        pen.Style = dsFill;
    else if (style == u"strokeandfill" || style == u"both")
        pen.Style = dsStrokeAndFill;
    AModule.FDrawPen = pen;
}

void TQelPdfModule::CmdRect(TQelPdfModule &AModule, int)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#pdf_rect");
    const float zoom = AModule.FZoom;
    // Position and size are measured from the page edges; neither the column nor FY matters, and
    // FY is not moved.
    const float x = AModule.ParamMm(word, "x", 0) * zoom;
    const float y = AModule.ParamMm(word, "y", 0) * zoom;
    const float w = AModule.ParamMm(word, "w", 0) * zoom;
    const float h = AModule.ParamMm(word, "h", 0) * zoom;
    const float radius = AModule.ParamMm(word, "rad", 1) * zoom;
    const QString kind = QelLower(AModule.ParamText("j", QStringLiteral("rect")));
    if (!AModule.CanDraw(word))
        return;
    const QRectF rect{qreal(x), qreal(y), qreal(w), qreal(h)};
    // An unknown kind draws nothing. The radius has an effect only on the rounded rectangle.
    if (kind == u"rect" || kind == u"rectangle")
        AModule.PdfDrawShape(psRectangle, rect, radius);
    else if (kind == u"round" || kind == u"roundrect")
        AModule.PdfDrawShape(psRoundRect, rect, radius);
    else if (kind == u"circle" || kind == u"oval")
        AModule.PdfDrawShape(psOval, rect, radius);
}

// --- Functions ---------------------------------------------------------------------------

QString TQelPdfModule::FnPage(TQelPdfModule &AModule, const QString &, const QStringList &)
{
    // The first page is 1, as CmdPdfStart sets the counter to 0 before PdfNewPage raises it.
    return IntToStr(AModule.FPage);
}

QString TQelPdfModule::FnYmm(TQelPdfModule &AModule, const QString &, const QStringList &)
{
    // Keeps the division below valid while no page has set the zoom yet. With a zoom of 2.5, an FY
    // of 250 gives 100 mm.
    const float zoom = AModule.FZoom > 0.001f ? AModule.FZoom : 0.001f;
    return FormatFloat(QStringLiteral("0.00"), double(AModule.FY / zoom));
}
