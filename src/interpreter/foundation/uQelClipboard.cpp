// This file contains TQelClipboard (see uQelClipboard.h).
#include "uQelClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Qt's clipboard; every call checks that the application still exists, so
// the wrapper may outlive it.
class TQtClipboardService : public TQelClipboardService {
public:
    QString Text() const override
    {
        QClipboard *clip = clipboard();
        if (!clip)
            return QString();
        const QMimeData *data = clip->mimeData();
        // Qt may hand out no data object at all, hence the null test before hasText.
        return data && data->hasText() ? data->text() : QString();
    }

    void SetText(const QString &AText) override
    {
        if (QClipboard *clip = clipboard())
            clip->setText(AText);
    }

private:
    static QClipboard *clipboard()
    {
        // The cast gives null both without an application and for a console one, so
        // QGuiApplication::clipboard() is not reached in either case.
        return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                   ? QGuiApplication::clipboard()
                   : nullptr;
    }
};

} // namespace

std::unique_ptr<TQelClipboardService> TQelClipboard::PlatformService()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return std::make_unique<TQtClipboardService>();
}

// FHasClip is computed from FClip, which works because FClip is declared first and so is
// initialised first.
TQelClipboard::TQelClipboard() : FClip(PlatformService()), FHasClip(FClip != nullptr) {}

TQelClipboard::~TQelClipboard() = default;

QString TQelClipboard::AsText() const
{
    return FHasClip ? FClip->Text() : QString();
}

void TQelClipboard::SetAsText(const QString &AText)
{
    if (FHasClip)
        FClip->SetText(AText);
}

void TQelClipboard::SetService(std::unique_ptr<TQelClipboardService> AService)
{
    FClip = std::move(AService);
    // The flag must follow every change of FClip, since AsText and SetAsText test it alone before
    // they dereference the pointer.
    FHasClip = FClip != nullptr;
}

TQelClipboard &QelClipboard()
{
    // The platform is asked only once, at this first use. If that happens before the GUI
    // application exists, the wrapper stays without a clipboard until SetService gives it one.
    static TQelClipboard clipboard;
    return clipboard;
}
