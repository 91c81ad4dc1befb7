// This file contains the recording test module.
#include "uQslTestModules.h"

// Registers script words and "$" functions whose handlers do little but write what they saw into
// the module's public lists, which a test reads afterwards. Words record into Marks and Who,
// functions into Calls, and events arriving through DoModuleEvent into Events. "#reenter" and
// "#nest" run further script code from inside a handler, so the order of entries shows which code
// ran first.
TQelRecordingModule::TQelRecordingModule(QString ATag) : Tag(std::move(ATag))
{
    using TModule = TQelRecordingModule;
    // The table is static and thus shared by all instances, so the lambdas capture nothing and
    // reach the state of one module through AModule.
    static const TQelWordRow<TModule> words[] = {
        {"#mark", wkExact, "#mark c=TEXT",
         [](TModule &AModule, int) {
             AModule.Marks.append(AModule.Tag + u':' +
                                  AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
         }},
        {"#MARK_ALONE", wkExact, "#MARK_ALONE",
         [](TModule &AModule, int) { AModule.Marks.append(QStringLiteral("alone")); }},
        {"#mark_idx", wkNumbered, "#mark_idx[N]",
         [](TModule &AModule, int AIndex) {
             AModule.Marks.append(QStringLiteral("idx%1").arg(AIndex));
         }},
        {"#mark_idx_x", wkExact, "#mark_idx_x",
         [](TModule &AModule, int) { AModule.Marks.append(QStringLiteral("exact")); }},
        {"#fail", wkExact, "#fail c=MESSAGE",
         [](TModule &AModule, int) {
             AModule.FInter->DoLog(QStringLiteral("E"),
                                   AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
         }},
        {"#reenter", wkExact, "#reenter",
         [](TModule &AModule, int) {
             AModule.FExecInter->Execute(AModule.ReenterCode, false);
             // Appended after the inner Execute returns, so marks set by ReenterCode come before
             // this one.
             AModule.Marks.append(AModule.Tag + QStringLiteral(":after-reenter"));
         }},
        {"#nest", wkExact, "#nest cmd=COMMAND",
         [](TModule &AModule, int) {
             TQelInterpreterLevel::ExecInNewLevel(
                 AModule.FindParamString(QStringLiteral("cmd"), QString()), AModule.FExecInter,
                 AModule.FInter);
             // Recorded after the nested level has ended: a "#who" inside "cmd" comes first in
             // Who, this entry second.
             AModule.Who.push_back(AModule.FExecInter);
         }},
        {"#who", wkExact, "#who",
         [](TModule &AModule, int) { AModule.Who.push_back(AModule.FExecInter); }},
    };
    static const TQelFunctionRow<TModule> functions[] = {
        {"$ECHO", qffNone, "$ECHO(P1, P2, ...)",
         [](TModule &AModule, const QString &, const QStringList &AParams) {
             const QString text = AParams.join(u'|');
             AModule.Calls.append(text);
             return text;
         }},
        {"$TAG", qffNone, "$TAG()",
         [](TModule &AModule, const QString &, const QStringList &) { return AModule.Tag; }},
        {"$RUNCODE", qffUnsafe, "$RUNCODE()",
         [](TModule &, const QString &, const QStringList &) { return QStringLiteral("ran"); }},
    };
    RegisterWords(words);
    RegisterFunctions(functions);
}

void TQelRecordingModule::DoModuleEvent(TQelCustomInterpreter *, TQelInterpreterEvent AEvent,
                                        const QString &AText)
{
    // The event is stored as its enum number, so expected texts depend on the order of the
    // enumerators.
    Events.append(QString::number(int(AEvent)) + u':' + AText);
}
