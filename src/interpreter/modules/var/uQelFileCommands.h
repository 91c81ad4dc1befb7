// This file contains the file, folder and process commands of the "var"
// module.  They run with the user's file rights, as scripts are code.
//
//     #dir_proc dn=in fn=*.csv cmd=#exec ... ndone=ok done=in/done error=in/bad
//     #file_op y=cf on=a.txt fn=b.txt n=copied
//     #file_search n=2 fn=in/*.* y=16 all=Y
//     #file_wait fn=out/*.pdf sleep=500 to=10000 cmd=... cmdto=...
//     #zip_create fn=a.zip dir=in cnt=2 fn1=a.txt fn2=sub/b.txt pw=secret
//
// Every path goes through QelLocalPath: "\" is a folder delimiter, a drive
// letter an error, a relative path is relative to the working folder.
#pragma once

#include <QString>
#include <functional>

class TQelVarModule;

class TQelFileCommands {
public:
    static void DirProc(TQelVarModule &AModule, int AIndex);
    static void DirForce(TQelVarModule &AModule, int AIndex);
    static void BatchExec(TQelVarModule &AModule, int AIndex);
    static void OpenFile(TQelVarModule &AModule, int AIndex);
    static void Clipboard(TQelVarModule &AModule, int AIndex);
    static void FileOp(TQelVarModule &AModule, int AIndex);
    static void FileSearch(TQelVarModule &AModule, int AIndex);
    static void FileWait(TQelVarModule &AModule, int AIndex);
    static void ZipCreate(TQelVarModule &AModule, int AIndex);
};

// The sleep of "#file_wait" between two looks, in milliseconds; tests put in
// one that counts the looks.  An empty function puts the real sleep back.
void QelSetFileWaitSleep(std::function<void(int AMilliseconds)> ASleep);

// Moves or renames a file without ever replacing one: false when ATo exists
// or the move fails, and then both files are as they were.  Across file
// systems the file is copied beside the target first.
bool QelMoveFileNoReplace(const QString &AFrom, const QString &ATo);
// Copies a file over ATo through a temporary file beside it: a failed copy
// leaves an older ATo as it was.
bool QelCopyFileReplacing(const QString &AFrom, const QString &ATo);
