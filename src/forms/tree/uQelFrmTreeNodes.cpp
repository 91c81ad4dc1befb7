// This file contains what the tree commands share (see uQelFrmTreeNodes.h).
#include "uQelFrmTreeNodes.h"

#include "dmMain.h"
#include "uQelComboHelper.h"
#include "uQelDataset.h"
#include "uQelDataCache.h"
#include "uQelFrmModule.h"
#include "uQelFrmPageCommands.h"
#include "uQelInterpreter.h"
#include "uQelSqlIdent.h"
#include "uQelTree.h"
#include "uStringIniFile.h"

#include <QHash>

namespace {

const QString CAdditionalField = QStringLiteral("Additional");
const QString CData = QStringLiteral("Data");

enum TStart { stSelected, stLast, stExpanded, stSpecial };

struct TSelector {
    TStart Start;
    int Up; // levels above the start node
};

// Looks the word up with its case and full spelling, so "SEL" is not found. On a miss ASelector
// keeps what the caller put in, and on a hit it gets start and levels together, as "selpp" gives
// stSelected with 2.
bool FindSelector(const QString &AWord, TSelector &ASelector)
{
    static const QHash<QString, TSelector> selectors{
        {QStringLiteral("s"), {stSelected, 0}},    {QStringLiteral("sel"), {stSelected, 0}},
        {QStringLiteral("sp"), {stSelected, 1}},   {QStringLiteral("selp"), {stSelected, 1}},
        {QStringLiteral("spp"), {stSelected, 2}},  {QStringLiteral("selpp"), {stSelected, 2}},
        {QStringLiteral("sppp"), {stSelected, 3}}, {QStringLiteral("selppp"), {stSelected, 3}},
        {QStringLiteral("o"), {stExpanded, 0}},    {QStringLiteral("exp"), {stExpanded, 0}},
        {QStringLiteral("l"), {stLast, 0}},        {QStringLiteral("last"), {stLast, 0}},
        {QStringLiteral("lp"), {stLast, 1}},       {QStringLiteral("lastp"), {stLast, 1}},
        {QStringLiteral("lpp"), {stLast, 2}},      {QStringLiteral("lastpp"), {stLast, 2}},
        {QStringLiteral("lppp"), {stLast, 3}},     {QStringLiteral("lastppp"), {stLast, 3}},
        {QStringLiteral("spec"), {stSpecial, 0}},  {QStringLiteral("special"), {stSpecial, 0}},
    };
    const auto found = selectors.constFind(AWord);
    if (found == selectors.constEnd())
        return false;
    ASelector = *found;
    return true;
}

// Decides for ReadNodeIni whether a line may describe a table row: only these two sources get the
// table, key and "ins" entries and the "Data" values.
bool SpeaksSql(TQelDataQuelle AQuelle)
{
    return AQuelle == dqTable || AQuelle == dqSQL;
}

} // namespace

// Writes the entries in the order ReadNodeIni collected them. Nothing is removed from AIni first,
// and the entries stay unchanged, so the same object can be written into the next node's ini.
void TQelFrmNodeIni::WriteTo(TStringIniFile &AIni) const
{
    for (const TEntry &entry : Entries)
        AIni.WriteString(entry.Data ? CData : CAdditionalField, entry.Key, entry.Value);
}

TQelTreeUpdate::TQelTreeUpdate(TQelTree &ATree) : FTree(&ATree)
{
    ATree.BeginUpdate();
}

TQelTreeUpdate::~TQelTreeUpdate()
{
    // The QPointer turns null when the tree is destroyed, so a command that freed the form while
    // the guard lived does not lead to a call on a dead tree.
    if (FTree)
        FTree->EndUpdate();
}

TQelTree &TQelFrmTreeNodes::RequireTree(TQelFrmModule &AModule)
{
    // The dereference below relies on DefinitionError not returning; it has to leave by raising
    // its error.
    if (!AModule.FTree)
        TQelFrmPageCommands::DefinitionError(AModule, QStringLiteral("the form has no tree"));
    return *AModule.FTree;
}

TQelTreeNode *TQelFrmTreeNodes::NodeBySelector(TQelFrmModule &AModule, const QString &AWord)
{
    TSelector selector{};
    // A missing tree and an unknown word give the same nullptr, so a caller that must tell them
    // apart has to call RequireTree first.
    if (!AModule.FTree || !FindSelector(AWord, selector))
        return nullptr;
    TQelTreeNode *node = nullptr;
    switch (selector.Start) {
    case stSelected:
        node = AModule.FTree->Selected();
        break;
    case stLast:
        node = AModule.FLast.Get();
        break;
    case stExpanded:
        node = AModule.FLastExpanded.Get();
        break;
    case stSpecial:
        node = AModule.FSpecialNode.Get();
        break;
    }
    // Climbs one parent per level and tests the node before each step, so a short chain ends in
    // nullptr instead of a null access. With C selected below B below A, "sp" gives B, "spp" gives
    // A, and "sppp" goes one step past A.
    for (int i = 0; i < selector.Up && node; ++i)
        node = node->ParentNode();
    return node;
}

TQelFrmNodeIni TQelFrmTreeNodes::ReadNodeIni(TQelFrmModule &AModule, const QString &ALine,
                                             bool AInsert, bool AFields, TQelDataQuelle AQuelle)
{
    TQelCustomInterpreter &exec = TQelFrmPageCommands::Exec(AModule);
    TQelFrmNodeIni ini;
    // Covers the "Additional" entries; the "Data" entries at the end are pushed directly with
    // their flag set to true.
    const auto add = [&ini](const QString &AKey, const QString &AValue) {
        ini.Entries.push_back({false, AKey, AValue});
    };
    if (SpeaksSql(AQuelle)) {
        const QString table = exec.FindParamStringLower(ALine, QStringLiteral("t"), QString());
        if (!table.isEmpty())
            add(QStringLiteral("table"), table);
        const QString key = exec.GetPrimaryKey(ALine, QString());
        if (!key.isEmpty())
            add(QStringLiteral("k"), key);
        // The flag needs a table name too: a line with AInsert but without "t" gets no "ins"
        // entry.
        if (AInsert && !table.isEmpty())
            add(QStringLiteral("ins"), QStringLiteral("1"));
    }
    // The commands in "s" and "o" are read without replacement, unlike "tf", so the node keeps
    // their text as the line has it. The default makes sure that there is a "sel" entry for each
    // node.
    add(QStringLiteral("sel"),
        exec.FindParamString(ALine, QStringLiteral("s"), QStringLiteral("_page_empty")));
    add(QStringLiteral("treefocus"),
        exec.FindParamBooleanReplaced(ALine, QStringLiteral("tf"), true) ? QStringLiteral("J")
                                                                         : QStringLiteral("N"));
    const QString open = exec.FindParamString(ALine, QStringLiteral("o"), QString());
    // An empty command is left out, so a node without one has no "open" key at all rather than an
    // empty value.
    if (!open.isEmpty())
        add(QStringLiteral("open"), open);
    // The parameter name serves as the ini key as well, so a name added to this list is both read
    // and stored. Absent or empty values make no entry.
    for (const char *name : {"c1", "c2", "ld1", "ld2", "ls1", "ls2"}) {
        const QString key = QString::fromLatin1(name);
        const QString value = exec.FindParamStringLower(ALine, key, QString());
        if (!value.isEmpty())
            add(key, value);
    }
    if (AFields && SpeaksSql(AQuelle)) {
        // Fields2Ini can only fill an ini, so the values pass through a temporary one and are
        // copied from its "Data" section into Entries. Whatever stands in another section is not
        // taken over.
        TStringIniFile fields;
        exec.Fields2Ini(ALine, fields);
        QStringList names;
        fields.ReadSection(CData, names);
        for (const QString &name : names)
            ini.Entries.push_back({true, name, fields.ReadString(CData, name, QString())});
    }
    return ini;
}

// Reads and writes in one step, for a single ini. A fill that makes many nodes should keep the
// result of ReadNodeIni and call WriteTo for each, so that the line is not evaluated again.
void TQelFrmTreeNodes::WriteNodeIni(TQelFrmModule &AModule, const QString &ALine, bool AInsert,
                                    bool AFields, TStringIniFile &AIni, TQelDataQuelle AQuelle)
{
    ReadNodeIni(AModule, ALine, AInsert, AFields, AQuelle).WriteTo(AIni);
}

void TQelFrmTreeNodes::RowValues(TQelFrmModule &AModule, const QString &ALine, const QString &ASep,
                                 TStringIniFile &AIni, const IQelFieldSource *ASource,
                                 TQelDataQuelle AQuelle)
{
    TQelFrmPageCommands::Exec(AModule).Fields2IniData(ALine, ASep, AIni, ASource, true, AQuelle);
}

void TQelFrmTreeNodes::BindHandlers(TQelFrmModule &AModule, TQelTreeNode &ANode, bool ALookup)
{
    // The lambda holds a reference to the module, so the module must outlive every call of the
    // node's handler. Without ALookup an OnLookup that was bound earlier stays bound, since
    // nothing here resets it.
    ANode.OnFunction = [&AModule](QString &AText) { NodeFunction(AModule, AText); };
    if (ALookup)
        ANode.OnLookup = &NodeLookup;
}

void TQelFrmTreeNodes::NodeFunction(TQelFrmModule &AModule, QString &AText)
{
    // Goes through FInter, not the executing interpreter that ReadNodeIni uses, and replaces the
    // caption in place.
    AText = AModule.FInter->ReplaceFunctionsRestricted(AText);
}

void TQelFrmTreeNodes::NodeLookup(bool ASpecial, const QString &AName, const QString &AKey,
                                  QString &AResult)
{
    // Cleared before the first exit, so a missing cache, a missing list and an unknown key all
    // leave an empty text and never the caller's old one.
    AResult.clear();
    if (!DataCache)
        return;
    const TQelComboHelper *list =
        ASpecial ? DataCache->GetSpecial(AName) : DataCache->GetLookup(AName);
    if (list)
        AResult = list->GetCaptionGuid(AKey);
}

std::shared_ptr<TQelDataset> TQelFrmTreeNodes::OpenQuery(TQelFrmModule &AModule,
                                                         const QString &ASql)
{
    QString con = AModule.FindParamStringReplacedLower(QStringLiteral("db"), QString());
    // A connection named on the line is checked before anything is prepared under it; the fallback
    // "default" skips that check.
    if (con.isEmpty())
        con = QStringLiteral("default");
    else
        QelRequireQelDbCon(con);
    // SqlAndParams and QueryOpen must get the same name, as it links the prepared statement to the
    // opening. A root named "main" with connection "default" gives "main~default", so two fills of
    // one root on one connection share that name.
    const QString name = AModule.FInter->Name() + u'~' + con;
    AModule.SqlAndParams(con, name, ASql);
    std::shared_ptr<TQelDataset> dataset = QelRequireDataMain().QueryOpen(con, name);
    // A dataset that exists but is not active counts as skipped too, so callers test one pointer
    // and may read from it when it is set.
    if (!dataset || !dataset->Active())
        return nullptr;
    return dataset;
}

QString TQelFrmTreeNodes::BuiltStatement(const QString &ATable, const QString &AWhere,
                                         const QString &AOrderBy)
{
    // The check comes before the name enters the text. AWhere and AOrderBy must be finished SQL
    // without their keywords: "orders", "id=1" and "name" give "select * from orders where id=1
    // order by name", and an empty part drops its keyword as well.
    QelCheckSqlIdentifier(ATable);
    QString sql = QStringLiteral("select * from ") + ATable;
    if (!AWhere.isEmpty())
        sql += QStringLiteral(" where ") + AWhere;
    if (!AOrderBy.isEmpty())
        sql += QStringLiteral(" order by ") + AOrderBy;
    return sql;
}
