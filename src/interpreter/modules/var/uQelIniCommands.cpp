// This file contains the ini-list, command-list and code-buffer words.
#include "uQelIniCommands.h"

#include "uOsStuff.h"
#include "uQelAtomicFile.h"
#include "uQelCustomInterpreter.h"
#include "uQelEncoding.h"
#include "uQelError.h"
#include "uQelSettingsFiles.h"
#include "uQelTextRules.h"
#include "uQelVarModule.h"

#include <QFile>

// Moves text between the executing line, files and the module's numbered ini lists, command lists
// and code buffer. The ini words read their parameters by name, while the command and code words
// store the line's whole parameter text unread. Loading and saving both split and rejoin the text,
// so differing line ends do not survive either way. What IniSave writes, IniLoad can tell apart
// again by the presence of a byte-order mark.
QByteArray QelIniFileBytes(const QString &AText)
{
    const QString text = QelJoinLines(QelSplitLines(AText));
    const TQelEncoding ansi(ekAnsi);
    const QByteArray bytes = ansi.Encode(text);
    // Decoding the bytes again shows whether a character was lost: one without an ANSI code does
    // not come back as itself, the texts differ, and UTF-8 is used.
    if (ansi.Decode(bytes) == text)
        return bytes;
    return EncodeTextWithPreamble(text, TQelEncoding(ekUtf8));
}

void TQelIniCommands::IniVal(TQelVarModule &AModule, int AIndex)
{
    const QString target = AModule.FindParamStringLower(QStringLiteral("n"), QString());
    const QString section =
        AModule.FindParamStringReplaced(QStringLiteral("sec"), QStringLiteral("values"));
    const QString key =
        AModule.FindParamStringReplaced(QStringLiteral("i"), QStringLiteral("value"));
    const QString value = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    const bool user = target == QLatin1String("usr") || target == QLatin1String("user");
    // With n=usr or n=user the value goes to the settings file and AIndex plays no part.
    TStringIniFile &ini = user ? QelRequireSettingsFile(AModule, true) : *AModule.GetIni(AIndex);
    ini.WriteString(section, key, value);
}

void TQelIniCommands::IniLoad(TQelVarModule &AModule, int AIndex)
{
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    const QString path = QelLocalPath(fileName);
    QFile file(path);
    // Raised before the ini list is touched, so a file that cannot be opened leaves the old
    // content in place.
    if (!file.open(QIODevice::ReadOnly))
        throw EQelError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QString text = DecodeText(file.readAll()); // the byte-order mark decides, else ANSI
    AModule.GetIni(AIndex)->SetAsString(QelJoinLines(QelSplitLines(text)));
}

void TQelIniCommands::IniSave(TQelVarModule &AModule, int AIndex)
{
    const QString fileName = AModule.FindParamStringReplaced(QStringLiteral("fn"), QString());
    QelWriteFileAtomic(QelLocalPath(fileName), QelIniFileBytes(AModule.GetIni(AIndex)->AsString()));
}

void TQelIniCommands::Cmd(TQelVarModule &AModule, int AIndex)
{
    AModule.GetCmdList(AIndex).Add(AModule.FExecInter->LineP());
}

void TQelIniCommands::CmdClear(TQelVarModule &AModule, int AIndex)
{
    TQelStringList &list = AModule.GetCmdList(AIndex);
    list.Clear();
    const QString &text = AModule.FExecInter->LineP();
    // A line of blanks only clears the list; any other text becomes its first entry, untrimmed.
    if (!QelTrim(text).isEmpty())
        list.Add(text);
}

void TQelIniCommands::Code(TQelVarModule &AModule, int)
{
    AModule.CodeBuffer().Add(AModule.FExecInter->LineP());
}
