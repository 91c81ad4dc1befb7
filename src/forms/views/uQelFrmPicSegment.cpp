// This file contains the picture segment line (see uQelFrmPicSegment.h).
#include "uQelFrmPicSegment.h"

#include "uQelError.h"
#include "uQelFrmModule.h"
#include "uQelFrmSynopses.h"
#include "uQelFrmPageCommands.h"
#include "uQelFrmSegmentCommands.h"
#include "uQelFrmViewStore.h"
#include "uQelInterpreter.h"
#include "uQelPage.h"
#include "uQelPagePrimaryDivs.h"
#include "uQelPageSegment.h"
#include "uQelPictureUrlSource.h"
#include "uQelSegmentBodies.h"
#include "uQelSgCell.h"

using P = TQelFrmPageCommands;

namespace {

// Makes a picture segment and fills it from a file, from a web address or from a cell of another
// segment. PicSeg creates the segment, sets up its picture, lets the source decide how the picture
// is loaded and restores the stored view last. Views are kept per user and key: StoredView reads
// them and SaveMapRect writes them, for pictures here and for the map commands as well. Most
// loading problems are logged as warnings, so that the page goes on without the picture.
const QString CWord = QStringLiteral("#pic_seg");

// Without an interpreter the id is "", and views are then read and saved under that. The lookup
// may raise; SaveMapRect catches this, StoredView lets it through.
QString UserId(TQelFrmModule &AModule)
{
    return AModule.Inter() ? AModule.Inter()->NeedInfo(QStringLiteral("usrid"), QString())
                           : QString();
}

// Without an interpreter the message is dropped.
void Warn(TQelFrmModule &AModule, const QString &AText)
{
    if (AModule.Inter())
        AModule.Inter()->DoLog(QStringLiteral("W"), AText);
}

} // namespace

void TQelFrmPicSegment::PicSeg(TQelFrmModule &AModule)
{
    TQelPageSegment &segment = TQelFrmSegmentCommands::AddSegment(AModule, stPic);
    // May be null. The segment then still gets its heights, and each later use of the picture is
    // guarded.
    IQelSegmentPic *pic = segment.Pic();
    const bool vertical = AModule.FindParamBooleanReplaced(QStringLiteral("sv"), true);
    const bool horizontal = AModule.FindParamBooleanReplaced(QStringLiteral("sh"), true);
    segment.HeightOpened = AModule.FindParamSingleReplaced(QStringLiteral("ho"), 200);
    segment.HeightClosed = AModule.FindParamSingleReplaced(QStringLiteral("hc"), 0);
    int index = 0;
    // The word as written on the line, kept beside the decoded source because the warning of
    // LoadFromUrl quotes it.
    const QString keyword = AModule.FindParamStringLower(QStringLiteral("q"), QString());
    const TQelDataQuelle quelle =
        P::Exec(AModule).FindParamQuelle(segment.LineP, dqFile, index, QString());
    const QString definition = AModule.FindParamStringReplaced(QStringLiteral("d"), QString());
    if (pic) {
        pic->SetScrollVertVisible(vertical);
        pic->SetScrollHorzVisible(horizontal);
        pic->SetDataQuelle(quelle);
        // Must precede RestoreView, which takes the key from the picture and not from the line.
        pic->SetDefinition(definition);
        // Holds a reference to the module until the picture saves its view, so the module must
        // outlive the picture.
        pic->SetOnSaveRect(
            [&AModule](const TQelPageParents &, const TQelStoredView &AView,
                       const QString &ADefinition) { SaveMapRect(AModule, AView, ADefinition); });
    }
    switch (quelle) {
    case dqFile:
        if (pic)
            pic->SetPictureFileName(
                AModule.FindParamStringReplaced(QStringLiteral("fn"), QString()));
        break;
    case dqHttp:
        LoadFromUrl(AModule, segment, keyword);
        break;
    case dqLink:
        LinkToSegment(AModule, segment);
        break;
    default:
        break;
    }
    // Comes after the source was handled, also when loading ended with a warning. A failing read
    // raises from here with the segment already on the page.
    if (!definition.isEmpty())
        RestoreView(AModule, segment);
}

void TQelFrmPicSegment::LoadFromUrl(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                    const QString &AKeyword)
{
    const QString url = AModule.FindParamStringReplaced(QStringLiteral("url"), QString());
    const bool ignoreCertificate = AModule.FindParamBooleanReplaced(QStringLiteral("isc"), false);
    // No interpreter, no "web" module and a module that does not offer this interface all end as
    // null, and so in the same warning.
    auto *source = AModule.Inter() ? dynamic_cast<IQelPictureUrlSource *>(
                                         AModule.Inter()->GetModule(QStringLiteral("web")))
                                   : nullptr;
    if (!source) {
        Warn(AModule, CWord + QStringLiteral(", source not available: ") + AKeyword);
        return;
    }
    QByteArray bytes;
    // A failed fetch ends here without a message of its own.
    if (!source->PictureBytesFromUrl(url, ignoreCertificate, AModule.Inter(), bytes) ||
        !ASegment.Pic())
        return;
    // Bytes that are no usable picture become a warning, so PicSeg goes on to the stored view.
    // Other kinds of exceptions still leave the command.
    try {
        ASegment.Pic()->LoadFromBytes(bytes, CWord);
    } catch (const EQelError &AError) {
        Warn(AModule, CWord + QStringLiteral(": ") + AError.Message());
    }
}

// Takes the file name from the cell that the link yields; with no cell the picture gets no file
// name. The segment name is used without replacement, while the field name is replaced first.
void TQelFrmPicSegment::LinkToSegment(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    const QString name = AModule.FindParamStringLower(QStringLiteral("i"), QString());
    const QString field = AModule.FindParamStringReplacedLower(QStringLiteral("f"), QString());
    TQelPageSegment *source = AModule.FPage->PrimaryDivs()->FindSegmentByName(name);
    if (!source) {
        Warn(AModule, CWord + QStringLiteral(": segment %1 not found").arg(name));
        return;
    }
    TQelSgCell *cell = TQelFrmSegmentCommands::LinkToSource(ASegment, *source, field);
    if (cell && ASegment.Pic())
        ASegment.Pic()->SetPictureFileName(cell->Text());
}

void TQelFrmPicSegment::RestoreView(TQelFrmModule &AModule, TQelPageSegment &ASegment)
{
    IQelSegmentPic *pic = ASegment.Pic();
    if (!pic)
        return;
    const std::optional<TQelStoredView> view = StoredView(AModule, pic->Definition());
    if (!view)
        return;
    pic->SetDestRect(view->DestRect.Left, view->DestRect.Top, view->DestRect.Right,
                     view->DestRect.Bottom, view->HorzVal, view->HorzVP, view->VertVal,
                     view->VertVP, view->Stretch);
    pic->Repaint();
}

// Lets errors of the id lookup and of the read pass to the caller, so a command line that asks for
// a view fails visibly.
std::optional<TQelStoredView> TQelFrmPicSegment::StoredView(TQelFrmModule &AModule,
                                                            const QString &ADefinition)
{
    return TQelFrmViewStore::Read(UserId(AModule), ADefinition);
}

// Called from the handlers of pictures and maps when their view goes, with no command line waiting
// for an error. A failing id lookup is therefore logged and the view is not saved.
void TQelFrmPicSegment::SaveMapRect(TQelFrmModule &AModule, const TQelStoredView &AView,
                                    const QString &ADefinition)
{
    QString id;
    try {
        id = UserId(AModule);
    } catch (...) {
        Warn(AModule, QStringLiteral("SaveMapRect: ") + QelCurrentErrorMessage());
        return;
    }
    TQelFrmViewStore::Save(id, ADefinition, AView, AModule.Inter());
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmPicSegment::RegisterWords(TQelFrmModule &AModule)
{
    // QEL_SEGMENT_SYNOPSIS has to be a plain string literal, since the compiler joins it with the
    // literals around it.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#pic_seg", wkExact,
         "#pic_seg " QEL_SEGMENT_SYNOPSIS " [sv=Y|N] [sh=Y|N] [ho=H] [hc=H] [q=file|http|link] "
         "[d=KEY] [fn=FILE] [url=URL] [isc=Y|N] "
         "[i=SEGMENT] [f=FIELD]",
         [](TQelFrmModule &M, int) { TQelFrmPicSegment::PicSeg(M); }},
    };
    AModule.RegisterWords(KRows);
}
