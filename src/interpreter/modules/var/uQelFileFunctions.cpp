// This file contains the file, folder, dialog and clipboard functions.
#include "uQelFileFunctions.h"

#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelFileSearch.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"

#include <QFileInfo>

namespace {

const QString KGroupedPattern = QStringLiteral("###,###,###,##0");

// A missing parameter reads as empty, so the optional ones of $DIR and $FILEDIALOG need no count
// check. AIndex must not be negative: only the upper end is tested.
QString param(const QStringList &AParams, int AIndex)
{
    return AIndex < AParams.size() ? AParams.at(AIndex) : QString();
}

// The size of the first entry (files, hidden ones too) matching the name.
qint64 firstMatchSize(const QString &APath)
{
    // Taking the directory bit out of 511 leaves 495: folders drop out while hidden files stay.
    // The path may hold wildcards; then the first file in name order counts, not the sum. No match
    // gives 0, the same as an empty file.
    const QList<TQelFileEntry> entries = QelFindFiles(APath, faAnyFile & ~faDirectory);
    return entries.isEmpty() ? 0 : entries.first().Size;
}

QString dateOf(const QString &APath, const QString &AFormat)
{
    // QFileInfo takes the path literally, so a mask finds nothing here, unlike in firstMatchSize.
    // A folder or a missing file gives an empty text.
    const QFileInfo info(APath);
    if (!info.isFile())
        return QString();
    return info.lastModified().toString(AFormat);
}

} // namespace

QString QelDialogFilter(const QString &AFilter)
{
    if (AFilter.isEmpty())
        return QString();
    const QStringList parts = AFilter.split(u'|');
    QStringList result;
    // Steps over description and pattern pairs. "PDF|*.pdf;*.txt|All" gives "PDF (*.pdf
    // *.txt);;All": Qt parts patterns by a space and filters by ";;", and the odd last part has no
    // pattern to add.
    for (int i = 0; i < parts.size(); i += 2) {
        if (i + 1 < parts.size())
            result << parts.at(i) + QStringLiteral(" (") + parts.at(i + 1).split(u';').join(u' ') +
                          u')';
        else
            result << parts.at(i);
    }
    return result.join(QStringLiteral(";;"));
}

QString QelSizePoint(qint64 ASize)
{
    return FormatFloat(KGroupedPattern, double(ASize));
}

QString QelSizeAuto(qint64 ASize)
{
    // Each limit belongs to the next larger unit: 1023 stays in bytes, 1024 is already 1 kB, and
    // 1536 is divided to 1.5 before formatting.
    constexpr qint64 kb = 1024, mb = 1024 * kb, gb = 1024 * mb;
    if (ASize < kb)
        return QString::number(ASize) + QStringLiteral(" Byte");
    if (ASize < mb)
        return FormatFloat(QStringLiteral("0.00"), double(ASize) / kb) + QStringLiteral(" kB");
    if (ASize < gb)
        return FormatFloat(QStringLiteral("0.00"), double(ASize) / mb) + QStringLiteral(" MB");
    return FormatFloat(QStringLiteral("0.00"), double(ASize) / gb) + QStringLiteral(" GB");
}

QString QelSizeKb(qint64 ASize)
{
    return FormatFloat(KGroupedPattern, double(qMax<qint64>(ASize, 1)) / 1024) +
           QStringLiteral(" kB");
}

QString TQelFileFunctions::Dir(TQelVarModule &AModule, const QString &, const QStringList &AParams)
{
    QString warning;
    const QString result = SpecialDir(param(AParams, 0), &warning);
    // An empty folder is the sign of failure; SpecialDir puts the reason into warning. The script
    // goes on with the empty result.
    if (result.isEmpty())
        AModule.Inter()->DoLog(QStringLiteral("W"), QStringLiteral("$DIR - ") + warning);
    return result;
}

QString TQelFileFunctions::Clipboard(TQelVarModule &, const QString &, const QStringList &)
{
    return QelClipboard().AsText();
}

QString TQelFileFunctions::FileDialog(TQelVarModule &AModule, const QString &,
                                      const QStringList &AParams)
{
    // Cancelling and a missing display both leave this answer; only the second also logs a
    // warning.
    QString result = QStringLiteral("abort");
    // Without a dialog service (the runners) there is nobody to ask: the
    // same answer as the client's without a display.
    IQelFileDialogService *dialog = QelFileDialogServiceSlot.Get();
    // Every first parameter other than "save", in any case, asks for a file to open, also a
    // missing one.
    const bool save = QelUpper(param(AParams, 0)) == u"SAVE";
    QString chosen;
    const IQelFileDialogService::TOutcome outcome =
        dialog ? dialog->ChooseFile(save, QelDialogFilter(param(AParams, 1)), param(AParams, 2),
                                    chosen)
               : IQelFileDialogService::fdNoDisplay;
    switch (outcome) {
    case IQelFileDialogService::fdChosen:
        result = chosen;
        break;
    case IQelFileDialogService::fdCancelled:
        break;
    case IQelFileDialogService::fdNoDisplay:
        AModule.Inter()->DoLog(QStringLiteral("W"), QStringLiteral("$FILEDIALOG - no display"));
        break;
    }
    return result;
}

QString TQelFileFunctions::FileInfo(TQelVarModule &AModule, const QString &,
                                    const QStringList &AParams)
{
    if (AParams.size() < 2) {
        AModule.Inter()->DoLog(QStringLiteral("E"),
                               QStringLiteral("$FILEINFO needs at least two Parameters"));
        return QString();
    }
    // The path is made local first, because the search below splits folder and mask at "/" only.
    const QString path = QelLocalPath(AParams.at(0));
    const QString property = QelLower(AParams.at(1));
    // The size properties go through the search and accept a mask; the date forms and "exists"
    // need one exact name. As a missing file has size 0, only "exists" tells it from an empty one.
    if (property == u"size")
        return QString::number(firstMatchSize(path));
    if (property == u"size_point")
        return QelSizePoint(firstMatchSize(path));
    if (property == u"size_auto")
        return QelSizeAuto(firstMatchSize(path));
    if (property == u"size_kb")
        return QelSizeKb(firstMatchSize(path));
    if (property == u"date")
        return dateOf(path, QStringLiteral("dd.MM.yyyy"));
    if (property == u"date_yyyy")
        return dateOf(path, QStringLiteral("yyyyMMdd"));
    if (property == u"datetime")
        return dateOf(path, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (property == u"datetime_yyyy")
        return dateOf(path, QStringLiteral("yyyyMMddhhmmss"));
    if (property == u"exists")
        return BoolToYN(QFileInfo(path).isFile());
    // An unknown property gives an empty text without a log entry.
    return QString();
}
