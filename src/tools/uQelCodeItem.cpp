// This file contains the code item of the developer tools (see uQelCodeItem.h).
#include "uQelCodeItem.h"

#include "dmMain.h"
#include "uQelCommandCache.h"

#include <algorithm>

namespace {

// Holds a code item's current values beside the stored ones and shows its state in the captions of
// its tree items. The code text lives either in FCode or, while FCodeSource is set, behind that
// function; Code() chooses between them, and Save writes what Code() returns. The name, code and
// parent setters obey one loading flag shared by all items, while Loaded, Save, StoredRowRead and
// Revert work regardless of it. A revert from the table needs StoredRowRead first and Revert after
// it.
bool GLoading = false;

} // namespace

TCodeItemLoading::TCodeItemLoading() : FWas(GLoading)
{
    GLoading = true;
}

TCodeItemLoading::~TCodeItemLoading()
{
    // Restoring the former value rather than false lets guards nest: the end of an inner one
    // leaves the outer one in force.
    GLoading = FWas;
}

bool TCodeItemLoading::Active()
{
    return GLoading;
}

QString QelCodeFromLines(const QString &AText)
{
    if (AText.isEmpty())
        return QString();
    QString code = AText;
    // Paragraph separators become LF first, so that the next step turns them into CR LF too. Lines
    // must come in separated by LF: "a\nb" gives "a\r\nb\r\n".
    code.replace(QChar(0x2029), u'\n');
    code.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return code + QLatin1String("\r\n");
}

QString QelCodeToMemo(const QString &ACode)
{
    QString text = ACode;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    // Only one break goes, so a trailing empty line survives: "a\r\n\r\n" gives "a\n".
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

TCodeItemData::~TCodeItemData()
{
    for (TQelTreeViewItem *item : FItemList)
        item->SetQelData(nullptr);
}

QString TCodeItemData::Code() const
{
    return FCodeSource ? FCodeSource() : FCode;
}

void TCodeItemData::SetName(const QString &AValue)
{
    if (TCodeItemLoading::Active())
        return;
    FName = AValue;
    // Set directly, because SetChanged returns early on an item already changed and the captions
    // would keep the old name.
    FChanged = true;
    UpdateCaptions();
}

void TCodeItemData::SetCode(const QString &AValue)
{
    if (TCodeItemLoading::Active())
        return;
    // The source has to go, else Code() would still return the memo's text instead of AValue.
    FCodeSource = nullptr;
    FCode = AValue;
    SetChanged(true);
}

void TCodeItemData::SetParent(const QString &AValue)
{
    if (TCodeItemLoading::Active())
        return;
    FParent = AValue;
    SetChanged(true);
}

void TCodeItemData::CodeEdited(const std::function<QString()> &ASource)
{
    if (TCodeItemLoading::Active())
        return;
    // The first source stays until DetachCode; later keystrokes only mark the item.
    if (!FCodeSource)
        FCodeSource = ASource;
    SetChanged(true);
}

void TCodeItemData::DetachCode()
{
    if (!FCodeSource)
        return;
    FCode = FCodeSource();
    FCodeSource = nullptr;
}

void TCodeItemData::SetChanged(bool AValue)
{
    if (FChanged == AValue)
        return;
    FChanged = AValue;
    UpdateCaptions();
}

void TCodeItemData::SetConflicted(bool AValue)
{
    FConflicted = AValue;
    UpdateCaptions();
}

void TCodeItemData::Loaded(const QString &AId, const QString &AName, const QString &ACode,
                           const QString &AParent, const QDateTime &ADateChg)
{
    FInserted = u'U';
    FID = AId;
    FName = FNameOld = AName;
    FCode = FCodeOld = ACode;
    FParent = FParentOld = AParent;
    FChanged = false;
    FTimestamp = ADateChg;
}

void TCodeItemData::AddItem(TQelTreeViewItem *AItem)
{
    FItemList.push_back(AItem);
}

void TCodeItemData::RemoveItem(TQelTreeViewItem *AItem)
{
    FItemList.erase(std::remove(FItemList.begin(), FItemList.end(), AItem), FItemList.end());
}

QString TCodeItemData::Caption() const
{
    if (FConflicted && FChanged)
        return FName + u'!';
    if (FChanged)
        return FName + u'*';
    return FName;
}

void TCodeItemData::UpdateCaptions()
{
    const QString caption = Caption();
    for (TQelTreeViewItem *item : FItemList)
        item->setText(0, caption);
}

bool TCodeItemData::Save()
{
    const QString code = Code();
    QDateTime date = FTimestamp;
    const bool written =
        QelRequireDataMain().WriteCommand("default", FID, FName, code, FParent, FInserted, date);
    // Taken over before the result is tested, so a refused write assigns it too; a raise above
    // skips it.
    FTimestamp = date;
    if (!written) {
        SetConflicted(true);
        return false;
    }
    if (CommandCache)
        CommandCache->RefreshCommand(FName, code);
    FNameOld = FName;
    FCodeOld = code;
    FParentOld = FParent;
    FInserted = u'U';
    FChanged = false;
    UpdateCaptions();
    return true;
}

void TCodeItemData::StoredRowRead(const QString &AName, const QString &ACode,
                                  const QString &AParent, const QDateTime &ADateChg)
{
    FNameOld = AName;
    FCodeOld = ACode;
    FParentOld = AParent;
    FTimestamp = ADateChg;
    FConflicted = false;
}

void TCodeItemData::Revert()
{
    FCodeSource = nullptr;
    FCode = FCodeOld;
    // An item made in the editor has no stored name, so it keeps its current one instead of going
    // blank.
    if (!FNameOld.isEmpty())
        FName = FNameOld;
    if (!FParentOld.isEmpty())
        FParent = FParentOld;
    FChanged = false;
    UpdateCaptions();
}
