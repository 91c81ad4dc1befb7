// Tests of the scale helper, the icon font and the style sheet loader.
#include "uQelIconFont.h"
#include "uQelScale.h"
#include "uQelStyleColors.h"
#include "uQelStyleSheet.h"
#include "uTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QScrollArea>

namespace {

// Checks the scaling of widget trees, the icon font lookup and the loading of style sheets. The
// scale tests build widgets in design units, apply a factor with QelApplyScale and compare
// geometry, fonts and margins with the design value times the factor. TPanel supplies a tree with
// both kinds of placement, a freely placed label and a fixed-size button in a layout. Several
// tests apply a second factor, which shows that results come from remembered design values and do
// not build up. The style sheet tests change the application object, which all tests share.
struct TPanel {
    // Parent of the other widgets and so their owner; the pointers below are valid only as long as
    // this panel.
    QWidget panel;
    QLabel *label;       // placed freely at (8, 8), 100 x 20
    QPushButton *button; // fixed 33 x 22 in a layout
    QWidget *holder;
    TPanel()
    {
        panel.resize(400, 300);
        label = new QLabel(QStringLiteral("x"), &panel);
        label->setGeometry(8, 8, 100, 20);
        QFont f = label->font();
        // A size of its own makes the expected result independent of the application font: 10
        // becomes 15 at factor 1.5.
        f.setPointSizeF(10);
        label->setFont(f);
        holder = new QWidget(&panel);
        holder->setGeometry(0, 100, 300, 40);
        auto *h = new QHBoxLayout(holder);
        h->setContentsMargins(8, 4, 8, 4);
        h->setSpacing(6);
        button = new QPushButton(QStringLiteral("U"), holder);
        button->setFixedSize(33, 22);
        h->addWidget(button);
    }
};

} // namespace

TEST(Scale, FreeGeometryFixedSizesFontsAndMarginsFollowTheFactor)
{
    TPanel p;
    // The button has no font of its own, so its design size is the application's font for its
    // class, read before scaling.
    double appSize = QApplication::font(p.button).pointSizeF();
    QelApplyScale(&p.panel, 1.5);
    // Position and size both follow: 8 * 1.5 = 12, 100 * 1.5 = 150 and 20 * 1.5 = 30.
    EXPECT_EQ(p.label->geometry(), QRect(12, 12, 150, 30));
    EXPECT_DOUBLE_EQ(p.label->font().pointSizeF(), 15.0);
    EXPECT_EQ(p.button->minimumSize(), QSize(50, 33)); // 49.5 rounds up
    EXPECT_DOUBLE_EQ(p.button->font().pointSizeF(), appSize * 1.5);
    EXPECT_EQ(p.holder->layout()->contentsMargins(), QMargins(12, 6, 12, 6));
    EXPECT_EQ(p.holder->layout()->spacing(), 9);
    // Asked of a child, the factor is that of the scaled panel above it.
    EXPECT_DOUBLE_EQ(QelScaleOf(p.button), 1.5);

    // Scaling again starts from the design values, not from the last result.
    QelApplyScale(&p.panel, 1.0);
    EXPECT_EQ(p.label->geometry(), QRect(8, 8, 100, 20));
    EXPECT_DOUBLE_EQ(p.label->font().pointSizeF(), 10.0);
    EXPECT_EQ(p.button->minimumSize(), QSize(33, 22));
    EXPECT_EQ(p.holder->layout()->contentsMargins(), QMargins(8, 4, 8, 4));
}

TEST(Scale, AWidgetAddedToAScaledPanelTakesItsDesignFontNotTheInheritedOne)
{
    TPanel p;
    QelApplyScale(&p.panel, 2.0);
    auto *late = new QLabel(QStringLiteral("late"), &p.panel);
    late->setGeometry(10, 200, 50, 10);
    // The same factor again must pick up the new label and leave the others as they are. The late
    // label inherits a font that is already enlarged, so taking that as its design size would
    // scale it twice.
    QelApplyScale(&p.panel, 2.0);
    EXPECT_EQ(late->geometry(), QRect(20, 400, 100, 20));
    EXPECT_DOUBLE_EQ(late->font().pointSizeF(), QApplication::font(late).pointSizeF() * 2);
    // 10 * 2 = 20; a second doubling would give 40.
    EXPECT_DOUBLE_EQ(p.label->font().pointSizeF(), 20.0);
}

TEST(Scale, AWidgetCreatedLaterIsScaledWhenItIsFirstShown)
{
    TPanel p;
    QelApplyScale(&p.panel, 2.0);
    // The panel has to be visible, or showing a child later would not really show it.
    p.panel.show();
    auto *late = new QLabel(QStringLiteral("late"), &p.panel);
    late->setGeometry(10, 150, 50, 20);
    QFont f = late->font();
    f.setPointSizeF(8);
    late->setFont(f);
    auto *combo = new QComboBox(&p.panel);
    // An editable combo box has a line edit inside, the inner part checked below.
    combo->setEditable(true);
    combo->setGeometry(10, 200, 100, 22);
    late->show();
    combo->show();
    EXPECT_EQ(late->geometry(), QRect(20, 300, 100, 40));
    EXPECT_DOUBLE_EQ(late->font().pointSizeF(), 16.0);
    EXPECT_EQ(combo->geometry(), QRect(20, 400, 200, 44));
    // The combo box's own parts are its business.
    EXPECT_FALSE(combo->lineEdit()->property("qelDesignGeometry").isValid());
    // It has no stored design geometry but still lies in the scaled panel, so it reports the
    // panel's factor.
    EXPECT_DOUBLE_EQ(QelScaleOf(combo->lineEdit()), 2.0);
    // A widget in no scaled panel is left alone.
    QLabel alone(QStringLiteral("alone"));
    alone.setGeometry(5, 5, 40, 10);
    alone.show();
    EXPECT_EQ(alone.size(), QSize(40, 10));
}

TEST(Scale, KeptGeometryAndScrollContentAreLeftToTheirOwner)
{
    QWidget panel;
    auto *side = new QWidget(&panel);
    side->setGeometry(0, 0, 120, 100);
    // Marks the widget's place as its owner's business; at factor 2 it would otherwise become 240
    // x 200.
    QelScaleKeepGeometry(side);
    auto *area = new QScrollArea(&panel);
    area->setGeometry(200, 0, 100, 100);
    auto *content = new QWidget;
    content->resize(106, 570);
    auto *inner = new QLabel(QStringLiteral("Debug"), content);
    inner->setGeometry(8, 14, 60, 16);
    // The area takes the content as a child, which brings the inner label into the panel's tree
    // before the scaling.
    area->setWidget(content);
    QelApplyScale(&panel, 2.0);
    EXPECT_EQ(side->geometry(), QRect(0, 0, 120, 100));
    EXPECT_EQ(area->geometry(), QRect(400, 0, 200, 200));
    EXPECT_EQ(inner->geometry(), QRect(16, 28, 120, 32));
    EXPECT_DOUBLE_EQ(QelScaleOf(inner), 2.0);
}

TEST(Scale, UnscaledWidgetsReportFactorOne)
{
    QWidget w;
    EXPECT_DOUBLE_EQ(QelScaleOf(&w), 1.0);
    // 218 * 1.5 is exactly 327, so no rounding is involved.
    EXPECT_EQ(QelScaled(218, 1.5), 327);
}

TEST(IconFont, TheVersionFiveFontIsInstalledAndHasTheCloseGlyph)
{
    // Fatal, because the glyph checks below mean nothing without the font; the message lists the
    // folders searched.
    ASSERT_TRUE(QelLoadIconFonts())
        << "run scripts/install-deps.sh: " << QelIconFontFolders().join(", ").toStdString();
    EXPECT_TRUE(QelIconAvailable(QelIconWindowClose));
    QPushButton b;
    QelSetIconButton(&b, QelIconWindowClose);
    EXPECT_EQ(b.text(), QString(QChar(0xF410)));
    EXPECT_EQ(b.font().family(), QStringLiteral("Font Awesome 5 Free"));
}

TEST(IconFont, ACodePointWithoutGlyphShowsItsPlainTextNeverAWrongGlyph)
{
    QelLoadIconFonts();
    EXPECT_FALSE(QelIconAvailable(0x41)); // the icon font has no letters
    QPushButton b;
    QelSetIconButton(&b, 0x41);
    // This code point has no fallback text, so the button stays empty; the close icon falls back
    // to a multiplication sign.
    EXPECT_EQ(b.text(), QString());
    EXPECT_EQ(QelIconFallbackText(QelIconWindowClose), QString(QChar(0x00D7)));
}

class StyleSheet : public qeltest::TempDirTest {
protected:
    // The style sheet belongs to the application and would otherwise stay in force for later
    // tests.
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(StyleSheet, AStyleNameFindsItsQssInTheStylesFolder)
{
    QDir().mkpath(path("styles"));
    writeFile("styles/QelLight.qss", "QWidget { color: #123456; }");
    QString root = FDir->path() + "/";
    writeFile("styles/QelLight.colors", "[qelcolors]\ntext=#123456\n");
    EXPECT_TRUE(QelLoadStyleSheet(root, QelDefaultStyleName()));
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QWidget { color: #123456; }"));
    // A colour written without alpha is read as fully opaque, hence the leading FF.
    EXPECT_EQ(QelStyleColors().Text, 0xFF123456u) << "the colours beside the style sheet";
    EXPECT_FALSE(QelLoadStyleSheet(root, QStringLiteral("Missing.style")));
    EXPECT_EQ(QelStyleColors().Text, TQelStyleColors().Text) << "no style: the light palette";
}

TEST_F(StyleSheet, MissingOrBinaryStyleFilesAreIgnored)
{
    QDir().mkpath(path("styles"));
    // The length is given because the data contains a zero byte, where a plain string would end
    // after three characters.
    writeFile("styles/Dark.style", QByteArray("FMX\0\1\2", 6));
    QString root = FDir->path() + "/";
    // A sheet already in force, which the three failed loads below have to leave untouched.
    qApp->setStyleSheet(QStringLiteral("QLabel {}"));
    EXPECT_FALSE(QelLoadStyleSheet(root, QStringLiteral("Missing.style")));
    EXPECT_FALSE(QelLoadStyleSheet(root, QStringLiteral("Dark.style")));
    EXPECT_FALSE(QelLoadStyleSheet(root, QString()));
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel {}"));
}

TEST(Scale, AFixedSizeInANestedLayoutFollowsTheFactorAndEveryFontIsSetOnce)
{
    QWidget panel;
    auto *outer = new QVBoxLayout(&panel);
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    auto *button = new QPushButton(QStringLiteral("Code Select"), &panel);
    button->setFixedSize(121, 33);
    row->addWidget(button);
    // A style sheet fixes every widget's font when it is polished, so a
    // font set on the panel alone would not reach the button.
    panel.setStyleSheet(QStringLiteral("QPushButton { color: #123456; }"));
    button->ensurePolished();
    // Read after polishing, when the style sheet has settled the font, and before the first
    // scaling.
    double design = button->font().pointSizeF();
    QelApplyScale(&panel, 1.5);
    // Halves round up: 121 * 1.5 = 181.5 gives 182 and 33 * 1.5 = 49.5 gives 50.
    EXPECT_EQ(button->minimumSize(), QSize(182, 50));
    EXPECT_DOUBLE_EQ(button->font().pointSizeF(), design * 1.5);
    QelApplyScale(&panel, 2.0);
    // Twice the design size; scaling the previous result would give three times.
    EXPECT_DOUBLE_EQ(button->font().pointSizeF(), design * 2.0);
}
