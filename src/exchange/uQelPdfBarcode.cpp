// This file contains the barcodes of the "pdf" module (see uQelPdfBarcode.h).
#include "uQelPdfBarcode.h"

#include "uQelError.h"

#include <QPainter>
#include <QTransform>
#include <cmath>
#include <cstring>
#include <memory>
#include <zint.h>

namespace {

// Encodes data with zint into a list of rectangles and paints these into a bitmap of the requested
// size. A word is looked up in the table below, and the number found goes to QelPdfRenderBarcode,
// which encodes, builds the vector and lets paintVector draw it. Both zint calls pass through
// check, which raises on an error and keeps a warning. QelPdfTurnBitmap then works on the finished
// pixels and needs no zint.
struct TSymbology {
    const char16_t *Typ;
    int Id;
};

constexpr TSymbology KSymbologies[] = {
    {u"code_128", BARCODE_CODE128},   {u"qr", BARCODE_QRCODE},
    {u"code_11", BARCODE_CODE11},     {u"c25_matrix", BARCODE_C25STANDARD},
    {u"c25_inter", BARCODE_C25INTER}, {u"c25_iata", BARCODE_C25IATA},
    {u"c25_logic", BARCODE_C25LOGIC}, {u"c25_ind", BARCODE_C25IND},
    {u"code_39", BARCODE_CODE39},     {u"code_39ex", BARCODE_EXCODE39},
    {u"eanx", BARCODE_EANX},          {u"ean128", BARCODE_GS1_128},
    {u"code_bar", BARCODE_CODABAR},   {u"dp_leit", BARCODE_DPLEIT},
    {u"dp_ident", BARCODE_DPIDENT},   {u"code_16k", BARCODE_CODE16K},
    {u"code_49", BARCODE_CODE49},     {u"code_93", BARCODE_CODE93},
    {u"code_flat", BARCODE_FLAT},
};

constexpr int KWhite = 8; // zint's colour number of white rectangles

// Frees the symbol through zint's own function, also when check raises halfway through a
// rendering.
struct TSymbolDeleter {
    void operator()(zint_symbol *ASymbol) const { ZBarcode_Delete(ASymbol); }
};
using TSymbolPtr = std::unique_ptr<zint_symbol, TSymbolDeleter>;

// zint's result: an error raises its text, a warning is kept.
void check(int AResult, const zint_symbol &ASymbol, QString &AWarning)
{
    // Codes between 0 and ZINT_ERROR are warnings: the rendering goes on, and a later warning
    // replaces an earlier one.
    if (AResult >= ZINT_ERROR)
        throw EQelError(QString::fromUtf8(ASymbol.errtxt));
    if (AResult != 0)
        AWarning = QString::fromUtf8(ASymbol.errtxt);
}

// The vector's rectangles scaled to the bitmap, their edges rounded to
// whole pixels.
void paintVector(const zint_vector &AVector, QImage &ABitmap)
{
    // An extent of 0 takes scale 1, which avoids a division by zero.
    const double scaleX = AVector.width > 0 ? ABitmap.width() / double(AVector.width) : 1;
    const double scaleY = AVector.height > 0 ? ABitmap.height() / double(AVector.height) : 1;
    QPainter painter(&ABitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const zint_vector_rect *r = AVector.rectangles; r; r = r->next) {
        // Both edges are rounded rather than the width, so neighbours meet without gap or overlap:
        // at scale 2.5 a bar from 1 to 2 covers pixels from 3 up to 5, and a bar starting at 2
        // begins at 5.
        const int left = int(std::lround(r->x * scaleX));
        const int top = int(std::lround(r->y * scaleY));
        const int right = int(std::lround((r->x + r->width) * scaleX));
        const int bottom = int(std::lround((r->y + r->height) * scaleY));
        painter.fillRect(QRect(left, top, right - left, bottom - top),
                         r->colour == KWhite ? Qt::white : Qt::black);
    }
}

} // namespace

int QelPdfBarcodeSymbology(const QString &ATyp)
{
    for (const TSymbology &symbology : KSymbologies)
        if (ATyp == QStringView(symbology.Typ))
            return symbology.Id;
    return -1;
}

int QelPdfDefaultBarcodeSymbology()
{
    return BARCODE_CODE128;
}

bool QelPdfBarcodeAvailable(int ASymbology)
{
    return ZBarcode_ValidID(ASymbology) != 0;
}

QImage QelPdfRenderBarcode(int ASymbology, const QByteArray &APrimary, const QByteArray &AData,
                           const QSize &ASize, QString &AWarning)
{
    const TSymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        throw EQelError(QStringLiteral("barcode, out of memory"));
    symbol->symbology = ASymbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    // Cut to leave room for the closing NUL, because zint reads this field as a C string.
    const qsizetype primary = std::min<qsizetype>(APrimary.size(), sizeof(symbol->primary) - 1);
    std::memcpy(symbol->primary, APrimary.constData(), size_t(primary));
    symbol->primary[primary] = '\0';
    check(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(AData.constData()),
                          int(AData.size())),
          *symbol, AWarning);
    // Needs the encoded symbol, so it follows ZBarcode_Encode; angle 0 leaves all turning to
    // QelPdfTurnBitmap.
    check(ZBarcode_Buffer_Vector(symbol.get(), 0), *symbol, AWarning);
    QImage bitmap(ASize, QImage::Format_RGB32);
    // QImage is null for an empty size as well as after a failed allocation, so both end here.
    if (bitmap.isNull())
        throw EQelError(QStringLiteral("barcode, out of memory"));
    bitmap.fill(Qt::white);
    if (symbol->vector)
        paintVector(*symbol->vector, bitmap);
    return bitmap;
}

QImage QelPdfTurnBitmap(const QImage &ABitmap, double ADegrees)
{
    // Whole turns drop out: 450 becomes 90 and 360 becomes 0, while -90 keeps its sign and turns
    // counterclockwise.
    const double degrees = std::fmod(ADegrees, 360.0);
    if (degrees == 0)
        return ABitmap;
    const QTransform turn = QTransform().rotate(degrees);
    const QImage turned = ABitmap.transformed(turn, Qt::FastTransformation);
    if (std::fmod(degrees, 90.0) == 0)
        return turned;
    // At a slanted angle the turned image has transparent corners; drawing it over white fills
    // them.
    QImage white(turned.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, turned);
    return white;
}
