// Benchmark of the diagram body, one line per figure with both times and
// the ratio:
// - a full paint of a line diagram of one series with 100,000 points, the
//   whole data in view, desk 1,200 x 600, right legend, against a bare
//   QPainter::drawPolyline of the same points with the same pen on an
//   image of that size (goal: at most 1.5);
// - a mouse move with the read-out against that full paint (goal: at most
//   0.2: the move draws the kept image and the read-out).
#include "uQelDiaPainter.h"
#include "uQelDiagramBody.h"
#include "uBenchClock.h"
#include "uRegisterLayers.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int CRuns = 3;
constexpr int CPaints = 2;
constexpr int CPoints = 100000;
const QSize CDesk(1200, 600);

std::unique_ptr<TQelDiagramBody> ShownDiagram()
{
    auto body = std::make_unique<TQelDiagramBody>(TQelPageParents(), nullptr);
    TQelDiagram &dia = *body->Diagram();
    dia.DiaType = dtLine;
    dia.LegendPos = lpRight;
    dia.ScrollHorzVisible = false;
    dia.ScrollVertVisible = false;
    dia.Columns().Add()->ColumnType = dtDate;
    dia.Columns().AddColumn(QString(), QStringLiteral("Series"), 0xFF1E88E5);
    const TDateTime first = 40000;
    for (int d = 0; d < CPoints; ++d) {
        TQelDiaRow *row = dia.AddDayRowIfNew(first + d);
        row->Cells[0] = first + d;
        row->Cells[1] = 500 + 400 * std::sin(d * 0.001) + 80 * std::sin(d * 0.37);
    }
    dia.Prepare();
    body->ShowBars();
    body->resize(CDesk);
    body->show();
    QApplication::processEvents();
    body->Desk()->repaint();
    return body;
}

double FullPaintSeconds(TQelDiagramBody &ABody)
{
    const double start = ThreadSeconds();
    for (int i = 0; i < CPaints; ++i) {
        ABody.Zoom0(); // the kept image is out of date
        ABody.Desk()->repaint();
    }
    return ThreadSeconds() - start;
}

double MoveSeconds(TQelDiagramBody &ABody)
{
    const double start = ThreadSeconds();
    for (int i = 0; i < CPaints; ++i) {
        const QPointF at(300 + i, 200);
        QMouseEvent move(QEvent::MouseMove, at, ABody.Desk()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(ABody.Desk(), &move);
        ABody.Desk()->repaint();
    }
    return ThreadSeconds() - start;
}

double BareSeconds(const TQelDiagramBody &ABody)
{
    const TQelDiaTextMeasure measure(ABody.DesignFont());
    const TQelDiaScene scene = ABody.View().Scene(measure);
    const TQelDiaPolyline &line = scene.Lines.at(0); // its pen
    // Every point, as the diagram places them (before its thinning).
    const TQelDiaGeometry &view = ABody.View();
    const TQelDiagram &dia = *const_cast<TQelDiagramBody &>(ABody).Diagram();
    QPolygonF points;
    for (int i = 0; i < dia.Rows().Count(); ++i)
        points.append(QPointF(view.X(view.MinDateZoom() + i + 0.5), view.Y(dia.Cells(1, i))));
    QImage image(ABody.Desk()->size(), QImage::Format_ARGB32_Premultiplied);
    const double start = ThreadSeconds();
    for (int i = 0; i < CPaints; ++i) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setOpacity(line.Opacity);
        painter.setPen(QPen(QColor::fromRgba(line.Color), line.Width, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPolyline(points);
    }
    return ThreadSeconds() - start;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    auto body = ShownDiagram();
    const double full = BestOf(CRuns, [&] { return FullPaintSeconds(*body); });
    const double bare = BestOf(CRuns, [&] { return BareSeconds(*body); });
    std::printf("line diagram of %d points, desk %dx%d (%d paints): bare drawPolyline %.4f s   "
                "diagram paint %.4f s   ratio %.2f (goal <= 1.5)\n",
                CPoints, body->Desk()->width(), body->Desk()->height(), CPaints, bare, full,
                full / bare);
    const double move = BestOf(CRuns, [&] { return MoveSeconds(*body); });
    std::printf("mouse move with the read-out (%d moves): full paint %.4f s   move %.4f s   "
                "ratio %.2f (goal <= 0.2)\n",
                CPaints, full, move, move / full);
    return 0;
}
