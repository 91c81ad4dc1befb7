// Benchmark of the picture body, one line with both figures and the ratio:
// a 6000 x 4000 JPEG set as PictureFileName on a shown body until its first
// paint has run, against QImageReader::read of the same file plus one
// QPainter::drawImage of it, fitted, into an image of the desk's size
// (goal: at most 1.2 — one decode and no converted copy).
#include "uQelPic.h"
#include "uRegisterLayers.h"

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QelRegisterLinkedLayers();
    QelRegisterPicBody();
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
    return 0;
}
