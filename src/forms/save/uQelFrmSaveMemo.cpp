// This file contains the save of a memo segment (see uQelFrmSaveMemo.h).
#include "uQelFrmSaveMemo.h"

#include "dmMain.h"
#include "uOsStuff.h"
#include "uQelAtomicFile.h"
#include "uQelEncoding.h"
#include "uQelFrmModule.h"
#include "uQelFrmSaveRun.h"
#include "uQelInterpreter.h"
#include "uQelPageSegment.h"
#include "uQelTextFile.h"

#include <QPointer>

namespace {

// Windows-1252 when it has a code for every character, else UTF-8.
bool FitsAnsi(const QString &AText)
{
    // The text goes into Windows-1252 and back: a character that does not survive the round trip
    // makes the two strings differ, and the result is false.
    const TQelEncoding ansi(ekAnsi);
    return ansi.Decode(ansi.Encode(AText)) == AText;
}

} // namespace

void TQelFrmSaveMemo::SaveMemo(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                               TQelFrmSaveRun &ARun)
{
    switch (ASegment.DataQuelle) {
    case dqData:
        SaveDataMemo(AModule, ASegment, ARun);
        break;
    case dqFile:
        SaveFileMemo(ASegment);
        break;
    default:
        break;
    }
}

void TQelFrmSaveMemo::SaveDataMemo(TQelFrmModule &AModule, TQelPageSegment &ASegment,
                                   TQelFrmSaveRun &ARun)
{
    // The run joins the default connection's transaction before the memo is written, so that a
    // rollback of the run covers the write too.
    TdataMain &dm = QelRequireDataMain();
    ARun.Join(dm, dm.RequireDefaultCon().Name());
    // A copy, because SaveDataMemo may fill in a new id, and the check below still needs the old
    // DataKeyValue.
    QString id = ASegment.DataKeyValue;
    dm.SaveDataMemo(ASegment.DataItem, ASegment.DataRef, id, ASegment.Lines().join(u'\n'),
                    AModule.FInter->CommandName());
    // Goes on only for a new memo that got an id; a key that was already there stays as it is.
    if (!ASegment.DataKeyValue.isEmpty() || id.isEmpty())
        return;
    ASegment.DataKeyValue = id;
    // The page lives through the save; the segment is the page's.
    TQelPageSegment *segment = &ASegment;
    // Clearing restores the old state exactly, since only an empty DataKeyValue gets this far.
    // Otherwise the next save would try to update a memo that was rolled back.
    ARun.OnTakeBack([segment] { segment->DataKeyValue.clear(); });
}

void TQelFrmSaveMemo::SaveFileMemo(TQelPageSegment &ASegment)
{
    if (ASegment.DataFileName.isEmpty())
        return;
    const QStringList lines = ASegment.Lines();
    // One encoding for the whole text: "é" alone stays ansi without a mark, a single "Ω" turns the
    // file to utf8 with one.
    const bool ansi = FitsAnsi(lines.join(u'\n'));
    QelWriteFileAtomic(
        QelLocalPath(ASegment.DataFileName),
        QelEncodeTextLines(lines, ansi ? QStringLiteral("ansi") : QStringLiteral("utf8"), !ansi));
}
