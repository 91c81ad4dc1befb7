// This file contains the file, folder and process commands of the "var"
// module.
#include "uQelFileCommands.h"

#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelCrypt.h"
#include "uQelCustomInterpreter.h"
#include "uQelError.h"
#include "uQelFileSearch.h"
#include "uQelInterpreter.h"
#include "uQelTextRules.h"
#include "uQelValues.h"
#include "uQelVarModule.h"
#include "uQelZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The parameters of the executing line.
class TLine {
public:
    // Binds to the interpreter that runs the current line. ExecInter() is dereferenced here, so a
    // command may build a TLine only while a line is executing.
    explicit TLine(TQelVarModule &AModule) : FExec(*AModule.ExecInter()) {}
    // The parameter as written, with its functions not yet replaced. DirProc needs this for a
    // command that is run again for each file, ZipCreate for the password.
    QString Raw(const QString &AName, const QString &ADefault = QString())
    {
        return FExec.FindParamString(FExec.LineP(), AName, ADefault);
    }
    QString Str(const QString &AName, const QString &ADefault = QString())
    {
        return FExec.FindParamStringReplaced(FExec.LineP(), AName, ADefault);
    }
    QString Trimmed(const QString &AName, const QString &ADefault = QString())
    {
        return QelTrim(Str(AName, ADefault));
    }
    // The default is lower-cased as well, so "AnyFile" arrives as "anyfile", and keywords can be
    // compared with lower-case literals.
    QString Lower(const QString &AName, const QString &ADefault = QString())
    {
        return QelLower(Str(AName, ADefault));
    }
    int Int(const QString &AName, int ADefault)
    {
        return FExec.FindParamIntegerReplaced(FExec.LineP(), AName, ADefault);
    }
    bool Bool(const QString &AName, bool ADefault)
    {
        return FExec.FindParamBooleanReplaced(FExec.LineP(), AName, ADefault);
    }
    TQelCustomInterpreter &Exec() { return FExec; }

private:
    TQelCustomInterpreter &FExec;
};

// Returned by reference so that QelSetFileWaitSleep can assign to the one shared function. While
// it is empty, sleepMs really sleeps.
std::function<void(int)> &fileWaitSleep()
{
    static std::function<void(int)> sleep;
    return sleep;
}

// AMilliseconds must not be negative, as the cast to unsigned would turn it into a very long
// sleep. FileWait passes at least 1.
void sleepMs(int AMilliseconds)
{
    if (fileWaitSleep())
        fileWaitSleep()(AMilliseconds);
    else
        QThread::msleep(unsigned(AMilliseconds));
}

// DirProc reads the "ndone" variable right after this call, so it relies on the command having
// finished when this returns.
void runInLevel(TQelVarModule &AModule, const QString &ACommand)
{
    TQelInterpreterLevel::ExecInNewLevel(ACommand, AModule.ExecInter(), AModule.Inter());
}

QString withSlash(const QString &AFolder)
{
    // An empty folder stays empty, since a lone "/" would turn a relative path into one from the
    // root. "/tmp" becomes "/tmp/", and "/tmp/" stays as it is.
    return AFolder.isEmpty() || AFolder.endsWith(u'/') ? AFolder : AFolder + u'/';
}

QByteArray encoded(const QString &APath)
{
    return QFile::encodeName(APath);
}

// A new file beside ATarget, for the caller to rename; empty on failure.
QByteArray tempBeside(const QString &ATarget, int &AFd)
{
    // The name extends the target's own absolute path, so both lie in one folder and a later
    // rename or link does not cross file systems. mkstemp overwrites the six X in place, which is
    // why it gets the writable data().
    QByteArray temp = encoded(QFileInfo(ATarget).absoluteFilePath()) + ".XXXXXX";
    AFd = ::mkstemp(temp.data());
    return AFd < 0 ? QByteArray() : temp;
}

// Copies the bytes of AFrom into the open file AFd; false on any failure.
bool copyInto(const QString &AFrom, int AFd)
{
    QFile source(AFrom);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QFile target;
    // The descriptor still belongs to copyBeside, which closes it itself to see the result of
    // close. Without DontCloseHandle it would be closed twice.
    if (!target.open(AFd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    QByteArray buffer;
    // Reads blocks of 65536 bytes. An empty block means the end of the file or a read error, so
    // source.error() has to be asked after the loop.
    while (!(buffer = source.read(1 << 16)).isEmpty()) {
        if (target.write(buffer) != buffer.size())
            return false;
    }
    if (!target.flush() || source.error() != QFileDevice::NoError)
        return false;
    struct stat mode {};
    // mkstemp creates the file readable and writable for the owner only, so the source's
    // permission bits are carried over. The mask 0777 leaves out setuid, setgid and sticky. A
    // failure here does not fail the copy.
    if (::stat(encoded(AFrom).constData(), &mode) == 0)
        ::fchmod(AFd, mode.st_mode & 0777);
    // The bytes are forced to disk before the caller gives the file its final name, so that name
    // should not point to half-written data after a crash. The flush above must come first,
    // because fsync does not see QFile's own buffer.
    return ::fsync(AFd) == 0;
}

// A complete copy of AFrom in a new file beside ATo, for the caller to put
// in place; empty (and nothing left behind) when the copy fails.
QByteArray copyBeside(const QString &AFrom, const QString &ATo)
{
    int fd = -1;
    const QByteArray temp = tempBeside(ATo, fd);
    if (temp.isEmpty())
        return temp;
    const bool copied = copyInto(AFrom, fd);
    // close stands first in the condition so that the descriptor is closed even when the copy
    // failed. An error from close counts as a failed copy too.
    if (::close(fd) == 0 && copied)
        return temp;
    ::unlink(temp.constData());
    return QByteArray();
}

// The batch file's folder: the user root folder, else the temporary folder.
QString batchFolder(TQelVarModule &AModule)
{
    QString folder = AModule.Inter()->NeedInfo(QStringLiteral("usrroot"), QString());
    if (folder.isEmpty())
        folder = UserRootFolder();
    // A folder that is named but does not exist also leads to the temporary folder, so mkstemp in
    // writeBatchFile gets a directory to work in.
    if (folder.isEmpty() || !QFileInfo(QelLocalPath(folder)).isDir())
        return withSlash(QDir::tempPath());
    return withSlash(QelLocalPath(folder));
}

// Writes the lines as a new batch file (mode 0700); answers its path.
QString writeBatchFile(const QString &AFolder, const QStringList &ALines)
{
    // The file name is appended directly, so AFolder must end with a slash, as batchFolder's
    // result does.
    QByteArray path = encoded(AFolder) + "qel-batch-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        throw EQelError(
            QStringLiteral("#batchexec - cannot create a batch file in %1").arg(AFolder));
    ::fchmod(fd, 0700);
    QByteArray text;
    for (const QString &line : ALines)
        text += line.toUtf8() + '\n';
    qsizetype done = 0;
    while (done < text.size()) {
        // write may take fewer bytes than it was offered, so each round goes on from done: if 4096
        // of 10000 bytes were taken, the next call offers the remaining 5904. A call interrupted
        // by a signal (EINTR) is repeated.
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n <= 0 && errno != EINTR)
            break;
        if (n > 0)
            done += n;
    }
    ::close(fd);
    // A partly written script is deleted and never handed out, because the shell would run its
    // first lines and stop anywhere.
    if (done < text.size()) {
        ::unlink(path.constData());
        throw EQelError(QStringLiteral("#batchexec - cannot write the batch file"));
    }
    return QFile::decodeName(path);
}

// Moves the file of "#dir_proc" into AFolder, or says why it stays.
void moveInto(TQelVarModule &AModule, const QString &APath, const QString &AFolder)
{
    // The file keeps its name. If the folder already holds one of that name, neither is touched,
    // and the warning lets the caller's loop go on.
    if (!QelMoveFileNoReplace(APath, withSlash(AFolder) + QFileInfo(APath).fileName()))
        AModule.Inter()->DoLog(QStringLiteral("W"),
                               QStringLiteral("#dir_proc - file not moved: ") + APath);
}

// AOperation must already be lower-cased. AFile is the target throughout, and ASource is read only
// by the rename and copy operations. An unknown operation answers false, just like a failed one.
bool fileOperation(const QString &AOperation, const QString &AFile, const QString &ASource)
{
    const QString op = AOperation;
    // Creates only the last folder of the path and fails if it exists already. "forcedirectories"
    // below also creates missing parents and accepts an existing folder.
    if (op == u"cd" || op == u"createdir")
        return !AFile.isEmpty() && QDir().mkdir(AFile);
    if (op == u"rd" || op == u"removedir")
        return !AFile.isEmpty() && QDir().rmdir(AFile);
    // isDir follows symbolic links, so a link that points to a folder is refused here as well.
    if (op == u"df" || op == u"deletefile")
        return !QFileInfo(AFile).isDir() && ::unlink(encoded(AFile).constData()) == 0;
    if (op == u"rf" || op == u"renamefile")
        return QelMoveFileNoReplace(ASource, AFile);
    if (op == u"cf" || op == u"copyfile" || op == u"filecopy")
        return QelCopyFileReplacing(ASource, AFile);
    if (op == u"fd" || op == u"forcedirectories")
        return !AFile.isEmpty() && QDir().mkpath(AFile);
    return false;
}

// A file of "#zip_create": a relative name is looked for in ADir when that
// is given, else in the working folder.
QString zipSource(const QString &AName, const QString &ADir)
{
    const QString path = QelLocalPath(AName);
    // With ADir "/data" the name "a/b.txt" gives "/data/a/b.txt", while an absolute name ignores
    // ADir.
    if (QDir::isAbsolutePath(path) || ADir.isEmpty())
        return QFileInfo(path).absoluteFilePath();
    return QFileInfo(QDir(ADir), path).absoluteFilePath();
}

} // namespace

// Replaces the sleep of "FileWait" for the whole process until the next call. An empty function
// brings back the real sleep.
void QelSetFileWaitSleep(std::function<void(int)> ASleep)
{
    fileWaitSleep() = std::move(ASleep);
}

bool QelMoveFileNoReplace(const QString &AFrom, const QString &ATo)
{
    if (AFrom.isEmpty() || ATo.isEmpty() || !QFileInfo::exists(AFrom))
        return false;
    const QByteArray from = encoded(AFrom), to = encoded(ATo);
    // The kernel tests for an existing target and renames in one step. A separate exists() test
    // would leave a gap in which a new file could appear and be overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EXDEV, a target on another file system, leads on to copying; an existing target ends
    // here. errno is tested first, before QFileInfo makes system calls that could change it.
    // Folders are not moved across file systems.
    if (errno != EXDEV || QFileInfo(AFrom).isDir())
        return false;
    // Another file system: a copy beside the target, linked in only when no
    // file of that name exists (link never replaces), then the source goes.
    const QByteArray temp = copyBeside(AFrom, ATo);
    if (temp.isEmpty())
        return false;
    // The link gives the finished copy its final name, and the temporary name goes in either case.
    // If the link fails, the copy vanishes with it and the source stays.
    const bool linked = ::link(temp.constData(), to.constData()) == 0;
    ::unlink(temp.constData());
    if (!linked)
        return false;
    ::unlink(from.constData());
    return true;
}

bool QelCopyFileReplacing(const QString &AFrom, const QString &ATo)
{
    if (AFrom.isEmpty() || ATo.isEmpty() || !QFileInfo(AFrom).isFile() || QFileInfo(ATo).isDir())
        return false;
    const QByteArray temp = copyBeside(AFrom, ATo);
    if (temp.isEmpty())
        return false;
    // rename swaps the complete copy in at once, so a reader sees either the old file or the whole
    // new one, and a failure leaves the old target untouched.
    if (::rename(temp.constData(), encoded(ATo).constData()) == 0)
        return true;
    ::unlink(temp.constData());
    return false;
}

void TQelFileCommands::DirProc(TQelVarModule &AModule, int)
{
    TLine line(AModule);
    TQelInterpreter &root = *AModule.Inter();
    const QString dn = line.Trimmed(QStringLiteral("dn"));
    const QString mask = line.Trimmed(QStringLiteral("fn"), QStringLiteral("*"));
    // Taken raw so that functions in the command are evaluated on each run, after the variable
    // with the current file's path has been set.
    const QString command = line.Raw(QStringLiteral("cmd"));
    const QString nameVar = line.Str(QStringLiteral("n"), QStringLiteral("dir_proc"));
    const QString doneVar = line.Str(QStringLiteral("ndone"));
    const QString doneFolder = QelLocalPath(line.Trimmed(QStringLiteral("done")));
    const QString errorFolder = QelLocalPath(line.Trimmed(QStringLiteral("error")));
    if (dn.isEmpty()) {
        root.DoLog(QStringLiteral("E"), QStringLiteral("#procdir - param dn empty"));
        return;
    }
    const QString folder = withSlash(QelLocalPath(dn));
    // The list is taken first: files the commands add are not processed.
    const QList<TQelFileEntry> files =
        QelFindFiles(folder + QelLocalPath(mask), faAnyFile & ~faDirectory);
    for (const TQelFileEntry &file : files) {
        bool done = true;
        // Set anew before every run, so the command has to change it only when the file is not
        // done, and the previous file's answer does not carry over.
        if (!doneVar.isEmpty())
            root.SetVariable(doneVar, QStringLiteral("Y"));
        root.SetVariable(nameVar, file.Path);
        runInLevel(AModule, command);
        // Without "ndone", done stays true and each file goes to the "done" folder if that exists.
        // With it, the command's answer decides: "E" selects the error folder.
        if (!doneVar.isEmpty())
            done = StrToBoolJN(root.GetVariable(doneVar));
        if (!doneFolder.isEmpty() && done && QFileInfo(doneFolder).isDir())
            moveInto(AModule, file.Path, doneFolder);
        else if (!errorFolder.isEmpty() && QFileInfo(errorFolder).isDir() &&
                 QelUpper(QelTrim(root.GetVariable(doneVar))) == u"E")
            moveInto(AModule, file.Path, errorFolder);
    }
}

void TQelFileCommands::DirForce(TQelVarModule &AModule, int)
{
    const QString name = TLine(AModule).Str(QStringLiteral("n"));
    if (QelTrim(name).isEmpty()) {
        AModule.Inter()->DoLog(QStringLiteral("W"),
                               QStringLiteral("ForceDir not executed, dir name empty"));
        return;
    }
    QDir().mkpath(QelLocalPath(name));
}

void TQelFileCommands::BatchExec(TQelVarModule &AModule, int)
{
    TLine line(AModule);
    const int number = line.Exec().FindParamInteger(line.Exec().LineP(), QStringLiteral("n"), 0);
    const bool clear = line.Bool(QStringLiteral("clr"), true);
    TQelStringList &list = AModule.TextList(number);
    // Throws when the file cannot be written, before the list is cleared below, so the lines are
    // not lost.
    const QString file = writeBatchFile(batchFolder(AModule), list.Lines());
    // The name travels only as an argument; the file goes when the script ends.
    const QStringList arguments = {QStringLiteral("-c"),
                                   QStringLiteral("/bin/sh \"$1\"; r=$?; rm -f -- \"$1\"; exit $r"),
                                   QStringLiteral("qel-batch"), file};
    // "qel-batch" becomes $0 and the file $1. The script keeps the exit code in r because rm would
    // overwrite $?. If the shell does not start, nothing else would delete the file, so that is
    // done here.
    if (!ShellStartProgram(QStringLiteral("/bin/sh"), arguments, QDir::currentPath())) {
        QFile::remove(file);
        AModule.Inter()->DoLog(QStringLiteral("W"), QStringLiteral("#batchexec - not started"));
    }
    if (clear)
        list.Clear();
}

void TQelFileCommands::OpenFile(TQelVarModule &AModule, int)
{
    const QString name = TLine(AModule).Str(QStringLiteral("fn"));
    if (name.isEmpty()) {
        AModule.Inter()->DoLog(QStringLiteral("E"), QStringLiteral("#openfile, fn: ") + name);
        return;
    }
    // The name is passed on as written, without the QelLocalPath step that DirForce and FileOp
    // apply.
    ShellOpen(name);
}

void TQelFileCommands::Clipboard(TQelVarModule &AModule, int)
{
    QelClipboard().SetAsText(TLine(AModule).Str(QStringLiteral("z")));
}

void TQelFileCommands::FileOp(TQelVarModule &AModule, int)
{
    TLine line(AModule);
    // With a false condition the variable named by "n" is not written and keeps its earlier value.
    if (!line.Bool(QStringLiteral("cnd"), true))
        return;
    const QString operation = line.Lower(QStringLiteral("y"));
    // "fn" is the target and "on" the existing file: y=rf on=a.txt fn=b.txt turns a.txt into
    // b.txt.
    const QString file = QelLocalPath(line.Str(QStringLiteral("fn")));
    const QString source = QelLocalPath(line.Str(QStringLiteral("on")));
    const bool ok = fileOperation(operation, file, source);
    line.Exec().SetVarOrValue(QStringLiteral("n"), BoolToYN(ok));
}

void TQelFileCommands::FileSearch(TQelVarModule &AModule, int)
{
    TLine line(AModule);
    if (!line.Bool(QStringLiteral("cnd"), true))
        return;
    TQelStringList &list = AModule.TextList(line.Int(QStringLiteral("n"), 1));
    const QString path = QelLocalPath(line.Str(QStringLiteral("fn")));
    const int attributes =
        QelFileAttrSet(line.Lower(QStringLiteral("y"), QStringLiteral("AnyFile")));
    const bool all = line.Bool(QStringLiteral("all"), false);
    // Cleared only after the path and attributes have been read, so these may still depend on the
    // old lines. With clr=N the hits are appended.
    if (line.Bool(QStringLiteral("clr"), true))
        list.Clear();
    for (const TQelFileEntry &entry : QelFindFiles(path, attributes))
        list.Add(all ? QelFileEntryLine(entry) : entry.Name);
}

void TQelFileCommands::FileWait(TQelVarModule &AModule, int)
{
    TLine line(AModule);
    if (!line.Bool(QStringLiteral("cnd"), true))
        return;
    const QString path = QelLocalPath(line.Str(QStringLiteral("fn")));
    const int attributes =
        QelFileAttrSet(line.Lower(QStringLiteral("y"), QStringLiteral("AnyFile")));
    // At least 10 ms per look, so that a sleep of 0 still runs out.
    const int pause = qMax(line.Int(QStringLiteral("sleep"), 1000), 10);
    // Counts down the time slept, not the time spent searching, so the real wait can be longer
    // than "to".
    int left = line.Int(QStringLiteral("to"), 15000);
    // Both commands have their functions replaced here, before the wait, so they see the values
    // from its start.
    const QString command = line.Str(QStringLiteral("cmd"));
    const QString timeoutCommand = line.Str(QStringLiteral("cmdto"));
    // Looks once before any sleep: a file already there runs the command at once, and to=0 means a
    // single look.
    bool found = QelAnyFileMatches(path, attributes);
    while (!found && left > 0) {
        // The last step is cut to the time left. With to=2500 and sleep=1000 the steps are 1000,
        // 1000 and 500, which makes four looks at most.
        const int step = qMin(pause, left);
        sleepMs(step);
        left -= step;
        found = QelAnyFileMatches(path, attributes);
    }
    if (found && !command.isEmpty())
        runInLevel(AModule, command);
    else if (!found && !timeoutCommand.isEmpty())
        runInLevel(AModule, timeoutCommand);
}

void TQelFileCommands::ZipCreate(TQelVarModule &AModule, int)
{
    TLine line(AModule);
    if (!line.Bool(QStringLiteral("cnd"), true))
        return;
    const QString archive = line.Str(QStringLiteral("fn"));
    if (archive.isEmpty()) {
        AModule.Inter()->DoLog(QStringLiteral("E"),
                               QStringLiteral("#zip_create - no FileName (fn)"));
        return;
    }
    const QString dir = QelLocalPath(line.Str(QStringLiteral("dir")));
    // The password is neither traced nor kept longer than the writer needs.
    QString password = line.Exec().ReplaceFunctionsUntraced(line.Raw(QStringLiteral("pw")));
    if (line.Bool(QStringLiteral("pwc"), false))
        password = QelDecrypt(password);
    // A password of blanks only counts as none, but any other keeps its outer blanks, because the
    // trimmed text serves only for the test.
    QByteArray secret = QelTrim(password).isEmpty() ? QByteArray() : password.toUtf8();
    password.fill(u' ');

    QStringList names;
    const int listNumber = line.Int(QStringLiteral("list"), 0);
    // A list number above 0 takes precedence, and "cnt" is then not read. Otherwise cnt=2 reads
    // the parameters fn1 and fn2.
    if (listNumber > 0) {
        names = AModule.TextList(listNumber).Lines();
    } else {
        const int count = line.Int(QStringLiteral("cnt"), 0);
        for (int i = 1; i <= count; ++i)
            names << line.Str(QStringLiteral("fn") + QString::number(i));
    }

    TQelZipWriter writer(QelLocalPath(archive), secret);
    // Must follow the construction of the writer, which receives its password from this array.
    secret.fill('\0');
    try {
        for (const QString &name : names) {
            if (name.isEmpty())
                continue;
            const QString source = zipSource(name, dir);
            // Folders and names without a file are passed over without a message, so the archive
            // can hold fewer entries than there are names.
            if (QFileInfo(source).isFile())
                writer.AddFile(source, QelZipEntryName(source, dir));
        }
    } catch (...) {
        // An EQelError from Close would otherwise leave this handler in place of the one being
        // handled. Once it is caught here, the throw below passes on the original exception.
        try {
            writer.Close(); // the files added so far
        } catch (const EQelError &) {
            // the first error is the one to report
        }
        throw;
    }
    // Stands outside the try block, so an error in closing reaches the caller and does not lead to
    // a second Close.
    writer.Close();
}
