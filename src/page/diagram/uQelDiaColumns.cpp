// This file contains the columns of a diagram (see uQelDiaColumns.h).
#include "uQelDiaColumns.h"

#include "uQelError.h"

#include <algorithm>

namespace {

[[noreturn]] void IndexError(int AIndex)
{
    throw EQelError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

TQelDiaColumn::TQelDiaColumn(const TQelPageParents &AParents)
{
    // CreateFrom comes first because the copied record would replace a DiaColumn set before it.
    Parents.CreateFrom(AParents);
    Parents.DiaColumn = this;
}

TQelDiaColumns::TQelDiaColumns(const TQelPageParents &AParents)
{
    Parents.CreateFrom(AParents);
    Parents.DiaColumns = this;
}

TQelDiaColumns::~TQelDiaColumns() = default;

TQelDiaColumn *TQelDiaColumns::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        IndexError(AIndex);
    return FItems[size_t(AIndex)].get();
}

TQelDiaColumn *TQelDiaColumns::Add()
{
    FItems.push_back(std::make_unique<TQelDiaColumn>(Parents));
    return FItems.back().get();
}

TQelDiaColumn *TQelDiaColumns::AddColumn(const QString &AFieldName, const QString &ACaption,
                                         TAlphaColor AColor)
{
    TQelDiaColumn *column = Add();
    column->FieldName = AFieldName;
    column->Caption = ACaption;
    column->Color = AColor;
    return column;
}

TQelDiaColumn *TQelDiaColumns::Insert(int AIndex)
{
    // Unlike in Items, AIndex may equal Count; the new column then goes to the end.
    if (AIndex < 0 || AIndex > Count())
        IndexError(AIndex);
    auto at = FItems.insert(FItems.begin() + AIndex, std::make_unique<TQelDiaColumn>(Parents));
    return at->get();
}

// Moves the column object itself, so pointers to it stay valid. With three columns, moving column
// 0 to index 2 takes it out first, which leaves two, and index 2 is then the end.
TQelDiaColumn *TQelDiaColumns::AddItem(TQelDiaColumn *AItem, int AIndex)
{
    if (!AItem)
        return Add();
    const bool here = AItem->Parents.DiaColumns == this;
    // Within the collection the index counts without the item itself.
    const int last = here ? Count() - 1 : Count();
    // Checked before Extract, so a bad index leaves the item where it was.
    if (AIndex > last)
        IndexError(AIndex);
    std::unique_ptr<TQelDiaColumn> item = Extract(*AItem);
    const int at = AIndex < 0 ? int(FItems.size()) : AIndex;
    FItems.insert(FItems.begin() + at, std::move(item));
    Adopt(*AItem);
    return AItem;
}

// Finds the column by its address in its owner's list and hands over ownership. The emptied slot
// is erased at once, so the list keeps no null entry.
std::unique_ptr<TQelDiaColumn> TQelDiaColumns::Extract(TQelDiaColumn &AItem)
{
    TQelDiaColumns *owner = AItem.Parents.DiaColumns;
    const auto isItem = [&AItem](const auto &AOwned) { return AOwned.get() == &AItem; };
    auto found = owner ? std::find_if(owner->FItems.begin(), owner->FItems.end(), isItem)
                       : decltype(owner->FItems.begin())();
    if (!owner || found == owner->FItems.end())
        throw EQelError(QStringLiteral("The diagram column belongs to no column list"));
    std::unique_ptr<TQelDiaColumn> item = std::move(*found);
    owner->FItems.erase(found);
    return item;
}

void TQelDiaColumns::Adopt(TQelDiaColumn &AItem)
{
    // The copied record brings this collection as DiaColumns, by which Extract later finds the
    // owner; DiaColumn has to point back to the item afterwards.
    AItem.Parents.CreateFrom(Parents);
    AItem.Parents.DiaColumn = &AItem;
}
