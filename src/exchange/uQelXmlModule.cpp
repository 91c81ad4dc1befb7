// This file contains the "xml" module (see uQelXmlModule.h).
#include "uQelXmlModule.h"

#include "uQelCustomInterpreter.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelTextRules.h"
#include "uQelTreeGridFill.h"
#include "uQelTreeModuleSupport.h"
#include "uQelXmlText.h"

#include <QRegularExpression>

namespace {

// Any word not listed gives formatted XML, so "frm", an empty text and a misspelt mode all end in
// the same place and no caller has to handle a bad mode.
TQelXmlMode xmlMode(const QString &AMode)
{
    const QString mode = QelLower(AMode);
    if (mode == u"flat")
        return xmFlat;
    if (mode == u"json")
        return xmJsonFlat;
    if (mode == u"jsonfrm" || mode == u"jsonform" || mode == u"jsonformatted")
        return xmJsonFormatted;
    return xmFormatted;
}

// GetJsonText writes members only, so the outer braces are added here: a document without children
// gives "{", CR LF and "}" in formatted JSON. The flat modes then pass the whole text, braces
// included, through QelFlatLines.
QString nodeText(const TQelXmlNode &ANode, TQelXmlMode AMode)
{
    QString text = AMode == xmFlat || AMode == xmFormatted
                       ? ANode.GetText(AMode, 0)
                       : u'{' + ANode.GetJsonText(AMode, 0, QString()) + QLatin1String("\r\n}");
    return AMode == xmFlat || AMode == xmJsonFlat ? QelFlatLines(std::move(text)) : text;
}

// The node at the optional path below ANode; ANode without a path.
const TQelXmlNode *optionalPath(const TQelXmlNode &ANode, const QString &APath, const QString &ASep)
{
    // FindNode doesn't return its own node for an empty path, it looks for a child with an empty
    // name. That is why "no path" is answered here before the lookup.
    return APath.isEmpty() ? &ANode : ANode.FindNode(APath, ASep);
}

// A missing node and a node with an empty value both give an empty text. Callers that must tell
// them apart use FindNode directly, as ElementValues and FetchGridFields do.
QString valueAt(const TQelXmlNode &ANode, const QString &APath, const QString &ASep)
{
    const TQelXmlNode *node = ANode.FindNode(APath, ASep);
    return node ? node->Value() : QString();
}

} // namespace

TQelXmlModule::TQelXmlModule()
{
    // Each row ties a word and its usage text to a static handler that gets the module as its
    // first argument. "#xml_clearall" is matched exactly because it works on all slots and its
    // handler ignores the number; the other words hand their suffix over as ASlot.
    static const TQelWordRow<TQelXmlModule> words[] = {
        {"#xml_clearall", wkExact, "#xml_clearall", &CmdClearAll},
        {"#xml_parse", wkNumbered, "#xml_parse xml=TEXT cnd=Y", &CmdParse},
        {"#xml_chg", wkNumbered, "#xml_chg path=PATH sep=. z=VALUE cnd=Y", &CmdChg},
        {"#xml_gav", wkNumbered,
         "#xml_gav path=PATH pfx=ELEMENT sep=. name=! value=! f_KEY=VAR cnd=Y", &CmdGav},
        {"#xml_loop", wkNumbered,
         "#xml_loop n=LOOP path=PATH pfx=ELEMENT sep=. m=2147483647 er=COMMAND ern=COMMAND ert=N "
         "nex=N db=default cnd=Y",
         &CmdLoop},
    };
    // The parameters outside the square brackets are the required ones, and their count must agree
    // with the NeedParams call of the handler: $XML_LFR lists five before its bracket and asks for
    // 5.
    static const TQelFunctionRow<TQelXmlModule> functions[] = {
        {"$XML", qffNone, "$XML(VARIABLE,PATH[,IGNORECASE[,SEP]])", &FnXml},
        {"$XML_TEXT", qffNone, "$XML_TEXT(SLOT,flat|frm|json|jsonfrm[,PATH[,SEP]])", &FnText},
        {"$XML_VALUE", qffNone, "$XML_VALUE(SLOT,PATH[,SEP])", &FnValue},
        {"$XML_DATA", qffNone, "$XML_DATA(LOOP,PATH[,SEP])", &FnData},
        {"$XML_DATATEXT", qffNone, "$XML_DATATEXT(LOOP,flat|frm|json|jsonfrm[,PATH[,SEP]])",
         &FnDataText},
        {"$XML_LFR", qffNone, "$XML_LFR(SLOT,PATH,SEP,ELEMENT,SUBPATH[,PATTERN])", &FnLfr},
        {"$XML_VALEX", qffNone, "$XML_VALEX(SLOT,PATH,SEP,ELEMENT,SUBPATH,VALUE[,ic[,YES[,NO]]])",
         &FnValex},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}

TQelXmlModule::~TQelXmlModule() = default;

// --- Commands ----------------------------------------------------------------------------

void TQelXmlModule::CmdClearAll(TQelXmlModule &AModule, int)
{
    // This is the one command of the module that reads no "cnd", so it can't be switched off by a
    // condition.
    AModule.FSlots.ClearAll();
}

void TQelXmlModule::CmdParse(TQelXmlModule &AModule, int ASlot)
{
    // The condition comes before everything else, so with a false one the slot keeps its document
    // and its loop names.
    if (!AModule.Condition())
        return;
    // The new text is complete before the slot is touched, so the parameter can still be built
    // from the document it is about to replace.
    const QString xml = AModule.FindParamStringReplaced(QStringLiteral("xml"), QString());
    // Parse frees the old nodes, and loop names point straight at them. Renewed must therefore run
    // first, and it is also what a running CmdLoop on this slot notices through Generation.
    AModule.FSlots.Renewed(ASlot);
    Parse(AModule.GetParsedXml(ASlot), xml);
}

void TQelXmlModule::CmdChg(TQelXmlModule &AModule, int ASlot)
{
    if (!AModule.Condition())
        return;
    const QString path = AModule.FindParamStringReplaced(QStringLiteral("path"), QString());
    const QString sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral("."));
    const QString z = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    // The node is looked up after all parameters are read, so no parameter evaluation can come
    // between finding the pointer and using it. A path that leads nowhere changes nothing. The
    // value is escaped because GetText writes values out unchanged, and a raw "<" would be read as
    // a tag later. Only the value changes: children and loop names stay valid.
    if (TQelXmlNode *node = AModule.GetParsedXml(ASlot).FindNode(path, sep))
        node->SetValue(QelXmlEscapeValue(z));
}

void TQelXmlModule::CmdGav(TQelXmlModule &AModule, int ASlot)
{
    if (!AModule.Condition())
        return;
    const auto replaced = [&](const char *AName, const QString &ADefault) {
        return AModule.FindParamStringReplaced(QLatin1String(AName), ADefault);
    };
    const QString path = replaced("path", QString());
    const QString pfx = replaced("pfx", QString());
    const QString sep = replaced("sep", QStringLiteral("."));
    QString namePath = replaced("name", QStringLiteral("!"));
    QString valuePath = replaced("value", QStringLiteral("!"));
    // "!" is the default marker, so leaving the parameter out and writing "name=!" mean the same:
    // the child path "name", and likewise "value" below.
    if (namePath == u"!")
        namePath = QStringLiteral("name");
    if (valuePath == u"!")
        valuePath = QStringLiteral("value");
    const TQelXmlNode *node = AModule.GetParsedXml(ASlot).FindNode(path, sep);
    if (!node)
        return;
    for (const auto &child : node->Childs()) {
        // Element names are compared exactly here, while the plain paths inside the element ignore
        // case.
        if (child->Name() != pfx)
            continue;
        // The key is lowered before it becomes part of the variable name: with pfx=p, an element p
        // holding name "City" and value "Rome" sets f_city to "Rome". Elements without a key are
        // passed over, since they would all land on the bare name "f_". Elements run in document
        // order, so of two equal keys the later one is set last.
        const QString key = QelLower(valueAt(*child, namePath, sep));
        if (!key.isEmpty())
            AModule.ExecInter()->SetVarOrValue(QStringLiteral("f_") + key,
                                               valueAt(*child, valuePath, sep));
    }
}

void TQelXmlModule::CmdLoop(TQelXmlModule &AModule, int ASlot)
{
    if (!AModule.Condition())
        return;
    const QString word = QStringLiteral("#xml_loop");
    const QString name = AModule.FindParamStringReplaced(QStringLiteral("n"), QString());
    const QString path = AModule.FindParamStringReplaced(QStringLiteral("path"), QString());
    const QString pfx = AModule.FindParamStringReplaced(QStringLiteral("pfx"), QString());
    const QString sep = AModule.FindParamStringReplaced(QStringLiteral("sep"), QStringLiteral("."));
    // All parameters, the loop's own ones included, are read before the node is looked up, so
    // evaluating them can't leave the pointer below out of date.
    const TQelTreeLoop loop = AModule.ReadLoop();
    const TQelXmlNode *node = AModule.GetParsedXml(ASlot).FindNode(path, sep);
    if (!node)
        return;
    // The row command may read the slot anew: the loop then ends, its
    // nodes are gone.
    const quint64 generation = AModule.FSlots.Generation(ASlot);
    // The position lives outside the step function, which captures it by reference, so each call
    // goes on behind the element it delivered last.
    size_t next = 0;
    TQelCustomInterpreter &exec = *AModule.ExecInter();
    // The step function returns true when it has bound the next element to the loop name, and
    // false when the loop is over.
    QelRunTreeLoop(exec, *AModule.FInter, word, loop, [&]() {
        // This test must stay ahead of any use of node: once the slot has been read anew, node
        // points to freed memory and even its child count can't be asked.
        if (AModule.FSlots.Generation(ASlot) != generation)
            return false;
        while (next < node->Childs().size()) {
            TQelXmlNode *child = node->Childs()[next++].get();
            if (child->Name() == pfx) {
                // The name is bound before true is returned, so the row command already finds this
                // element through $XML_DATA and $XML_DATATEXT. The slot number goes along so that
                // the name can be dropped together with that slot's document.
                AModule.FSlots.SetLoop(name, child, ASlot);
                return true;
            }
        }
        return false;
    });
}

// --- Functions ---------------------------------------------------------------------------

QString TQelXmlModule::FnXml(TQelXmlModule &AModule, const QString &, const QStringList &AParams)
{
    // This function needs no slot and builds no tree: it scans the variable's text directly. Only
    // the first character of the separator counts, as in FindNode.
    AModule.NeedParams(AParams, 2, "$XML, number of params less 2");
    const QString sep = QelSepParam(AParams, 3);
    return QelXmlScanRaw(AModule.FInter->GetVariable(QelTreeParam(AParams, 0)),
                         QelTreeParam(AParams, 1), StrToBoolJN(QelTreeParam(AParams, 2)), sep[0]);
}

QString TQelXmlModule::FnText(TQelXmlModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$XML_TEXT, number of params less 2");
    // Asking for a slot that was never read creates an empty document, so node is null here only
    // when a given path isn't found.
    const TQelXmlNode *node = optionalPath(AModule.GetParsedXml(QelSlotParam(AParams, 0)),
                                           QelTreeParam(AParams, 2), QelSepParam(AParams, 3));
    return node ? nodeText(*node, xmlMode(QelTreeParam(AParams, 1))) : QString();
}

QString TQelXmlModule::FnValue(TQelXmlModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$XML_VALUE, number of params less 2");
    return valueAt(AModule.GetParsedXml(QelSlotParam(AParams, 0)), QelTreeParam(AParams, 1),
                   QelSepParam(AParams, 2));
}

QString TQelXmlModule::FnData(TQelXmlModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$XML_DATA, number of params less 2");
    // A loop name that is unknown or was dropped with its slot gives no node, and the function
    // then returns an empty text.
    const TQelXmlNode *loop = AModule.FSlots.Loop(QelTreeParam(AParams, 0));
    return loop ? valueAt(*loop, QelTreeParam(AParams, 1), QelSepParam(AParams, 2)) : QString();
}

QString TQelXmlModule::FnDataText(TQelXmlModule &AModule, const QString &,
                                  const QStringList &AParams)
{
    AModule.NeedParams(AParams, 2, "$XML_DATATEXT, number of params less 2");
    const TQelXmlNode *loop = AModule.FSlots.Loop(QelTreeParam(AParams, 0));
    // This guard has to come before optionalPath, which takes the node by reference.
    if (!loop)
        return QString();
    const TQelXmlNode *node =
        optionalPath(*loop, QelTreeParam(AParams, 2), QelSepParam(AParams, 3));
    return node ? nodeText(*node, xmlMode(QelTreeParam(AParams, 1))) : QString();
}

// $XML_LFR and $XML_VALEX share this search and therefore must keep the same first five
// parameters: slot, path, separator, element, sub-path. Elements without the sub-path add nothing,
// while a sub-path node with an empty value adds an empty text. Order is document order.
QStringList TQelXmlModule::ElementValues(const QStringList &AParams)
{
    QStringList values;
    const QString sep = QelSepParam(AParams, 2);
    const TQelXmlNode *node =
        GetParsedXml(QelSlotParam(AParams, 0)).FindNode(QelTreeParam(AParams, 1), sep);
    if (!node)
        return values;
    const QString element = QelTreeParam(AParams, 3);
    const QString subPath = QelTreeParam(AParams, 4);
    for (const auto &child : node->Childs()) {
        if (child->Name() != element)
            continue;
        if (const TQelXmlNode *found = child->FindNode(subPath, sep))
            values.append(found->Value());
    }
    return values;
}

QString TQelXmlModule::FnLfr(TQelXmlModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 5, "$XML_LFR, number of params less 5");
    bool invalid = false;
    // A missing sixth parameter arrives as an empty text. Whether the pattern can't be used is
    // reported through invalid, apart from the case of having no pattern at all.
    const auto pattern =
        QelTreePattern(*AModule.FInter, QStringLiteral("$XML_LFR"), AParams.value(5), invalid);
    if (invalid)
        return QString();
    // Without a pattern the first value wins, even an empty one; with a pattern it is the first
    // value that matches.
    for (const QString &value : AModule.ElementValues(AParams)) {
        if (!pattern || QelPatternMatchesNonEmpty(*pattern, value))
            return value;
    }
    return QString();
}

QString TQelXmlModule::FnValex(TQelXmlModule &AModule, const QString &, const QStringList &AParams)
{
    AModule.NeedParams(AParams, 6, "$XML_VALEX, number of params less 6");
    const QString wanted = AParams.value(5);
    const Qt::CaseSensitivity cs =
        QelLower(QelTreeParam(AParams, 6)) == u"ic" ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The size is tested instead of the text, so a YES or NO passed as empty is returned as empty
    // and not replaced by the default. With "ic", a wanted "A7" and an element holding "a7", the
    // answer is YES.
    const QString yes = AParams.size() > 7 ? AParams.at(7) : QStringLiteral("Y");
    const QString no = AParams.size() > 8 ? AParams.at(8) : QStringLiteral("N");
    for (const QString &value : AModule.ElementValues(AParams)) {
        if (value.compare(wanted, cs) == 0)
            return yes;
    }
    return no;
}

// --- Grids -------------------------------------------------------------------------------

void TQelXmlModule::FetchGridFields(const TQelXmlNode &ACurrentNode, int &ARow, int AXGridIndex,
                                    int AXXGridIndex, bool AIncRow, const QString &ASep,
                                    TQelCustomInterpreter &AExecInter, TQelPageSegment &ALastSeg)
{
    // The source lets the common grid code ask for a column by path without knowing XML. Its
    // function returns false for a path that isn't there, which keeps a missing node apart from an
    // empty value. It refers to ACurrentNode and ASep by reference, so it must not be kept beyond
    // this call.
    TQelTreeRowSource source;
    source.Quelle = dqXML;
    source.Value = [&](const QString &APath, QString &AValue) {
        const TQelXmlNode *node = ACurrentNode.FindNode(APath, ASep);
        if (!node)
            return false;
        AValue = node->Value();
        return true;
    };
    QelFetchTreeGridFields(ALastSeg, source, ARow, AXGridIndex, AXXGridIndex, AIncRow, AExecInter);
}

void TQelXmlModule::FillGridFromTree(TQelPageSegment &ASegment, TQelTree *,
                                     TQelCustomInterpreter &AExecInter, const QString &ALineP)
{
    // The tree handed in is ignored: the rows come from slot 1 of this module.
    XmlLoopData(ASegment, AExecInter, ALineP);
}

void TQelXmlModule::XmlLoopData(TQelPageSegment &ALastSeg, TQelCustomInterpreter &AExecInter,
                                const QString &ALineP)
{
    // The parameters are taken from ALineP through the interpreter passed in, not from the
    // module's current command as in the Cmd methods.
    const QString path =
        AExecInter.FindParamStringReplaced(ALineP, QStringLiteral("path"), QString());
    const QString pfx =
        AExecInter.FindParamStringReplaced(ALineP, QStringLiteral("pfx"), QString());
    const QString sep =
        AExecInter.FindParamStringReplaced(ALineP, QStringLiteral("sep"), QStringLiteral("."));
    const TQelXmlNode &document = GetParsedXml(1);
    const TQelXmlNode *node = path.isEmpty() ? &document : document.FindNode(path, sep);
    if (!node)
        return;
    // FetchGridFields gets row by reference and moves it on, so only matching children use up a
    // row: with pfx=item, the children head, item, item fill rows 0 and 1.
    int row = 0;
    for (const auto &child : node->Childs()) {
        if (child->Name() == pfx)
            FetchGridFields(*child, row, -1, -1, true, sep, AExecInter, ALastSeg);
    }
}
