// Tests of the picture body offscreen: the gestures as real mouse events on
// the desk at 100 % and 150 %, with shown and hidden bars, a zoom that
// survives the bars' change of state, the bars moving the picture, the
// picture file and bytes, the resize, the view handed over when the page is
// cleared, a grid linked to the picture, and three screenshots.
#include "uQelAlignLayout.h"
#include "uQelPage.h"
#include "uQelPageCategories.h"
#include "uQelPageEvents.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPic.h"
#include "uQelScale.h"
#include "uQelError.h"
#include "uQelSimpleGridWidget.h"
#include "uQelStyleColors.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The test pattern: quadrants in four colours, a grid line every 100
// pixels, a circle in the middle and the corners marked.
QImage TestPattern(int AWidth, int AHeight)
{
    // The format has no alpha and the four fills below cover the whole image, so no uninitialised
    // pixel is left. The right and lower fills take AWidth - w2 and AHeight - h2, which keeps the
    // last column or row filled when a side is odd.
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    QPainter p(&image);
    const int w2 = AWidth / 2, h2 = AHeight / 2;
    p.fillRect(0, 0, w2, h2, QColor(0xE5, 0x39, 0x35));
    p.fillRect(w2, 0, AWidth - w2, h2, QColor(0x43, 0xA0, 0x47));
    p.fillRect(0, h2, w2, AHeight - h2, QColor(0x1E, 0x88, 0xE5));
    p.fillRect(w2, h2, AWidth - w2, AHeight - h2, QColor(0xFD, 0xD8, 0x35));
    p.setPen(QPen(Qt::white, 3));
    // Lines start at 100 and stop before the edge: a width of 2000 gives the 19 lines from 100 to
    // 1900, a width of 100 gives none.
    for (int x = 100; x < AWidth; x += 100)
        p.drawLine(x, 0, x, AHeight);
    for (int y = 100; y < AHeight; y += 100)
        p.drawLine(0, y, AWidth, y);
    p.setPen(QPen(Qt::black, 12));
    p.drawEllipse(QPoint(w2, h2), AHeight / 4, AHeight / 4);
    // The pen is 12 wide and centred on the rectangle, so the inset of 6 puts the frame's outer
    // edge on the image's border. Colour samples have to stay more than 12 pixels inside.
    p.drawRect(6, 6, AWidth - 12, AHeight - 12);
    // The font grows with the picture: a height of 1000 gives 62 points, a height of 100 gives 6.
    // The text stays in the top quarter, away from the points the tests sample.
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), AHeight / 16));
    p.drawText(QRect(0, 0, AWidth, h2 / 2), Qt::AlignCenter, QStringLiteral("test pattern"));
    return image;
}

// Encodes in memory. PNG is lossless, so the tests can compare the pattern's colours exactly after
// loading.
QByteArray Png(const QImage &AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose header claims 10000 x 10000 pixels (CRC mended).
QByteArray TooLargePng()
{
    // Starts from a valid small PNG, so that only the claimed size is out of the ordinary. After
    // the 8 signature bytes and the 4 length bytes the IHDR type stands at 12, the width at 16,
    // the height at 20 and the checksum at 29.
    QByteArray png = Png(QImage(4, 4, QImage::Format_RGB32));
    // Both sizes are big-endian 32-bit numbers; the bytes 00 00 27 10 are 0x2710, which is 10000.
    for (int at : {16, 20}) {
        png[at] = 0;
        png[at + 1] = 0;
        png[at + 2] = char(0x27);
        png[at + 3] = char(0x10);
    }
    // The PNG checksum is a CRC-32 over the chunk's type and data but not its length: 4 + 13 = 17
    // bytes from offset 12. Without the new value a decoder could reject the header as damaged
    // before the size is looked at.
    quint32 crc = 0xFFFFFFFF;
    for (const char c : png.mid(12, 17)) {
        crc ^= quint8(c);
        // One bit per step: 0 - (crc & 1) is all ones when the lowest bit is set and zero
        // otherwise, so the polynomial is applied only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    // The checksum is stored highest byte first: i = 0 shifts by 24, i = 3 by 0.
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

QString PicArtifactPath(const QString &AName)
{
    // The screenshots go beside the test program and not into FDir, which is deleted with the
    // fixture. mkpath also succeeds when the directory exists, and a later run overwrites the
    // files.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir + u'/' + AName;
}

bool SameView(const TQelStoredView &A, const TQelStoredView &B)
{
    // An absolute tolerance absorbs the rounding between two ways of calculating the same view.
    // Tests that need a value unchanged to the last bit compare the fields directly instead.
    const auto near = [](double x, double y) { return std::abs(x - y) < 1e-6; };
    return near(A.DestRect.Left, B.DestRect.Left) && near(A.DestRect.Top, B.DestRect.Top) &&
           near(A.DestRect.Right, B.DestRect.Right) && near(A.DestRect.Bottom, B.DestRect.Bottom) &&
           near(A.HorzVal, B.HorzVal) && near(A.HorzVP, B.HorzVP) && near(A.VertVal, B.VertVal) &&
           near(A.VertVP, B.VertVP) && near(A.Stretch, B.Stretch);
}

std::string Show(const TQelStoredView &A)
{
    // Text for failure messages only. The numbers come out with six significant digits, so two
    // views that SameView tells apart can still print alike.
    return QStringLiteral("(%1, %2, %3, %4) h %5/%6 v %7/%8 s %9")
        .arg(A.DestRect.Left)
        .arg(A.DestRect.Top)
        .arg(A.DestRect.Right)
        .arg(A.DestRect.Bottom)
        .arg(A.HorzVal)
        .arg(A.HorzVP)
        .arg(A.VertVal)
        .arg(A.VertVP)
        .arg(A.Stretch)
        .toStdString();
}

// Fixture for a picture body on a plain host widget. The page log and the segment body factories
// are global, so SetUp and TearDown have to leave them clean for the next test. Bodies belong to
// FHost: replacing the host deletes them, and pointers to them must not be used afterwards.
class PicWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(900, 600);
        // The handler captures this, so it must not outlive the fixture; TearDown removes it.
        QelSetPageLog(
            [this](const QString &AType, const QString &AText) { FLog << AType + ": " + AText; });
        // The pattern is 2:1, wider in proportion than the 500 x 320 body, so the width decides
        // its fitted stretch.
        FPattern = Write("pattern.png", Png(TestPattern(2000, 1000)));
    }
    void TearDown() override
    {
        // The handler goes before the host, so nothing logged while the widgets are destroyed
        // reaches FLog.
        QelSetPageLog(nullptr);
        FHost.reset();
        // Empties the factories that PicOnPage registers, so that no registration leaks into
        // another test.
        QelSegmentBodies() = TQelSegmentBodyFactories();
    }
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = FDir.filePath(AName);
        QFile file(path);
        // EXPECT is used because the ASSERT macros need a function returning void. The file is
        // closed, and so flushed, when it leaves scope, before a caller can load it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }
    // A picture body of 500 x 320 design units on the host at AScale.
    TQelPic *MakePic(double AScale, bool ABars)
    {
        // The order matters: geometry and bars are set first, then the host is shown and scaled,
        // and events run so that the desk has its final size before the picture is loaded and
        // fitted.
        auto *pic = new TQelPic(FHost.get(), TQelPageParents());
        pic->setGeometry(10, 10, 500, 320);
        pic->SetScrollHorzVisible(ABars);
        pic->SetScrollVertVisible(ABars);
        FHost->show();
        if (AScale != 1.0)
            QelApplyScale(FHost.get(), AScale);
        QApplication::processEvents();
        pic->SetPictureFileName(FPattern);
        QApplication::processEvents();
        return pic;
    }
    // Design units to the desk's pixels.
    static QPoint Px(const TQelPic *APic, double AX, double AY)
    {
        // Takes the scale from the body itself, so a test can give the same design point at each
        // scale: (100, 120) stays as it is at 100 % and becomes (150, 180) at 150 %.
        const double f = QelScaleOf(APic);
        return QPoint(int(std::lround(AX * f)), int(std::lround(AY * f)));
    }

    std::unique_ptr<QWidget> FHost;
    QTemporaryDir FDir;
    QString FPattern;
    // One "type: text" entry for each message, which is why a warning is compared as "W: ...".
    QStringList FLog;
};

// The same gestures as real events give the view the zoom view gives for
// them in design units, at both scales and with or without bars; the bars
// never change their visibility, so no zoom is undone by a refit.
TEST_F(PicWidget, GesturesOnTheDesk)
{
    for (const double scale : {1.0, 1.5}) {
        for (const bool bars : {true, false}) {
            SCOPED_TRACE(QStringLiteral("scale %1, bars %2").arg(scale).arg(bars).toStdString());
            // Each combination gets a fresh, unscaled host; the assignment deletes the previous
            // one together with its body.
            FHost = std::make_unique<QWidget>();
            FHost->resize(900, 600);
            TQelPic *pic = MakePic(scale, bars);
            QWidget *desk = pic->Desk();
            const QSize deskSize = desk->size();
            // This view without a widget is the expected result: it gets the same picture, desk
            // size and gestures, in design units, and is compared with the body after the steps.
            TQelZoomView want;
            want.SetPicture(2000, 1000);
            want.Resize(pic->DeskDesignWidth(), pic->DeskDesignHeight());
            EXPECT_TRUE(SameView(pic->View(), want.Stored())) << Show(pic->View());
            // The stretch is picture pixels per design unit, so a smaller number means a larger
            // picture on the desk.
            const double fitted = want.Stretch();

            const auto drag = [&](QPointF AFrom, QPointF ATo, Qt::MouseButton AButton,
                                  Qt::KeyboardModifiers AModifiers) {
                // The press carries no modifiers and the release does, so Ctrl counts as it is
                // when the button comes up. Only left-button drags are passed on to want.
                QTest::mousePress(desk, AButton, {}, Px(pic, AFrom.x(), AFrom.y()));
                QTest::mouseRelease(desk, AButton, AModifiers, Px(pic, ATo.x(), ATo.y()));
                if (AButton == Qt::LeftButton) {
                    want.LeftDown(AFrom);
                    want.LeftUp(ATo, AModifiers.testFlag(Qt::ControlModifier));
                }
                QApplication::processEvents();
            };
            // Too small a drag, and another button: nothing.
            drag({100, 120}, {130, 130}, Qt::LeftButton, {});
            // This drag would be large enough for a band, so only the button can be the reason
            // that it does nothing.
            drag({60, 40}, {260, 240}, Qt::RightButton, {});
            EXPECT_DOUBLE_EQ(pic->View().Stretch, fitted);
            EXPECT_FALSE(pic->horizontalScrollBar()->isEnabled());
            // A band zoom; the bars become enabled, shown as before.
            drag({100, 120}, {140, 160}, Qt::LeftButton, {});
            EXPECT_LT(pic->View().Stretch, fitted / 4);
            EXPECT_TRUE(SameView(pic->View(), want.Stored())) << Show(pic->View());
            EXPECT_TRUE(pic->horizontalScrollBar()->isEnabled());
            // Enabled and visible are separate states: the zoom enables the bars, but hidden bars
            // stay hidden.
            EXPECT_EQ(pic->horizontalScrollBar()->isVisible(), bars);
            EXPECT_EQ(pic->verticalScrollBar()->isVisible(), bars);
            // A scroll bar holds whole numbers, so a position in picture pixels is multiplied by
            // BarSteps and rounded.
            EXPECT_EQ(pic->horizontalScrollBar()->value(),
                      std::lround(want.HorzBar().Value * TQelPic::BarSteps));
            // A further round delivers any resize still pending; a desk that changed size here
            // could be fitted again and lose the zoom.
            QApplication::processEvents();
            EXPECT_EQ(desk->size(), deskSize);
            EXPECT_TRUE(SameView(pic->View(), want.Stored())) << "the zoom survives";
            // Ctrl and a drag pans.
            const TQelStoredView zoomed = pic->View();
            drag({200, 100}, {260, 120}, Qt::LeftButton, Qt::ControlModifier);
            EXPECT_TRUE(SameView(pic->View(), want.Stored())) << Show(pic->View());
            // The picture follows the mouse to the right, so its left edge grows while the first
            // picture pixel in view, HorzVal, falls.
            EXPECT_GT(pic->View().DestRect.Left, zoomed.DestRect.Left);
            EXPECT_LT(pic->View().HorzVal, zoomed.HorzVal);
            // Double click, and Qt's release after it at another place.
            QTest::mouseDClick(desk, Qt::LeftButton, {}, Px(pic, 300, 100));
            // If this release were taken for the end of a drag from the double click, it would
            // make a band of 260 x 180 units and zoom again.
            QTest::mouseRelease(desk, Qt::LeftButton, {}, Px(pic, 40, 280));
            QApplication::processEvents();
            EXPECT_DOUBLE_EQ(pic->View().Stretch, fitted);
            EXPECT_FALSE(pic->horizontalScrollBar()->isEnabled());
            EXPECT_EQ(desk->size(), deskSize);
            EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
        }
    }
}

// A bar the user moves moves the picture at the stretch.
TEST_F(PicWidget, BarMovesThePicture)
{
    TQelPic *pic = MakePic(1.0, true);
    QTest::mousePress(pic->Desk(), Qt::LeftButton, {}, QPoint(100, 120));
    QTest::mouseRelease(pic->Desk(), Qt::LeftButton, {}, QPoint(160, 180));
    const TQelStoredView zoomed = pic->View();
    QScrollBar *bar = pic->horizontalScrollBar();
    // Ten times BarSteps is ten picture pixels. The view may differ from that by up to one step,
    // because the bar's starting value was rounded.
    bar->setValue(bar->value() + 10 * TQelPic::BarSteps);
    EXPECT_NEAR(pic->View().HorzVal, zoomed.HorzVal + 10, 1.0 / TQelPic::BarSteps);
    // A move in picture pixels becomes design units by dividing by the stretch: 10 pixels at a
    // stretch of 0.5 move the picture 20 units left. The actual change of HorzVal is used, not 10,
    // so the bar's rounding does not disturb the narrow tolerance.
    EXPECT_NEAR(pic->View().DestRect.Left,
                zoomed.DestRect.Left - (pic->View().HorzVal - zoomed.HorzVal) / zoomed.Stretch,
                1e-9);
    // Qt limits the value to the maximum, where the visible part ends exactly at the picture's
    // right edge, pixel 2000.
    bar->setValue(bar->maximum() + 100);
    EXPECT_NEAR(pic->View().HorzVal, 2000 - pic->View().HorzVP, 1.0 / TQelPic::BarSteps);
}

// A file name that gives no picture empties it; a refused file empties it
// too and raises; a picture of the size before keeps the view, one of
// another size is fitted; bytes are fitted, refused bytes change nothing.
TEST_F(PicWidget, PictureFromFileAndBytes)
{
    TQelPic *pic = MakePic(1.0, true);
    const QString same = Write("same.png", Png(TestPattern(2000, 1000)));
    const QString small = Write("small.png", Png(TestPattern(300, 300)));
    const QString big = Write("big.png", TooLargePng());
    EXPECT_EQ(pic->Picture().size(), QSize(2000, 1000));
    // A fitted picture leaves nothing to scroll, so the bar's range is empty.
    EXPECT_EQ(pic->horizontalScrollBar()->maximum(), 0);

    // The rectangle is 1000 units wide, which at a stretch of 2 covers the 2000 picture pixels.
    // Setting it makes this a restored view, which the next two loads must not fit again.
    pic->SetDestRect(-100, -50, 900, 450, 20, 1000, 10, 500, 2);
    pic->SetPictureFileName(same);
    EXPECT_EQ(pic->View().DestRect.Left, -100) << "same size: the view stays";
    pic->SetPictureFileName(small);
    EXPECT_EQ(pic->View().DestRect.Left, -100) << "a restored view stays";
    // The range follows the new picture's 300 pixels although the view is kept.
    EXPECT_EQ(pic->ZoomView().HorzBar().Maximum, 300);

    // A second body is needed because the first holds a restored view; this one has none and is
    // fitted when the size changes.
    auto *fresh = new TQelPic(FHost.get(), TQelPageParents());
    fresh->setGeometry(10, 340, 300, 200);
    fresh->show();
    QApplication::processEvents();
    fresh->SetPictureFileName(FPattern);
    const double fittedWide = fresh->View().Stretch;
    fresh->SetPictureFileName(small);
    EXPECT_NE(fresh->View().Stretch, fittedWide) << "another size is fitted";
    // A square picture on a desk wider than high is limited by the height: with 200 units of
    // height the stretch would be 300 / 200 = 1.5.
    EXPECT_DOUBLE_EQ(fresh->View().Stretch, 300 / fresh->DeskDesignHeight());

    // An empty name, a missing file and a directory are no errors: nothing is thrown and the name
    // is kept. The small picture is loaded first each time, so that there is one to lose.
    for (const QString &none : {QString(), FDir.filePath("missing.png"), FDir.path()}) {
        fresh->SetPictureFileName(small);
        fresh->SetPictureFileName(none);
        EXPECT_TRUE(fresh->Picture().isNull());
        EXPECT_EQ(fresh->PictureFileName(), none);
        EXPECT_EQ(fresh->ZoomView().HorzBar().Maximum, 0);
        EXPECT_EQ(fresh->ZoomView().VertBar().Maximum, 0);
    }
    fresh->SetPictureFileName(small);
    try {
        fresh->SetPictureFileName(big);
        // Reached only when the load did not throw; the test then goes on to the checks below.
        ADD_FAILURE() << "no error";
    } catch (const EQelError &AError) {
        EXPECT_EQ(AError.Message(),
                  "Cannot load the picture " + big + ": too large (10000 x 10000 pixels)");
    }
    EXPECT_TRUE(fresh->Picture().isNull());

    // At 4:1 the width is the limit, so the stretch is 400 divided by the desk's width.
    fresh->LoadFromBytes(Png(TestPattern(400, 100)), "bytes");
    EXPECT_EQ(fresh->Picture().size(), QSize(400, 100));
    EXPECT_DOUBLE_EQ(fresh->View().Stretch, 400 / fresh->DeskDesignWidth());
    EXPECT_THROW(fresh->LoadFromBytes(QByteArray("not a picture"), "bytes"), EQelError);
    EXPECT_THROW(fresh->LoadFromBytes(TooLargePng(), "bytes"), EQelError);
    // Both refused loads left the 400 x 100 picture in place, whereas a refused file empties the
    // body.
    EXPECT_EQ(fresh->Picture().size(), QSize(400, 100));
}

// What a user sees: the test pattern fitted, after a band zoom, and at
// 150 %; outside the picture the desk's background.
TEST_F(PicWidget, Screenshots)
{
    TQelPic *pic = MakePic(1.0, true);
    QImage shot = pic->grab().toImage();
    EXPECT_TRUE(shot.save(PicArtifactPath("picture.png")));
    const QPoint deskAt = pic->Desk()->geometry().topLeft();
    // The shot shows the whole body, so the desk's offset is added to a point given in the desk's
    // design units.
    const auto deskPixel = [&](const QImage &AShot, QPointF ADesign, double AScale) {
        return AShot.pixelColor(deskAt +
                                QPoint(int(ADesign.x() * AScale), int(ADesign.y() * AScale)));
    };
    // The picture is 2:1 on a higher desk: as wide as the desk, centred.
    const TQelDeskRect fitted = pic->View().DestRect;
    // On a desk of 480 x 300, for example, the picture would be 480 x 240 with margins of 30 above
    // and below. The margin must exceed 20 so that the background sample lies clearly outside the
    // picture.
    EXPECT_NEAR(fitted.Left, 0, 1e-9);
    EXPECT_GT(fitted.Top, 20);
    // At a stretch of about 4 this is near picture pixel (80, 160): inside the frame and between
    // the grid lines, so the pure quadrant colour is expected.
    EXPECT_EQ(deskPixel(shot, {fitted.Left + 20, fitted.Top + 40}, 1), QColor(0xE5, 0x39, 0x35));
    EXPECT_EQ(deskPixel(shot, {fitted.Right - 20, fitted.Bottom - 40}, 1),
              QColor(0xFD, 0xD8, 0x35));
    EXPECT_EQ(deskPixel(shot, {150, fitted.Top / 2}, 1),
              pic->Desk()->palette().color(pic->Desk()->backgroundRole()));

    QTest::mousePress(pic->Desk(), Qt::LeftButton, {}, QPoint(200, 110));
    QTest::mouseRelease(pic->Desk(), Qt::LeftButton, {}, QPoint(280, 170));
    QApplication::processEvents();
    shot = pic->grab().toImage();
    EXPECT_TRUE(shot.save(PicArtifactPath("picture_zoomed.png")));
    EXPECT_TRUE(pic->horizontalScrollBar()->isEnabled());

    FHost = std::make_unique<QWidget>();
    FHost->resize(900, 600);
    pic = MakePic(1.5, true);
    shot = pic->grab().toImage();
    EXPECT_TRUE(shot.save(PicArtifactPath("picture_150.png")));
    // The body's 500 design units become 500 * 1.5 = 750 pixels.
    EXPECT_EQ(pic->width(), 750);
    const TQelDeskRect scaled = pic->View().DestRect;
    EXPECT_EQ(deskPixel(shot, {scaled.Left + 20, scaled.Top + 40}, 1.5), QColor(0xE5, 0x39, 0x35));
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// A view stored at 100 % and restored at 150 % shows the same part of the
// picture: the view is kept in design units and picture pixels.
TEST_F(PicWidget, AStoredViewShowsTheSamePartAtAnotherScale)
{
    TQelPic *pic = MakePic(1.0, true);
    QTest::mousePress(pic->Desk(), Qt::LeftButton, {}, QPoint(120, 60));
    QTest::mouseRelease(pic->Desk(), Qt::LeftButton, {}, QPoint(300, 200));
    QApplication::processEvents();
    const TQelStoredView stored = pic->View();
    // Without a real zoom the fitted view could give the same result at both scales and the
    // comparison would prove little.
    ASSERT_TRUE(pic->ZoomView().HorzBar().Enabled);
    const QPointF design(150, 90);
    // The desk alone is grabbed, so at 100 % a design point is directly a pixel of the shot. This
    // and the picture pixel are taken now because replacing the host deletes the body.
    const QImage before = pic->Desk()->grab().toImage();
    const QPoint pixel = pic->ZoomView().DeskToPicture(design);

    FHost = std::make_unique<QWidget>();
    FHost->resize(900, 600);
    TQelPic *scaled = MakePic(1.5, true);
    const TQelDeskRect &r = stored.DestRect;
    scaled->SetDestRect(r.Left, r.Top, r.Right, r.Bottom, stored.HorzVal, stored.HorzVP,
                        stored.VertVal, stored.VertVP, stored.Stretch);
    QApplication::processEvents();
    EXPECT_TRUE(SameView(scaled->View(), stored)) << Show(scaled->View());
    EXPECT_EQ(scaled->ZoomView().DeskToPicture(design), pixel);
    const QImage after = scaled->Desk()->grab().toImage();
    // The design point (150, 90) is at pixel (225, 135) on the scaled desk and must show the same
    // colour.
    EXPECT_EQ(after.pixelColor(Px(scaled, design.x(), design.y())),
              before.pixelColor(design.toPoint()));
    EXPECT_TRUE(FLog.isEmpty()) << FLog.join("\n").toStdString();
}

// A page with picture segments built as the form builder builds them.
class PicOnPage : public PicWidget {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the host. The body factories are registered
        // before any segment gets its type, so that AddSeg can rely on the body being there.
        PicWidget::SetUp();
        QelRegisterGridBody();
        QelRegisterPicBody();
        FHost->show();
        FPage = TQelPage::Place(FHost.get(), FHost.get());
        FCat = FPage->PrimaryDivs()->Add()->Categories()->Add();
        FCat->SetOpened(true);
    }
    TQelPageSegment *AddSeg(TQelPageSegmentType AType)
    {
        TQelPageSegment *seg = FCat->Segments()->Add();
        seg->SetSegmentType(AType);
        if (AType == stPic)
            seg->HeightOpened = 200;
        return seg;
    }
    static TQelPic *PicOf(TQelPageSegment *ASegment)
    {
        // Gives null when the segment's body is not a TQelPic, so a test should check the result
        // before relying on it.
        return dynamic_cast<TQelPic *>(ASegment->Pic());
    }
    void Ready()
    {
        // To be called once the segments are added and before anything that depends on sizes: it
        // sizes the page, activates the layouts and lets the resulting events run.
        FPage->SetAutoSize();
        FPage->Resize();
        QelActivateLayouts(FHost.get());
        QApplication::processEvents();
    }
    TQelPage *FPage = nullptr; // owned by the host
    TQelPageCategory *FCat = nullptr;
};

// Counts the resize events of the widget it is installed on. It returns false, so the widget still
// handles them as usual.
class TResizeCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Resize)
            ++Count;
        return false;
    }
};

// The segment's height is recalculated on every resize; when it stays, the
// resize goes no further.
TEST_F(PicOnPage, ResizeFitsWithoutALoop)
{
    TQelPageSegment *seg = AddSeg(stPic);
    TQelPic *pic = PicOf(seg);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Parents().Pic, pic);
    EXPECT_EQ(pic->Parents().Segment, seg);
    pic->SetPictureFileName(FPattern);
    Ready();
    EXPECT_DOUBLE_EQ(seg->PanelHeight(), 200);
    TResizeCounter counter;
    // Installed after the first layout, so only the resizes caused by shrinking the host are
    // counted.
    pic->Desk()->installEventFilter(&counter);
    FHost->resize(800, 600);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const int settled = counter.Count;
    EXPECT_LE(settled, 2);
    // A loop would keep producing resizes, so five more rounds must not add a single one to the
    // settled count.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(counter.Count, settled);
    TQelZoomView want;
    want.SetPicture(2000, 1000);
    want.Resize(pic->DeskDesignWidth(), pic->DeskDesignHeight());
    EXPECT_TRUE(SameView(pic->View(), want.Stored())) << Show(pic->View());
    // The counter lives on the stack and the desk outlives it, so the filter is removed first.
    pic->Desk()->removeEventFilter(&counter);
}

// The view goes to OnSaveRect when the page is cleared, once, while the
// segment still exists; never from the body's destructor.
TEST_F(PicOnPage, ViewHandedOverWhenThePageIsCleared)
{
    TQelPageSegment *stored = AddSeg(stPic);
    TQelPageSegment *unstored = AddSeg(stPic);
    TQelPageSegment *unbound = AddSeg(stPic);
    Ready();
    struct THanded {
        TQelPageSegment *Segment;
        TQelPic *Pic;
        TQelStoredView View;
        QString Definition;
        bool SegmentAlive;
    };
    std::vector<THanded> handed;
    // The handler keeps ASegment by value because that parameter ends with bind, long before the
    // page is cleared; the list is captured by reference.
    const auto bind = [&](TQelPageSegment *ASegment, const QString &ADefinition) {
        ASegment->Pic()->SetDefinition(ADefinition);
        ASegment->Pic()->SetOnSaveRect([&, ASegment](const TQelPageParents &ASender,
                                                     const TQelStoredView &AView,
                                                     const QString &ADef) {
            // Evaluated during the call: the sender's segment must still exist and still give the
            // same body, which could not be tested after Clear.
            const bool alive = ASender.Segment && ASender.Segment->Pic() == ASegment->Pic();
            handed.push_back({ASender.Segment, ASender.Pic, AView, ADef, alive});
        });
    };
    // Of the three segments only this one has both a definition and a handler. The second lacks
    // the definition and the third the handler, so neither may report.
    bind(stored, QStringLiteral("orders.pic"));
    bind(unstored, QString());
    unbound->Pic()->SetDefinition(QStringLiteral("no handler"));
    stored->Pic()->SetPictureFileName(FPattern);
    // All nine numbers differ and have fractions, so a swapped or rounded field shows up in the
    // exact comparisons below.
    stored->Pic()->SetDestRect(-12.345, 7.125, 987.6543, 611.1, 123.456, 400.25, 33.3, 200.125,
                               1.2345);
    TQelPic *pic = PicOf(stored);
    QPointer<TQelPic> alive(pic);

    FPage->Clear();
    // ASSERT, because the next lines read the first entry. The segment pointer in it is only
    // compared by then, not followed.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].Segment, stored);
    EXPECT_EQ(handed[0].Pic, pic);
    EXPECT_TRUE(handed[0].SegmentAlive);
    EXPECT_EQ(handed[0].Definition, "orders.pic");
    EXPECT_EQ(handed[0].View.DestRect.Left, -12.345);
    EXPECT_EQ(handed[0].View.DestRect.Bottom, 611.1);
    EXPECT_EQ(handed[0].View.HorzVal, 123.456);
    EXPECT_EQ(handed[0].View.VertVP, 200.125);
    EXPECT_EQ(handed[0].View.Stretch, 1.2345);
    // The body goes later with its panel, and says nothing then.
    EXPECT_TRUE(alive);
    // processEvents alone does not deliver a deleteLater made outside a running event loop, so the
    // deferred deletions are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(alive);
    EXPECT_EQ(handed.size(), 1u);

    // A body freed without the page's clear hands nothing over.
    auto *lone = new TQelPic(FHost.get(), TQelPageParents());
    // With a definition and a handler this body has what a report needs, so its silence comes from
    // the destructor not reporting.
    lone->SetDefinition(QStringLiteral("lone"));
    lone->SetOnSaveRect([&](const TQelPageParents &, const TQelStoredView &, const QString &) {
        handed.push_back({});
    });
    delete lone;
    EXPECT_EQ(handed.size(), 1u);
}

// A grid linked to the picture: each row shows its file; a row without one
// shows nothing, a row with a refused file shows nothing and logs "W".
TEST_F(PicOnPage, LinkedGridFollowsTheSelectedRow)
{
    TQelPageSegment *gridSeg = AddSeg(stGrid);
    TQelPageSegment *picSeg = AddSeg(stPic);
    auto *gridWidget = dynamic_cast<TQelSimpleGridWidget *>(gridSeg->Grid());
    ASSERT_NE(gridWidget, nullptr);
    TQelSimpleGrid &grid = gridWidget->Grid();
    TQelSgColumn *column = grid.Columns().Add();
    column->SetWidth(300);
    column->CellVisible = true;
    // The link is the column's: the text of its cell in the selected row becomes the picture's
    // file name.
    column->LinkedSegment = picSeg;
    grid.Columns().HasLinkedColumns = true;
    const QString wide = Write("wide.png", Png(TestPattern(400, 100)));
    const QString big = Write("big.png", TooLargePng());
    const QString square = Write("square.png", Png(TestPattern(200, 200)));
    // One row for each case: a good file, no name, a refused file, a missing file and a picture of
    // another shape.
    const QStringList files{wide, QString(), big, FDir.filePath("gone.png"), square};
    grid.SetRowCount(files.size());
    for (int r = 0; r < files.size(); ++r)
        grid.DataCells(0, r)->SetText(files.at(r));
    gridWidget->GridLayout();
    Ready();
    TQelPic *pic = PicOf(picSeg);
    const QPoint centre = pic->Desk()->geometry().center();
    const QColor background = pic->Desk()->palette().color(pic->Desk()->backgroundRole());
    // The desk pixel of the picture point (0.15 w, 0.7 h): in the blue
    // quadrant, clear of lines, circle and text.
    const auto bluePoint = [&](QSize APicture) {
        // The view is read on each call because each picture is fitted anew. For 400 x 100 the
        // point is pixel (60, 70), for 200 x 200 it is (30, 140).
        const TQelStoredView view = pic->View();
        const double x = view.DestRect.Left + 0.15 * APicture.width() / view.Stretch;
        const double y = view.DestRect.Top + 0.7 * APicture.height() / view.Stretch;
        return pic->Desk()->geometry().topLeft() + QPoint(int(x), int(y));
    };

    struct TRow {
        // The last entry returns to row 0 to show that a picture comes back after others and after
        // empty rows.
        int Row;
        QSize Picture; // empty: no picture
        QString Logged;
    } const rows[] = {
        {0, QSize(400, 100), QString()},
        {1, QSize(), QString()},
        {2, QSize(), "W: Cannot load the picture " + big + ": too large (10000 x 10000 pixels)"},
        {3, QSize(), QString()},
        {4, QSize(200, 200), QString()},
        {0, QSize(400, 100), QString()},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Row);
        // Cleared for each row, so that a warning is counted only for the row that caused it.
        FLog.clear();
        gridWidget->SetSelectedRow(row.Row);
        QApplication::processEvents();
        // The name is kept even when the file is missing or refused.
        EXPECT_EQ(pic->PictureFileName(), files.at(row.Row));
        if (row.Picture.isEmpty())
            EXPECT_TRUE(pic->Picture().isNull());
        else
            EXPECT_EQ(pic->Picture().size(), row.Picture);
        EXPECT_EQ(picSeg->LinkedCell, grid.Cells(rtDisplayData, 0, row.Row));
        // Only the refused file logs, and exactly once: the load error ends as a warning with the
        // same text and does not leave the selection. A missing file stays silent.
        EXPECT_EQ(FLog, row.Logged.isEmpty() ? QStringList() : QStringList{row.Logged});
        const QImage shot = pic->grab().toImage();
        if (row.Picture.isEmpty())
            EXPECT_EQ(shot.pixelColor(centre), background) << "nothing drawn";
        else
            EXPECT_EQ(shot.pixelColor(bluePoint(row.Picture)), QColor(0x1E, 0x88, 0xE5));
    }
}

} // namespace
