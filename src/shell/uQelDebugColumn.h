// This file contains TQelDebugColumn, the administrator's debug column at the
// left of the main window: the switches that make the data module and the web
// module ask before they touch a database or a web service, the switches of
// the two debug windows, and buttons that open the developer tools and
// special code items. Every box starts unticked; nothing is saved.
//
//   y   14  Debug                  212  [Sel] [Open]
//       38  [ ] DebugLog           254  Tools
//       62  [ ] Upsert             278  [code]        311 [migration]
//       86  [ ] Select             370  [xlive]       402 [xlookup]
//      110  [ ] Exec               434  [xspecial]    466 [xtranslation]
//      134  [ ] NodeIni            512  Size
//      158  [ ] Request            536  [size presets v]
//      182  [ ] Response
//
// The column only reports what the user asked for; the main window does it.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class TStringIniFile;

class TQelDebugColumn : public QWidget {
    Q_OBJECT
public:
    // Builds the controls into AContent (the column's scroll content).
    explicit TQelDebugColumn(QWidget *AContent);

    // The column's content at design size (its controls' extent).
    static QSize DesignSize() { return {106, 570}; }
    // The outer window size of a size preset position (0 .. 4: "HD 100%" ..
    // "HD 175%"); an invalid size for any other position.
    static QSize SizePreset(int AIndex);
    // The box shows the main window's outer size in use: its preset when
    // one has that size, else the size itself ("1000 x 700").
    void ShowSizeInUse(const QSize &AOuterSize);
    // The code item named by a node's data (OpenCode): the value of
    // "Additional"/ACommand ("open" or "sel"); for "sel" with "#page_fill"
    // only what follows the first " d=" (without one: from the third
    // character on); then the text up to the first blank or "(" outside
    // double quotes (quotes kept). Empty for a missing key.
    static QString CodeNameOfNode(const TStringIniFile &AIni, const QString &ACommand);

    QCheckBox *cbDebugLog = nullptr;
    QCheckBox *cbUpsert = nullptr;
    QCheckBox *cbSelect = nullptr;
    QCheckBox *cbExec = nullptr;
    QCheckBox *cbNodeIni = nullptr;
    QCheckBox *cbRequest = nullptr;
    QCheckBox *cbResponse = nullptr;
    QPushButton *btnSelCode = nullptr;
    QPushButton *btnOpenCode = nullptr;
    QPushButton *btnCode = nullptr;
    QPushButton *btnMigration = nullptr;
    QPushButton *btnXlive = nullptr;
    QPushButton *btnXlookup = nullptr;
    QPushButton *test_treegrid = nullptr; // "xspecial"
    QPushButton *xtranslation = nullptr;
    QComboBox *cmbSize = nullptr;

signals:
    // "DebugLog" and "NodeIni": AShow is true when the click ticked the box
    // (show the window), false when it unticked it (close the window).
    void DebugLogSwitched(bool AShow);
    void NodeIniSwitched(bool AShow);
    // "Sel" and "Open": OpenCode("sel") / OpenCode("open").
    void OpenCodeClicked(const QString &ACommand);
    // "code": the code editor without a selection; "migration": the
    // migration window.
    void CodeEditorClicked();
    void MigrationClicked();
    // "xlive", "xlookup", "xspecial", "xtranslation": a new client tab with
    // the button's text as caption and command.
    void ClientTabClicked(const QString &ACommand);
    // A size preset was chosen (the outer size of the main window).
    void SizePresetChosen(const QSize &ASize);

private:
    QCheckBox *AddCheck(const QString &AName, const QString &AText, int AY);
    QPushButton *AddButton(const QString &AName, const QString &AText, int AX, int AY, int AW,
                           int AH);
    void AddLabel(const QString &AText, int AX, int AY);
};
