// This file contains the caption list behind lookups (see uQelComboHelper.h).
#include "uQelComboHelper.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelError.h"
#include "uQelTranslation.h"

#include <QComboBox>

namespace {

// Both query fills prepare and open their statement under this one name.
const QString CQueryName = QStringLiteral("TQelComboHelper");
const QString CData = QStringLiteral("Data");
const QString CGuid = QStringLiteral("GUID");
const QString CAdditional = QStringLiteral("Additional");

} // namespace

TQelComboHelper::TQelComboHelper(bool AFirstLeer)
    : Clock([] { return QDateTime::currentDateTime(); }), FFirstLeer(AFirstLeer)
{
}

TQelComboHelper::~TQelComboHelper() = default;

void TQelComboHelper::Clear()
{
    // The three containers describe the same items by position, so they must be emptied together.
    FCaptions.clear();
    FItems.clear();
    FGuidList.clear();
}

int TQelComboHelper::AddGuidItem(const QString &ACaption, const QString &AGuid)
{
    // Only the index uses the folded key; the ini keeps the key as given. "AbC" is found through
    // "abc" but read back as "AbC".
    const QString key = AGuid.toLower();
    // Tested before anything is stored, so a duplicate leaves captions, inis and index in step.
    if (FGuidList.contains(key))
        throw EQelError(CDuplicateError);
    auto ini = std::make_unique<TStringIniFile>();
    ini->WriteString(CData, CGuid, AGuid);
    // The size before the append is the new item's position: with two items present the third gets
    // 2.
    const int pos = int(FCaptions.size());
    FCaptions.append(ACaption);
    FItems.push_back(std::move(ini));
    FGuidList.insert(key, pos);
    return pos;
}

void TQelComboHelper::StartFill()
{
    Clear();
    // This item takes position 0 and the empty key, so a later item with an empty key raises the
    // duplicate error.
    if (FFirstLeer)
        AddGuidItem(QString(), QString());
}

// Clears, then one item per row in order: the caption from field AValue
// (passed through OnSetValue), the key from field AKey, the fields of AAdd
// into "Additional". A duplicate key stops the fill with the items so far.
void TQelComboHelper::FillFromDataset(const TQelDataset &AData, const QString &AKey,
                                      const QString &AValue, const QStringList *AAdd)
{
    StartFill();
    if (AData.Active() && !AData.IsEmpty()) {
        // The columns are looked up before the first row, so a missing field raises while the list
        // holds at most the empty item.
        const int keyCol = AData.FieldByName(AKey);
        const int valueCol = AData.FieldByName(AValue);
        std::vector<int> addCols;
        if (AAdd)
            for (const QString &name : *AAdd)
                addCols.push_back(AData.FieldByName(name));
        for (int row = 0; row < AData.RecordCount(); ++row) {
            QString caption = AData.TextAt(row, valueCol);
            // The handler changes the caption before it is stored; the key is never passed through
            // it.
            if (OnSetValue)
                OnSetValue(this, caption);
            const int pos = AddGuidItem(caption, AData.TextAt(row, keyCol));
            // addCols runs parallel to AAdd. Without AAdd it is empty, so the null pointer is not
            // used.
            for (size_t i = 0; i < addCols.size(); ++i)
                FItems[pos]->WriteString(CAdditional, AAdd->at(qsizetype(i)),
                                         AData.TextAt(row, addCols[i]));
        }
    }
    // An inactive or empty dataset counts as a fill too. An exception on the way leaves the old
    // time in place.
    LastQuery = Clock();
}

// The statement runs as the named query "TQelComboHelper" on the default
// connection. With exactly three parameters they are bound by name as texts:
// klangid (current language), klangid2 (second language), kname (AName).
void TQelComboHelper::FillFromQuery(const QString &ASql, const QString &AKey, const QString &AValue,
                                    const QString &AName, const QStringList *AAdd)
{
    // Clearing first means that a failed query does not leave the previous captions behind.
    // FillFromDataset clears again, so the empty item is not added twice.
    StartFill();
    TdataMain &dm = QelRequireDataMain();
    TQelParamsPtr q = dm.QueryPrepare(dm.DefaultCon(), CQueryName, ASql);
    if (!q)
        throw EQelError("The default connection is not available");
    // With any other number of parameters nothing is bound here and AName has no effect.
    if (q->Count() == 3) {
        q->ParamAsString("klangid", CurrentLanguageId);
        q->ParamAsString("klangid2", SecondLanguageId);
        q->ParamAsString("kname", AName);
    }
    TQelDatasetPtr ds = dm.QueryOpen(dm.DefaultCon(), CQueryName);
    // Either branch sets LastQuery once: FillFromDataset does it itself, and a query without a
    // dataset is stamped here.
    if (ds)
        FillFromDataset(*ds, AKey, AValue, AAdd);
    else
        LastQuery = Clock();
}

void TQelComboHelper::FillFromQueryParam(const QString &ASql, const QString &AKey,
                                         const QString &AValue, const QString &AParam)
{
    StartFill();
    TdataMain &dm = QelRequireDataMain();
    TQelParamsPtr q = dm.QueryPrepare(dm.DefaultCon(), CQueryName, ASql);
    if (!q)
        throw EQelError("The default connection is not available");
    // Bound by position, so the parameter's name does not matter. A statement without parameters
    // ignores AParam.
    if (q->Count() > 0)
        q->ParamAsString(0, AParam);
    TQelDatasetPtr ds = dm.QueryOpen(dm.DefaultCon(), CQueryName);
    if (ds)
        FillFromDataset(*ds, AKey, AValue);
    else
        LastQuery = Clock();
}

void TQelComboHelper::FillFromValueList(const QStringList &AValueList)
{
    StartFill();
    for (const QString &line : AValueList) {
        // "A=B=C" gives the key "A" and the caption "B=C". A line without "=" becomes a key with
        // an empty caption.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            AddGuidItem(QString(), line);
        else
            AddGuidItem(line.mid(eq + 1), line.left(eq));
    }
}

QString TQelComboHelper::Get(int AIndex) const
{
    // With three items 0 to 2 are valid. Unlike GetGuidFromIndex, which answers with an empty
    // text, this raises.
    if (AIndex < 0 || AIndex >= Count())
        throw EQelError(QString("List index out of bounds (%1)").arg(AIndex));
    return FCaptions.at(AIndex);
}

int TQelComboHelper::IndexOfGuid(const QString &AGuid) const
{
    return FGuidList.value(AGuid.toLower(), -1);
}

QString TQelComboHelper::GetCaptionGuid(const QString &AGuid) const
{
    // Answered before the lookup, since an item with an empty key may carry a caption, as the line
    // "=All" gives in a value list.
    if (AGuid.isEmpty())
        return QString();
    const int pos = IndexOfGuid(AGuid);
    return pos < 0 ? QString() : FCaptions.at(pos);
}

QString TQelComboHelper::GetGuidFromCaption(const QString &ACaption) const
{
    // Captions need not be unique and have no index, so the list is searched in order and the
    // first match wins.
    for (int i = 0; i < Count(); ++i)
        if (FCaptions.at(i).compare(ACaption, Qt::CaseInsensitive) == 0)
            return GetGuidFromIndex(i);
    return QString();
}

QString TQelComboHelper::GetGuidFromIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return QString();
    return FItems[size_t(AIndex)]->ReadString(CData, CGuid, QString());
}

bool TQelComboHelper::GetIniIndex(int AIndex, TStringIniFile *&AIni) const
{
    // On false AIni keeps its old value. On true it points to an ini that the list owns, valid
    // until the next Clear or fill.
    if (AIndex < 0 || AIndex >= Count())
        return false;
    AIni = FItems[size_t(AIndex)].get();
    return true;
}

void TQelComboHelper::FillComboBox(QComboBox *ACombo) const
{
    // GetGuid and GetName take the combo box's index as a position in this list, so the box has to
    // be filled again after each new fill.
    ACombo->clear();
    ACombo->addItems(FCaptions);
}

// An empty key selects the empty first item when the list has one, else
// nothing, and counts as found; an unknown key does the same and is not found.
bool TQelComboHelper::SetGuid(QComboBox *ACombo, const QString &AGuid) const
{
    // The empty key skips the index and takes the fallback below.
    const int pos = AGuid.isEmpty() ? -1 : IndexOfGuid(AGuid);
    if (pos >= 0) {
        ACombo->setCurrentIndex(pos);
        return true;
    }
    ACombo->setCurrentIndex(FFirstLeer && Count() > 0 ? 0 : -1);
    return AGuid.isEmpty();
}

bool TQelComboHelper::SetName(QComboBox *ACombo, const QString &AName) const
{
    // Unlike SetGuid, a caption that is not found leaves the current selection as it is.
    for (int i = 0; i < Count(); ++i) {
        if (FCaptions.at(i).compare(AName, Qt::CaseInsensitive) == 0) {
            ACombo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool TQelComboHelper::FillAndSet(QComboBox *ACombo, const QString &AGuid) const
{
    FillComboBox(ACombo);
    return SetGuid(ACombo, AGuid);
}

bool TQelComboHelper::FillAndSetName(QComboBox *ACombo, const QString &AName) const
{
    FillComboBox(ACombo);
    return SetName(ACombo, AName);
}

QString TQelComboHelper::GetGuid(QComboBox *ACombo) const
{
    // No selection is index -1, which gives an empty key.
    return GetGuidFromIndex(ACombo->currentIndex());
}

QString TQelComboHelper::GetName(QComboBox *ACombo) const
{
    const int i = ACombo->currentIndex();
    // The upper bound covers a combo box that holds more items than this list.
    return i < 0 || i >= Count() ? QString() : FCaptions.at(i);
}
