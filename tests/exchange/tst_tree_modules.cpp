// The "xml" and "json" modules where C++ must set up or inspect: a command
// with clearing frees the slots and forgets the loop names, a row command
// that reads its loop's slot anew ends the loop (its nodes are gone), and
// merging into a slot forgets the loop names into it.
#include "uQStringPrint.h"
#include "uQelJsonModule.h"
#include "uQelXmlModule.h"
#include "uQslTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TreeModuleTest : public ::testing::Test {
protected:
    TQelJsonModule &Json()
    {
        return dynamic_cast<TQelJsonModule &>(*FRoot.Root->GetModule(QStringLiteral("json")));
    }
    TQelXmlModule &Xml()
    {
        return dynamic_cast<TQelXmlModule &>(*FRoot.Root->GetModule(QStringLiteral("xml")));
    }
    // The "I" texts ("#log" ends each with three blanks).
    QString Infos()
    {
        QStringList texts;
        for (const QString &text : FRoot.Log->texts(QStringLiteral("I")))
            texts << text.trimmed();
        return texts.join(u'|');
    }

    qeltest::QslRoot FRoot;
};

TEST_F(TreeModuleTest, ExecuteWithClearingFreesSlotsAndLoopNames)
{
    Json().ParseSlot(1, u"{\"a\":[{\"x\":1}]}");
    TQelXmlNode::Parse(Xml().GetParsedXml(2), u"<r><i>1</i></r>");
    ASSERT_EQ(
        FRoot.run(QStringLiteral("#json_loop n=e path=a er=1\n#xml_loop2 n=i path=r pfx=i er=1")),
        QString());
    FRoot.Root->Execute(QString(), true);
    FRoot.Log->clear();
    EXPECT_EQ(FRoot.run(QStringLiteral("#log c=[$JSON_VALUE(1,a.0.x)][$JSON_DATA(e,x)]"
                                       "[$XML_VALUE(2,r.i)][$XML_DATA(i,)]")),
              QString());
    EXPECT_EQ(Infos(), QStringLiteral("[][][][]"));
}

TEST_F(TreeModuleTest, RowCommandThatReadsTheSlotAnewEndsTheLoop)
{
    Json().ParseSlot(1, u"[1,2,3]");
    TQelXmlNode::Parse(Xml().GetParsedXml(1), u"<r><i>1</i><i>2</i></r>");
    EXPECT_EQ(FRoot.run(QStringLiteral(
                  "#json_loop n=e ern=\"#json_parse json=[7,8,9,10]\"\n"
                  "#xml_loop n=i path=r pfx=i ern=\"#xml_parse xml=<r><i>5</i></r>\"\n"
                  "#log c=$JSON_TEXT(1,flat)_$XML_TEXT(1,flat)")),
              QString());
    EXPECT_EQ(Infos(), QStringLiteral("[7,8,9,10]_<r><i>5</i></r>"));
}

TEST_F(TreeModuleTest, MergingIntoASlotForgetsItsLoopNames)
{
    Json().ParseSlot(1, u"{\"items\":[{\"id\":1}]}");
    ASSERT_EQ(FRoot.run(QStringLiteral("#json_loop n=e path=items er=1")), QString());
    TQelJsonNode page;
    TQelJsonNode::Parse(page, u"{\"items\":[{\"id\":2}]}");
    Json().MergeSlot(1, page, true);
    EXPECT_EQ(FRoot.run(QStringLiteral("#log c=[$JSON_DATA(e,id)]_$JSON_VALUE(1,items.1.id)")),
              QString());
    EXPECT_EQ(Infos(), QStringLiteral("[]_2"));
    EXPECT_EQ(FRoot.run(QStringLiteral("#json_chgdata n=e z=1")),
              QStringLiteral("Loop \"e\" not found"));
}

TEST_F(TreeModuleTest, JsonNodeServesAsARowOfFields)
{
    TQelJsonNode root;
    TQelJsonNode::Parse(root, u"{\"a\":{\"b\":2024-01-15},\"n\":7}");
    const TQelJsonFieldSource row(root);
    QString value;
    EXPECT_TRUE(row.FieldValue(QStringLiteral("A/b"), QStringLiteral("/"), value));
    EXPECT_EQ(value, QStringLiteral("15.01.2024"));
    EXPECT_FALSE(row.FieldValue(QStringLiteral("x"), QStringLiteral("."), value));
}

} // namespace
