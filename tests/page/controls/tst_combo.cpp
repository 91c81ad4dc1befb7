// Tests of the caption list TQelComboHelper without a database: value-list
// fills, key and caption look-ups, duplicates and combo boxes (offscreen).
#include "uQelComboHelper.h"
#include "uQelError.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

TEST(ComboHelper, ValueListWithEmptyFirstItem)
{
    TQelComboHelper h(true);
    h.FillFromValueList({"1=Red", "2=Green"});
    // The empty first item takes index 0, so the two values sit at 1 and 2.
    ASSERT_EQ(h.Count(), 3);
    EXPECT_EQ(h.Get(0), "");
    EXPECT_EQ(h.Get(1), "Red");
    EXPECT_EQ(h.GetGuidFromIndex(1), "1");
    EXPECT_EQ(h.GetCaptionGuid("2"), "Green");
    EXPECT_EQ(h.GetGuidFromCaption("green"), "2");
    EXPECT_EQ(h.GetCaptionGuid(""), "");
    EXPECT_EQ(h.GetCaptionGuid("9"), "");
    // An index past the end gives an empty key here, while Get throws for it; 3 equals Count() and
    // is the first invalid index.
    EXPECT_EQ(h.GetGuidFromIndex(7), "");
    EXPECT_TRUE(h.LastQuery.isNull()); // a value list is no query fill
    EXPECT_THROW(h.Get(3), EQelError);
}

TEST(ComboHelper, KeysAreUniqueWithoutRegardToCase)
{
    TQelComboHelper h(false);
    h.AddGuidItem("One", "a1");
    try {
        h.AddGuidItem("Other", "A1");
        FAIL() << "duplicate accepted";
    } catch (const EQelError &e) {
        EXPECT_EQ(e.Message(), TQelComboHelper::CDuplicateError);
    }
    // The refused add must leave the list as it was, with "One" still found under either case of
    // its key.
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(h.GetCaptionGuid("A1"), "One");
    // An empty key of a value list clashes with the empty first item.
    TQelComboHelper withEmpty(true);
    EXPECT_THROW(withEmpty.FillFromValueList({"=nothing"}), EQelError);
    EXPECT_EQ(withEmpty.Count(), 1);
}

TEST(ComboHelper, SameCaptionTwice)
{
    TQelComboHelper h(false);
    h.FillFromValueList({"k1=Same", "k2=Same"});
    // Captions, unlike keys, may repeat: the look-up by caption gives the first match, so k2 is
    // reached only by key or index.
    EXPECT_EQ(h.GetGuidFromCaption("same"), "k1");
    EXPECT_EQ(h.GetCaptionGuid("k2"), "Same");
    TStringIniFile *ini = nullptr;
    ASSERT_TRUE(h.GetIniIndex(1, ini));
    EXPECT_EQ(ini->ReadString("Data", "GUID", ""), "k2");
    EXPECT_FALSE(h.GetIniIndex(2, ini));
}

TEST(ComboHelper, ComboBoxSelection)
{
    QComboBox combo;
    TQelComboHelper plain(false);
    plain.FillFromValueList({"de=Deutschland", "at=Österreich"});
    EXPECT_TRUE(plain.FillAndSet(&combo, "AT"));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), "Österreich");
    // The key comes back as stored, "at", not as the "AT" passed in.
    EXPECT_EQ(plain.GetGuid(&combo), "at");
    EXPECT_EQ(plain.GetName(&combo), "Österreich");
    // An unknown key on a list without the empty item: no selection.
    EXPECT_FALSE(plain.SetGuid(&combo, "ch"));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(plain.GetGuid(&combo), "");
    EXPECT_EQ(plain.GetName(&combo), "");
    // An empty key counts as success even without an empty item: it clears the selection, as "ch"
    // did, but returns true.
    EXPECT_TRUE(plain.SetGuid(&combo, ""));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(plain.FillAndSetName(&combo, "deutschland"));
    EXPECT_EQ(plain.GetGuid(&combo), "de");
    // A failed SetName keeps the previous selection, whereas a failed SetGuid clears it.
    EXPECT_FALSE(plain.SetName(&combo, "Schweiz"));
    EXPECT_EQ(plain.GetGuid(&combo), "de");

    TQelComboHelper empty(true);
    empty.FillFromValueList({"de=Deutschland"});
    // With an empty first item, an unknown key still returns false but selects index 0 instead of
    // -1.
    EXPECT_FALSE(empty.FillAndSet(&combo, "xx"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(empty.SetGuid(&combo, ""));
    EXPECT_EQ(combo.currentIndex(), 0);
}

} // namespace
