// This file contains the free controls of a form: buttons, edit fields,
// check boxes and labels in the docks of the page layouts, and "$EDT", which
// reads an edit field or a check box by its name.
//
//   | word                       | control      | dock | lists               |
//   |----------------------------|--------------|------|---------------------|
//   | #btn, #button              | TQelButton   | "b"  | FCompList           |
//   | #edt, #edit                | TQelEdit     | "f"  | FEditList (lower-   |
//   |                            |              |      | cased name), comps  |
//   | #chk, #check, #checkbox    | TQelCheckBox | "f"  | FEditList, comps    |
//   | #lbl, #label               | TQelEdit, ro | "f"  | FCompList           |
//
// Every word honours "cnd" (false: nothing, errors included).  An edit's or
// check box's name begins with an ASCII letter or "_", holds only ASCII
// letters, digits and "_", and no other edit or check box of its dock
// carries it, case ignored ("<caller>, invalid name: <n>", "<caller>, name
// already used: <n>").  A free button is enabled at once only with the
// write right; the page status decides from its first report on.  Only
// "#btn" lays the docks out again when the execution ends.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TQelButton;
class TQelButtonDock;
class TQelFrmModule;

class TQelFrmFreeControls {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void AddButton(TQelFrmModule &AModule);
    static void AddEdit(TQelFrmModule &AModule);
    static void AddCheckBox(TQelFrmModule &AModule);
    static void AddLabel(TQelFrmModule &AModule);
    static QString EdtFunction(TQelFrmModule &AModule, const QStringList &AParams);
    // A click of a free button: its command runs in the root; an error is
    // reported, never thrown.
    static void ButtonClick(TQelFrmModule &AModule, TQelButton *AButton) noexcept;

    // Glyph of an icon button kind ("save", ...); 0 for a text button.
    static char32_t IconOfKind(const QString &AKind);
    static bool ValidName(const QString &AName);

private:
    static bool Enabled(TQelFrmModule &AModule);
    static void CheckName(TQelFrmModule &AModule, TQelButtonDock *ADock, const QString &AName,
                          const QString &ACaller);
    // Width, new row, hint and hint handlers: what every free control shares.
    static void Finish(TQelFrmModule &AModule, QWidget *AControl, int AWidth, bool ANewLine,
                       const QString &AHint);
};
