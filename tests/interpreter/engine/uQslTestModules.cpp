// This file contains the recording test module.
#include "uQslTestModules.h"

TQelRecordingModule::TQelRecordingModule(QString ATag) : Tag(std::move(ATag))
{
    RegisterWord(QStringLiteral("#mark"), [this] {
        Marks.append(Tag + u':' + FindParamStringReplaced(QStringLiteral("c"), QString()));
    });
    RegisterWord(QStringLiteral("#MARK_ALONE"), [this] { Marks.append(QStringLiteral("alone")); });
    RegisterIndexedWord(QStringLiteral("#mark_idx"),
                        [this](int AIndex) { Marks.append(QStringLiteral("idx%1").arg(AIndex)); });
    RegisterWord(QStringLiteral("#mark_idx_x"), [this] { Marks.append(QStringLiteral("exact")); });
    RegisterWord(QStringLiteral("#fail"), [this] {
        FInter->DoLog(QStringLiteral("E"), FindParamStringReplaced(QStringLiteral("c"), QString()));
    });
    RegisterWord(QStringLiteral("#reenter"), [this] {
        FExecInter->Execute(ReenterCode, false);
        Marks.append(Tag + QStringLiteral(":after-reenter"));
    });
    RegisterWord(QStringLiteral("#nest"), [this] {
        TQelInterpreterLevel::ExecInNewLevel(FindParamString(QStringLiteral("cmd"), QString()),
                                             FExecInter, FInter);
        Who.push_back(FExecInter);
    });
    RegisterWord(QStringLiteral("#who"), [this] { Who.push_back(FExecInter); });
    RegisterFunction(QStringLiteral("$ECHO"), [this](const QStringList &AParams) {
        const QString LText = AParams.join(u'|');
        Calls.append(LText);
        return LText;
    });
    RegisterFunction(QStringLiteral("$TAG"), [this](const QStringList &) { return Tag; });
    RegisterFunction(
        QStringLiteral("$RUNCODE"), [](const QStringList &) { return QStringLiteral("ran"); },
        qffUnsafe);
}

void TQelRecordingModule::DoModuleEvent(TQelCustomInterpreter *, TQelInterpreterEvent AEvent,
                                        const QString &AText)
{
    Events.append(QString::number(int(AEvent)) + u':' + AText);
}
