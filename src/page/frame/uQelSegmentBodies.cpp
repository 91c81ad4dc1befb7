// This file contains the body registrations and the placeholder bodies
// (see uQelSegmentBodies.h).
#include "uQelSegmentBodies.h"

#include "uQelPageEvents.h"
#include "uQelPageSegment.h"
#include "uQelScale.h"
#include "uQelSimpleGrid.h"
#include "uQelStyleColors.h"

#include <QPainter>

// The function-local static is built on the first call, so a unit may register its factory from
// its own static initialiser, whatever the order in which units start. The reference matters: an
// assignment through it lasts for the whole process.
TQelSegmentBodyFactories &QelSegmentBodies()
{
    static TQelSegmentBodyFactories factories;
    return factories;
}

namespace {

// A frame and a caption, in design units.
void PaintPlaceholder(QWidget *AWidget, const QString &ACaption)
{
    QPainter painter(AWidget);
    QelScalePainter(painter, AWidget);
    // Sizes are divided by the scale because the painter works in design units: 401 pixels at
    // scale 2 give a width of 401 / 2 - 1 = 199.5. The 1 taken off keeps the right and bottom
    // frame lines inside the widget.
    const double f = QelScaleOf(AWidget);
    const QRectF r(0, 0, AWidget->width() / f - 1, AWidget->height() / f - 1);
    const TQelStyleColors &colors = QelStyleColors();
    painter.fillRect(r, QColor::fromRgba(colors.BackgroundColor));
    painter.setPen(QColor::fromRgba(colors.HeaderBackground));
    painter.drawRect(r);
    painter.setPen(QColor::fromRgba(colors.Text));
    painter.drawText(r, Qt::AlignCenter, ACaption);
}

} // namespace

TQelBodyPlaceholder::TQelBodyPlaceholder(QWidget *AParent, TQelPageSegmentType AType)
    : QWidget(AParent), Type(AType)
{
}

void TQelBodyPlaceholder::paintEvent(QPaintEvent *)
{
    QelPagePaintEntry([&] { PaintPlaceholder(this, QString()); });
}

TQelGridPlaceholder::TQelGridPlaceholder(QWidget *AParent) : QWidget(AParent) {}

void TQelGridPlaceholder::paintEvent(QPaintEvent *)
{
    QelPagePaintEntry([&] { PaintPlaceholder(this, QString()); });
}

TQelSegmentDataRow QelSegmentDataRow(TQelPageSegment &ASegment, int ARow)
{
    if (ASegment.SegmentType() == stMap) {
        IQelSegmentMap *map = ASegment.Map();
        TQelSgColumns *columns = map ? map->Columns() : nullptr;
        // DataRow is asked only once the columns are known, so no map row is made that has no
        // columns to fill.
        return columns ? TQelSegmentDataRow{columns, map->DataRow(ARow)} : TQelSegmentDataRow{};
    }
    TQelSimpleGrid *grid = ASegment.SimpleGrid();
    return grid ? TQelSegmentDataRow{&grid->Columns(), grid->Rows(rtData, ARow)}
                : TQelSegmentDataRow{};
}
