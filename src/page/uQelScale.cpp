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
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {

const char *const KFactor = "qelScaleFactor";
const char *const KFont = "qelDesignFont";        // point size (double)
const char *const KGeom = "qelDesignGeometry";    // QRect of a freely placed widget
const char *const KFixedW = "qelDesignFixedWidth"; // int, or absent
const char *const KFixedH = "qelDesignFixedHeight";
const char *const KKeepGeom = "qelScaleKeepGeometry";
const char *const KMargins = "qelDesignMargins"; // on the layout: QRect(l, t, r, b)
const char *const KSpacing = "qelDesignSpacing";

bool InParentLayout(const QWidget *AWidget)
{
    const QWidget *p = AWidget->parentWidget();
    return p && p->layout() && p->layout()->indexOf(const_cast<QWidget *>(AWidget)) >= 0;
}

bool IsScrollContent(const QWidget *AWidget)
{
    const QWidget *viewport = AWidget->parentWidget();
    const auto *area = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget())
                                : nullptr;
    return area && area->widget() == AWidget;
}

// True when the widget's own font names a size (a size set on the widget
// itself, not inherited from its parent).
bool HasOwnFontSize(const QWidget *AWidget)
{
    return AWidget->testAttribute(Qt::WA_SetFont)
           && (AWidget->font().resolveMask() & QFont::SizeResolved);
}

// Fonts: the top of a scaled tree and every widget with a size of its own
// get the design size times the factor; every other widget inherits its
// parent's (already scaled) font, so a widget added later inherits it too.
void ScaleFont(QWidget *AWidget, double AFactor, bool ATop)
{
    QVariant v = AWidget->property(KFont);
    if (!v.isValid()) {
        if (!ATop && !HasOwnFontSize(AWidget))
            return;
        v = AWidget->font().pointSizeF();
        AWidget->setProperty(KFont, v);
    }
    double design = v.toDouble();
    if (design <= 0)
        return; // a font set in pixels keeps its size
    QFont f = AWidget->font();
    f.setPointSizeF(design * AFactor);
    AWidget->setFont(f);
}

void CaptureFixed(QWidget *AWidget)
{
    if (AWidget->property(KFixedW).isValid() || AWidget->property(KFixedH).isValid()
        || AWidget->property(KGeom).isValid())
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
    return p && (qobject_cast<const QTabWidget *>(p) || qobject_cast<const QAbstractScrollArea *>(p)
                 || qobject_cast<const QSplitter *>(p));
}

void ScaleGeometry(QWidget *AWidget, double AFactor)
{
    if (AWidget->isWindow() || AWidget->property(KKeepGeom).toBool() || IsScrollContent(AWidget)
        || PlacedByParent(AWidget))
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
    return qobject_cast<const QComboBox *>(AWidget) || qobject_cast<const QLineEdit *>(AWidget)
           || qobject_cast<const QAbstractButton *>(AWidget)
           || qobject_cast<const QAbstractSpinBox *>(AWidget)
           || qobject_cast<const QTabBar *>(AWidget) || qobject_cast<const QSlider *>(AWidget)
           || (qobject_cast<const QAbstractScrollArea *>(AWidget)
               && !qobject_cast<const QScrollArea *>(AWidget));
}

void ScaleTree(QWidget *AWidget, double AFactor, bool ATop)
{
    AWidget->setProperty(KFactor, AFactor);
    ScaleFont(AWidget, AFactor, ATop);
    if (!ATop)
        ScaleGeometry(AWidget, AFactor);
    if (IsLeafControl(AWidget))
        return;
    ScaleLayout(AWidget->layout(), AFactor);
    if (auto *area = qobject_cast<QScrollArea *>(AWidget)) {
        if (area->widget())
            ScaleTree(area->widget(), AFactor, false);
        return;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(AWidget)) {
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
                ScaleFont(w, f, false);
                ScaleGeometry(w, f);
                if (!IsLeafControl(w))
                    ScaleLayout(w->layout(), f);
            }
        }
        return false;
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
}

} // namespace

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
