// Benchmark of the picture body, one line with both figures and the ratio:
// a 6000 x 4000 JPEG set as PictureFileName on a shown body until its first
// paint has run, against QImageReader::read of the same file plus one
// QPainter::drawImage of it, fitted, into an image of the desk's size
// (goal: at most 1.2 — one decode and no converted copy).
//
// A second line: 1,000 selection moves in a grid linked by "#pic_seg q=l",
// its rows naming fifty 1000 x 750 PNG files in turn, against
// QImageReader::read of the same files in the same order (goal: at most
// 1.2).
#include "uAdminRights.h"
#include "uBenchApp.h"
#include "uQelFrmModule.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelInterpreterServices.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPic.h"
#include "uQelSegmentBodies.h"
#include "uQelSimpleGridWidget.h"
#include "uQelStringList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int CRuns = 5;
const QSize CPicture(6000, 4000);
const QSize CBody(900, 600);

// Wall-clock seconds: Qt may scale on its worker threads.
double Seconds(const std::function<void()> &AWork)
{
    QElapsedTimer clock;
    clock.start();
    AWork();
    return double(clock.nsecsElapsed()) / 1e9;
}

// A photo-like picture: gradients with fine detail, so that the decoder
// has real work.
QString WriteJpeg(const QTemporaryDir &ADir)
{
    QImage image(CPicture, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 24 + y / 7) % 256, (x * y / 97) % 256, ((x ^ y) / 3) % 256);
    }
    const QString path = ADir.filePath(QStringLiteral("photo.jpg"));
    image.save(path, "JPEG", 90);
    return path;
}

double BareSeconds(const QString &APath, QSize ADesk)
{
    return Seconds([&] {
        QImageReader reader(APath);
        const QImage picture = reader.read();
        QImage desk(ADesk, QImage::Format_ARGB32_Premultiplied);
        desk.fill(Qt::white);
        const double stretch = std::max(double(picture.width()) / ADesk.width(),
                                        double(picture.height()) / ADesk.height());
        const QSizeF shown(picture.width() / stretch, picture.height() / stretch);
        const QRectF target(
            QPointF((ADesk.width() - shown.width()) / 2, (ADesk.height() - shown.height()) / 2),
            shown);
        QPainter painter(&desk);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, picture, QRectF(picture.rect()));
    });
}

double BodySeconds(TQelPic &APic, const QString &APath)
{
    APic.SetPictureFileName(QString());
    APic.Desk()->repaint();
    return Seconds([&] {
        APic.SetPictureFileName(APath);
        APic.Desk()->repaint();
    });
}

// Every right: building a form takes the right to it.
constexpr int CFiles = 50;
constexpr int CMoves = 1000;

QStringList WritePngs(const QTemporaryDir &ADir)
{
    QStringList files;
    for (int i = 0; i < CFiles; ++i) {
        QImage image(1000, 750, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x + i * 5) % 256, (y * 3) % 256, ((x ^ y) + i) % 256);
        }
        files << ADir.filePath(QStringLiteral("p%1.png").arg(i));
        image.save(files.last(), "PNG");
    }
    return files;
}

// The linked grid's moves, and the bare reads of the same files.
void LinkedGrid(const QTemporaryDir &ADir)
{
    const QStringList files = WritePngs(ADir);
    QWidget panel;
    panel.resize(1200, 800);
    panel.show();
    auto root = QelNewRootInterpreter(itClient, QStringLiteral("I1"),
                                      [&panel](TQelInterpreter &R) { R.SetParentPanel(&panel); });
    QStringList lines{"#frm y=page",           "#page",           "#page_prim",
                      "#page_cat c=Photos",    "#grd_seg n=list", "#grd_col f=key w=300",
                      "#grd_col f=value w=100"};
    for (int i = 0; i < CFiles; ++i)
        lines << QStringLiteral("#text %1=%2").arg(files[i]).arg(i);
    lines << "#grd_data q=text"
          << "#pic_seg n=shown q=l i=list f=key";
    try {
        root->ExecuteCode(lines);
    } catch (const EQelError &AError) {
        std::printf("the page was not built: %s\n", AError.Message().toUtf8().constData());
        return;
    }
    auto &frm = dynamic_cast<TQelFrmModule &>(*root->GetModule(QStringLiteral("frm")));
    if (!frm.Page()) {
        std::printf("the page was not built\n");
        return;
    }
    TQelPageSegments *segments =
        frm.Page()->PrimaryDivs()->Items(0)->Categories()->Items(0)->Segments();
    IQelSegmentGrid *grid = segments->Items(0)->Grid();
    IQelSegmentPic *pic = segments->Items(1)->Pic();
    QApplication::processEvents();
    const double body = Seconds([&] {
        for (int m = 0; m < CMoves; ++m)
            grid->SetSelectedRow(m % CFiles);
    });
    if (pic->PictureFileName() != files[(CMoves - 1) % CFiles])
        std::printf("the picture did not follow the grid\n");
    const double bare = Seconds([&] {
        for (int m = 0; m < CMoves; ++m) {
            QImageReader reader(files[m % CFiles]);
            const QImage picture = reader.read();
            if (picture.isNull())
                std::printf("unreadable\n");
        }
    });
    std::printf("%d selection moves over %d 1000 x 750 PNG files: QImageReader::read %.4f s   "
                "linked picture %.4f s   ratio %.2f (goal <= 1.2)\n",
                CMoves, CFiles, bare, body, body / bare);
}

} // namespace

int main(int argc, char **argv)
{
    TBenchWidgetApp app(argc, argv);
    QelRegisterGridBody();
    QelRegisterPicBody();
    TAdminRights admin;
    QTemporaryDir dir;
    const QString path = WriteJpeg(dir);
    auto pic = std::make_unique<TQelPic>(nullptr, TQelPageParents());
    pic->resize(CBody);
    pic->show();
    QApplication::processEvents();
    const QSize desk = pic->Desk()->size();
    double bare = 1e9, body = 1e9;
    for (int i = 0; i < CRuns; ++i) {
        bare = std::min(bare, BareSeconds(path, desk));
        body = std::min(body, BodySeconds(*pic, path));
    }
    if (pic->Picture().size() != CPicture)
        std::printf("the body did not show the picture\n");
    std::printf("%d x %d JPEG on a %d x %d desk: QImageReader::read + drawImage %.4f s   "
                "PictureFileName until painted %.4f s   ratio %.2f (goal <= 1.2)\n",
                CPicture.width(), CPicture.height(), desk.width(), desk.height(), bare, body,
                body / bare);
    LinkedGrid(dir);
    return 0;
}
