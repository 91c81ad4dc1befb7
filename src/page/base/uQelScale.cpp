// This file contains the scale helper (see uQelScale.h).
#include "uQelScale.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

const char *const KFactor = "qelScaleFactor";
const char *const KFont = "qelDesignFont";         // point size (double)
const char *const KGeom = "qelDesignGeometry";     // QRect of a freely placed widget
const char *const KFixedW = "qelDesignFixedWidth"; // int, or absent
const char *const KFixedH = "qelDesignFixedHeight";
const char *const KKeepGeom = "qelScaleKeepGeometry";
const char *const KMargins = "qelDesignMargins"; // on the layout: QRect(l, t, r, b)
const char *const KSpacing = "qelDesignSpacing";

// True when ALayout or one of the layouts nested in it holds AWidget.
bool LayoutHolds(const QLayout *ALayout, const QWidget *AWidget)
{
    if (ALayout->indexOf(AWidget) >= 0)
        return true;
    for (int i = 0; i < ALayout->count(); ++i)
        if (const QLayout *inner = ALayout->itemAt(i)->layout())
            if (LayoutHolds(inner, AWidget))
                return true;
    return false;
}

bool InParentLayout(const QWidget *AWidget)
{
    const QWidget *p = AWidget->parentWidget();
    return p && p->layout() && LayoutHolds(p->layout(), AWidget);
}

bool IsScrollContent(const QWidget *AWidget)
{
    const QWidget *viewport = AWidget->parentWidget();
    const auto *area =
        viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == AWidget;
}

// True when the widget's own font names a size (a size set on the widget
// itself, not inherited from its parent).
bool HasOwnFontSize(const QWidget *AWidget)
{
    return AWidget->testAttribute(Qt::WA_SetFont) &&
           (AWidget->font().resolveMask() & QFont::SizeResolved);
}

// The design size of a widget's font: a size of its own (set by its
// creator), else the application's size for its kind. A style sheet gives
// every widget a copy of its parent's font when it is polished; such a copy
// (or a font inherited from a scaled parent) is not a size of its own.
double DesignFontSize(const QWidget *AWidget)
{
    double size = AWidget->font().pointSizeF();
    const QWidget *parent = AWidget->parentWidget();
    bool copied = parent && qFuzzyCompare(size, parent->font().pointSizeF());
    if (HasOwnFontSize(AWidget) && !copied)
        return size;
    return QApplication::font(AWidget).pointSizeF();
}

// Fonts: every widget of a scaled tree gets its design size times the
// factor set on itself, so the factor reaches it exactly once whether fonts
// propagate (no style sheet) or not (a style sheet fixes every widget's font).
void ScaleFont(QWidget *AWidget, double AFactor)
{
    QVariant v = AWidget->property(KFont);
    if (!v.isValid()) {
        v = DesignFontSize(AWidget);
        AWidget->setProperty(KFont, v);
    }
    double design = v.toDouble();
    if (design <= 0)
        return; // a font set in pixels keeps its size
    QFont f = AWidget->font();
    if (qFuzzyCompare(f.pointSizeF(), design * AFactor) && HasOwnFontSize(AWidget))
        return;
    f.setPointSizeF(design * AFactor);
    AWidget->setFont(f);
}

// The fonts of a standard control's own parts (the edit of a combo box, the
// bar of a tab widget).
void ScalePartFonts(QWidget *AControl, double AFactor)
{
    for (QWidget *part : AControl->findChildren<QWidget *>())
        if (!part->isWindow()) {
            part->setProperty(KFactor, AFactor);
            ScaleFont(part, AFactor);
        }
}

void CaptureFixed(QWidget *AWidget)
{
    if (AWidget->property(KFixedW).isValid() || AWidget->property(KFixedH).isValid() ||
        AWidget->property(KGeom).isValid())
        return;
    if (AWidget->minimumWidth() == AWidget->maximumWidth())
        AWidget->setProperty(KFixedW, AWidget->minimumWidth());
    else
        AWidget->setProperty(KFixedW, -1);
    if (AWidget->minimumHeight() == AWidget->maximumHeight())
        AWidget->setProperty(KFixedH, AWidget->minimumHeight());
    else
        AWidget->setProperty(KFixedH, -1);
}

// Children whose place their parent decides itself (the stack of a tab
// widget, the viewport and bars of a scroll area, the panes of a splitter).
bool PlacedByParent(const QWidget *AWidget)
{
    const QWidget *p = AWidget->parentWidget();
    return p &&
           (qobject_cast<const QTabWidget *>(p) || qobject_cast<const QAbstractScrollArea *>(p) ||
            qobject_cast<const QSplitter *>(p));
}

void ScaleGeometry(QWidget *AWidget, double AFactor)
{
    if (AWidget->isWindow() || AWidget->property(KKeepGeom).toBool() || IsScrollContent(AWidget) ||
        PlacedByParent(AWidget))
        return;
    if (InParentLayout(AWidget)) {
        CaptureFixed(AWidget);
        int w = AWidget->property(KFixedW).toInt();
        int h = AWidget->property(KFixedH).toInt();
        if (w >= 0)
            AWidget->setFixedWidth(QelScaled(w, AFactor));
        if (h >= 0)
            AWidget->setFixedHeight(QelScaled(h, AFactor));
        return;
    }
    QVariant g = AWidget->property(KGeom);
    if (!g.isValid()) {
        g = AWidget->geometry();
        AWidget->setProperty(KGeom, g);
    }
    QRect r = g.toRect();
    AWidget->setGeometry(QelScaled(r.x(), AFactor), QelScaled(r.y(), AFactor),
                         QelScaled(r.width(), AFactor), QelScaled(r.height(), AFactor));
}

void ScaleLayout(QLayout *ALayout, double AFactor)
{
    if (!ALayout)
        return;
    QVariant m = ALayout->property(KMargins);
    if (!m.isValid()) {
        QMargins cm = ALayout->contentsMargins();
        m = QRect(cm.left(), cm.top(), cm.right(), cm.bottom());
        ALayout->setProperty(KMargins, m);
        ALayout->setProperty(KSpacing, ALayout->spacing());
    }
    QRect d = m.toRect();
    ALayout->setContentsMargins(QelScaled(d.x(), AFactor), QelScaled(d.y(), AFactor),
                                QelScaled(d.width(), AFactor), QelScaled(d.height(), AFactor));
    int spacing = ALayout->property(KSpacing).toInt();
    if (spacing >= 0)
        ALayout->setSpacing(QelScaled(spacing, AFactor));
    for (int i = 0; i < ALayout->count(); ++i)
        if (QLayout *inner = ALayout->itemAt(i)->layout())
            ScaleLayout(inner, AFactor);
}

// Standard controls whose children are their own internals.
bool IsLeafControl(const QWidget *AWidget)
{
    return qobject_cast<const QComboBox *>(AWidget) || qobject_cast<const QLineEdit *>(AWidget) ||
           qobject_cast<const QAbstractButton *>(AWidget) ||
           qobject_cast<const QAbstractSpinBox *>(AWidget) ||
           qobject_cast<const QTabBar *>(AWidget) || qobject_cast<const QSlider *>(AWidget) ||
           (qobject_cast<const QAbstractScrollArea *>(AWidget) &&
            !qobject_cast<const QScrollArea *>(AWidget));
}

void ScaleTree(QWidget *AWidget, double AFactor, bool ATop)
{
    AWidget->setProperty(KFactor, AFactor);
    ScaleFont(AWidget, AFactor);
    if (!ATop)
        ScaleGeometry(AWidget, AFactor);
    if (IsLeafControl(AWidget)) {
        ScalePartFonts(AWidget, AFactor);
        return;
    }
    ScaleLayout(AWidget->layout(), AFactor);
    if (auto *area = qobject_cast<QScrollArea *>(AWidget)) {
        if (area->widget())
            ScaleTree(area->widget(), AFactor, false);
        return;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(AWidget)) {
        ScalePartFonts(tabs->tabBar(), AFactor);
        tabs->tabBar()->setProperty(KFactor, AFactor);
        ScaleFont(tabs->tabBar(), AFactor);
        if (QWidget *corner = tabs->cornerWidget(Qt::TopRightCorner))
            ScaleTree(corner, AFactor, true);
        for (int i = 0; i < tabs->count(); ++i)
            ScaleTree(tabs->widget(i), AFactor, true);
        return;
    }
    const auto children = AWidget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (!child->isWindow())
            ScaleTree(child, AFactor, false);
}

// The factor of the nearest scaled ancestor of a widget that is about to be
// shown for the first time; 0 when it has none, is scaled already, or lies
// inside a standard control or another window.
double LateFactor(const QWidget *AWidget)
{
    if (AWidget->isWindow() || AWidget->property(KFactor).isValid())
        return 0;
    for (const QWidget *w = AWidget->parentWidget(); w; w = w->parentWidget()) {
        if (IsLeafControl(w))
            return 0;
        QVariant v = w->property(KFactor);
        if (v.isValid())
            return v.toDouble();
        if (w->isWindow())
            return 0;
    }
    return 0;
}

// Scales a widget created into a scaled panel when it is
// shown for the first time, after its creator placed it.
class TQelLateScaler : public QObject {
public:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show && AObject->isWidgetType()) {
            auto *w = static_cast<QWidget *>(AObject);
            double f = LateFactor(w);
            if (f > 0) {
                w->setProperty(KFactor, f);
                ScaleFont(w, f);
                ScaleGeometry(w, f);
                if (IsLeafControl(w))
                    ScalePartFonts(w, f);
                else
                    ScaleLayout(w->layout(), f);
            }
        }
        return false;
    }
};

// The style's fixed sizes that belong to a control's look (the square of a
// check box, the circle of a radio button and the gaps after them) follow
// the scale of the widget they are asked for; all else is the style's own.
class TQelScaleStyle : public QProxyStyle {
public:
    explicit TQelScaleStyle(QStyle *ABase) : QProxyStyle(ABase) {}
    int pixelMetric(PixelMetric AMetric, const QStyleOption *AOption,
                    const QWidget *AWidget) const override
    {
        int value = QProxyStyle::pixelMetric(AMetric, AOption, AWidget);
        switch (AMetric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return AWidget ? std::max(1, QelScaled(value, QelScaleOf(AWidget))) : value;
        default:
            return value;
        }
    }
};

void InstallLateScaler()
{
    static TQelLateScaler *scaler = nullptr;
    if (scaler || !qApp)
        return;
    scaler = new TQelLateScaler;
    scaler->setParent(qApp);
    qApp->installEventFilter(scaler);
    if (!dynamic_cast<TQelScaleStyle *>(QApplication::style()))
        QApplication::setStyle(
            new TQelScaleStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace

void QelInstallScaleStyle()
{
    InstallLateScaler();
}

void QelApplyScale(QWidget *AWidget, double AFactor)
{
    if (!AWidget || AFactor <= 0)
        return;
    InstallLateScaler();
    ScaleTree(AWidget, AFactor, true);
}

double QelScaleOf(const QWidget *AWidget)
{
    for (const QWidget *w = AWidget; w; w = w->parentWidget()) {
        QVariant v = w->property(KFactor);
        if (v.isValid())
            return v.toDouble();
    }
    return 1.0;
}

void QelScalePainter(QPainter &APainter, const QWidget *AWidget)
{
    double f = QelScaleOf(AWidget);
    APainter.scale(f, f);
}

void QelScaleKeepGeometry(QWidget *AWidget)
{
    AWidget->setProperty(KKeepGeom, true);
}

int QelScaled(int ADesign, double AFactor)
{
    return int(std::lround(ADesign * AFactor));
}
