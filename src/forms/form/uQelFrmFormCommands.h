// This file contains the form layouts and the console of the "frm" module:
// "#frm" with its five layouts and ClearForm, the console commands "#cout",
// "#coutl", "#csave", "$COUT", the live form's "#xlive_F9" and "#srv_ops".
//
//   | y            | built on the parent panel                              |
//   |--------------|--------------------------------------------------------|
//   | treepage     | TQelSplitter side by side: tree + hidden check memo in |
//   | (default)    | part 1, page in part 2; hidden hint panel               |
//   | treeoverpage | the same stacked                                       |
//   | page         | TQelSingleSplitter with the page (needs a right)       |
//   | console      | one read-only memo (needs write, asks unless ncd)      |
//   | live         | command memo, bar, output memo, two buttons            |
//   | other        | nothing                                                |
//
// Controls a script frees while their own handler runs (a "Script execute"
// click that runs "#frm") are hidden, detached and deleted later.
#pragma once

#include <QString>

class QWidget;
class TQelConsoleMemo;
class TQelFrmModule;
class TQelPage;

class TQelFrmFormCommands {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void Frm(TQelFrmModule &AModule);
    static void Cout(TQelFrmModule &AModule);
    static void Coutl(TQelFrmModule &AModule);
    static void Csave(TQelFrmModule &AModule);
    static void SrvOps(TQelFrmModule &AModule);
    static void XliveF9(TQelFrmModule &AModule);
    static QString CoutText(TQelFrmModule &AModule);

    // Wipes the form: loaders stopped, free controls freed, every control
    // of the parent panel detached and deleted later, every reference into
    // the form forgotten.
    static void ClearForm(TQelFrmModule &AModule);

private:
    static void BuildTreePageForm(TQelFrmModule &AModule, QWidget *APanel, bool AVertical);
    static void BuildPageForm(TQelFrmModule &AModule, QWidget *APanel);
    static void BuildConsoleForm(TQelFrmModule &AModule, QWidget *APanel);
    static void BuildLiveForm(TQelFrmModule &AModule, QWidget *APanel);
    static TQelConsoleMemo *CreateMemo(QWidget *APanel, bool AReadOnly);
    static void BindPageEvents(TQelPage &APage, bool AHeaderButtons);
    static void CreateHintPanel(TQelFrmModule &AModule, QWidget *APanel);
    static void RunCommandMemo(TQelFrmModule &AModule);
};
