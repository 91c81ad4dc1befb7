// This file contains the free controls (see uQelFrmFreeControls.h).
#include "uQelFrmFreeControls.h"

#include "uQelButtonDock.h"
#include "uQelEdit.h"
#include "uQelError.h"
#include "uQelFrmFilter.h"
#include "uQelFrmHintPanel.h"
#include "uQelFrmModule.h"
#include "uQelIconFont.h"
#include "uQelInterpreter.h"
#include "uQelNumberRules.h"
#include "uQelScale.h"
#include "uQelTextRules.h"

namespace {

// Builds the buttons, edit fields, check boxes and labels that a script adds to the docks of a
// form, and answers "$EDT" from them. RegisterWords ties the script words to the Add methods. Each
// of these tests Enabled first, then finds its dock, creates the control as a child of that dock
// and hands it to Finish for width, hint and registration. Edits and check boxes also pass
// CheckName and enter FEditList, which later CheckName and EdtFunction calls search. A button
// carries its own command, which ButtonClick passes to the interpreter.
const char32_t KSolidIcons[] = {0xF56E, 0xF56F}; // "export", "import": solid face only

} // namespace

// The comparison is exact and case-sensitive, so a caller has to pass the kind in lower case, as
// AddButton does. An empty or unknown kind runs through the table without a match.
char32_t TQelFrmFreeControls::IconOfKind(const QString &AKind)
{
    static const std::pair<const char16_t *, char32_t> KIcons[] = {
        {u"pdf", 0xF1C1},  {u"xls", 0xF1C3},    {u"back", 0xF359},   {u"backback", 0xF35A},
        {u"save", 0xF0C7}, {u"cancel", 0xF165}, {u"export", 0xF56E}, {u"import", 0xF56F},
    };
    for (const auto &[kind, glyph] : KIcons)
        if (AKind == kind)
            return glyph;
    return 0;
}

// Compares character ranges directly instead of asking QChar, because QChar's letter test would
// also accept letters outside ASCII such as umlauts.
bool TQelFrmFreeControls::ValidName(const QString &AName)
{
    if (AName.isEmpty())
        return false;
    for (int i = 0; i < AName.size(); ++i) {
        const char16_t c = AName[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit counts only from the second character on: "a1" passes, "1a" fails at i = 0.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// A missing "cnd" counts as true. The Add methods ask this before they read any other parameter,
// so a false condition also suppresses the complaint about a missing name.
bool TQelFrmFreeControls::Enabled(TQelFrmModule &AModule)
{
    return AModule.FindParamBooleanReplaced(QStringLiteral("cnd"), true);
}

// Must run before the new control enters FEditList, otherwise the control would find its own name
// and be reported as a duplicate.
void TQelFrmFreeControls::CheckName(TQelFrmModule &AModule, TQelButtonDock *ADock,
                                    const QString &AName, const QString &ACaller)
{
    if (!ValidName(AName))
        AModule.FInter->LogError(ACaller + QStringLiteral(", invalid name: ") + AName);
    for (const auto &[name, object] : AModule.FEditList) {
        // An entry with a null pointer fails the cast and is skipped, so it does not block its
        // name. Comparing the parent limits the test to one dock: the same name in another dock is
        // accepted.
        const auto *control = qobject_cast<QWidget *>(object.data());
        if (control && control->parentWidget() == ADock &&
            name.compare(AName, Qt::CaseInsensitive) == 0)
            AModule.FInter->LogError(ACaller + QStringLiteral(", name already used: ") + AName);
    }
}

// Last common step for a new control. The caller has already set text and style; from here on the
// control is visible and listed in FCompList.
void TQelFrmFreeControls::Finish(TQelFrmModule &AModule, QWidget *AControl, int AWidth,
                                 bool ANewLine, const QString &AHint)
{
    QelSetDesignWidth(AControl, AWidth);
    if (ANewLine)
        TQelButtonDock::SetTag(AControl, TQelButtonDock::CNewLineTag);
    // The tool tip is also the source of the hint panel's text: TQelFrmPageEvents::HintMouseEnter
    // reads it back from the control.
    AControl->setToolTip(AHint);
    // The cast of a null pointer gives null, so a form without a hint panel just skips the
    // watching.
    if (auto *panel = dynamic_cast<TQelHintPanel *>(AModule.FPanelHint.data()))
        panel->Watch(AControl);
    QelScaleKeepGeometry(AControl); // the dock places it
    // Qt keeps a child hidden when it is created under a parent that is already visible, so it has
    // to be shown explicitly.
    AControl->setVisible(true);
    AModule.FCompList.emplace_back(AControl);
}

void TQelFrmFreeControls::AddButton(TQelFrmModule &AModule)
{
    if (!Enabled(AModule))
        return;
    TQelButtonDock *dock = AModule.FindParentDock(QStringLiteral("b"), QStringLiteral("AddButton"));
    auto *button = new TQelButton(dock);
    // Icon buttons keep this width; "w" and "c" are read only in the text branch below.
    int width = 30;
    const QString kind = AModule.FindParamStringLower(QStringLiteral("y"), QString());
    if (const char32_t glyph = IconOfKind(kind)) {
        // Picks the font face: 0xF56E and 0xF56F are in KSolidIcons and get the solid font, while
        // a glyph such as 0xF0C7 gets the regular icon font.
        const bool solid = std::find(std::begin(KSolidIcons), std::end(KSolidIcons), glyph) !=
                           std::end(KSolidIcons);
        // Without the icon fonts the code point would have no usable glyph, so the button shows a
        // substitute text in its normal font.
        if (QelLoadIconFonts()) {
            QFont font = solid ? QelIconSolidFont(button->font()) : QelIconFont(button->font());
            font.setPixelSize(15);
            button->setFont(font);
            button->setText(QString::fromUcs4(&glyph, 1));
        } else {
            button->setText(QelIconFallbackText(glyph));
        }
        // Set with either font result, so the kind can still be read from the button when its text
        // is only a glyph or the substitute.
        button->setProperty("qelIconKind", kind);
    } else {
        button->setText(AModule.FindParamStringReplaced(QStringLiteral("c"),
                                                        QStringLiteral("(Caption fehlt)")));
        width = AModule.FindParamInteger(QStringLiteral("w"), 200);
    }
    // "s" wins over "cmd"; the second is looked up only when the first is empty or absent.
    const QString command = AModule.FindParamString(QStringLiteral("s"), QString());
    button->Command =
        command.isEmpty() ? AModule.FindParamString(QStringLiteral("cmd"), QString()) : command;
    button->StatusEnabled = AModule.FindParamStringReplacedLower(QStringLiteral("se"), QString());
    // The right is stored on the button as well as applied, so it remains available after this
    // call. Any value other than qrWrite leaves the button disabled here.
    button->Right = AModule.ExecInter()->GetRight(QString());
    button->setEnabled(button->Right == qrWrite);
    TQelFrmModule *module = &AModule;
    // The button is also the context object, so Qt drops the connection together with it. The
    // module is held as a plain pointer and has to outlive the button.
    QObject::connect(button, &QPushButton::clicked, button,
                     [module, button] { ButtonClick(*module, button); });
    Finish(AModule, button, width, AModule.FindParamBooleanReplaced(QStringLiteral("nl"), false),
           AModule.FindParamStringReplaced(QStringLiteral("h"), QString()));
    AModule.FRefreshDocks = true;
}

// Because of noexcept, an exception leaving this method would end the program, so whatever is
// called here has to deal with its own errors. The command is copied first, so the text does not
// depend on the button while it runs.
void TQelFrmFreeControls::ButtonClick(TQelFrmModule &AModule, TQelButton *AButton) noexcept
{
    // "#frm" in the command frees the button later, not under this click.
    const QString command = AButton->Command;
    AModule.FInter->ExecuteFromEvent(command, false);
}

void TQelFrmFreeControls::AddEdit(TQelFrmModule &AModule)
{
    if (!Enabled(AModule))
        return;
    // Edit names are stored in lower case, whereas AddCheckBox keeps the spelling of the script.
    // Both are found alike, since the searches ignore case.
    const QString name = QelLower(AModule.FindParamString(QStringLiteral("n"), QString()));
    if (name.isEmpty())
        AModule.FInter->LogError(QStringLiteral("#edit name n missed"));
    TQelButtonDock *dock = AModule.FindParentDock(QStringLiteral("f"), QStringLiteral("AddEdit"));
    CheckName(AModule, dock, name, QStringLiteral("AddEdit"));
    // The remaining parameters are read before the edit is created, so an exception from one of
    // these reads leaves no half-built control in the dock.
    const int width = AModule.FindParamInteger(QStringLiteral("w"), 200);
    const int length = AModule.FindParamIntegerReplaced(QStringLiteral("l"), 0);
    const TQelCharCase charCase =
        AModule.FindParamCharCase(QString(), QStringLiteral("cy"), ccNormal);
    const TQelPageCellType type = AModule.FindParamCelltype(QStringLiteral("y"));
    const bool newLine = AModule.FindParamBoolean(QStringLiteral("nl"), false);
    const QString hint = AModule.FindParamStringReplaced(QStringLiteral("h"), QString());
    const QString text = AModule.FindParamStringReplaced(QStringLiteral("z"), QString());
    const bool focus = AModule.FindParamBooleanReplaced(QStringLiteral("sf"), false);
    const bool label = AModule.FindParamBoolean(QStringLiteral("lbl"), false);

    auto *edit = new TQelEdit(dock);
    edit->setProperty("qelName", name);
    // Zero or a negative length means no explicit limit. Limit and character case are set before
    // the text, so they are already in place when the start text arrives.
    if (length > 0)
        edit->setMaxLength(length);
    edit->SetCharCase(charCase == ccUpperCase   ? eccUpperCase
                      : charCase == ccLowerCase ? eccLowerCase
                                                : eccNormal);
    edit->DataType = type;
    edit->setText(text);
    // Comes after setText, so whatever is bound here is attached to an edit that already holds its
    // start text.
    TQelFrmFilter::BindEdit(AModule, *edit);
    // With "lbl" the edit looks like a label and is read-only, but unlike one made by AddLabel it
    // has a name and stays readable through "$EDT".
    edit->setObjectName(label ? QStringLiteral("transparentedit") : QStringLiteral("editstyle"));
    edit->setReadOnly(label);
    AModule.FEditList.emplace_back(name, edit);
    Finish(AModule, edit, width, newLine, hint);
    // Follows Finish because the control must be visible before it can take the keyboard focus.
    if (focus && edit->focusPolicy() != Qt::NoFocus)
        edit->setFocus();
}

void TQelFrmFreeControls::AddCheckBox(TQelFrmModule &AModule)
{
    if (!Enabled(AModule))
        return;
    const QString name = AModule.FindParamString(QStringLiteral("n"), QString());
    if (name.isEmpty())
        AModule.FInter->LogError(QStringLiteral("#check Name n missed"));
    TQelButtonDock *dock =
        AModule.FindParentDock(QStringLiteral("f"), QStringLiteral("AddCheckBox"));
    CheckName(AModule, dock, name, QStringLiteral("AddCheckBox"));
    auto *box = new TQelCheckBox(dock);
    // The name is kept as a property too, so it can be found from the control itself without
    // searching FEditList.
    box->setProperty("qelName", name);
    box->setText(AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
    box->SetValue(AModule.FindParamStringReplaced(QStringLiteral("z"), QString()));
    AModule.FEditList.emplace_back(name, box);
    Finish(AModule, box, AModule.FindParamInteger(QStringLiteral("w"), 200),
           AModule.FindParamBoolean(QStringLiteral("nl"), false),
           AModule.FindParamStringReplaced(QStringLiteral("h"), QString()));
}

// A label is a read-only edit without a name. It skips CheckName and FEditList, so it can neither
// clash with a name nor be read by "$EDT".
void TQelFrmFreeControls::AddLabel(TQelFrmModule &AModule)
{
    if (!Enabled(AModule))
        return;
    TQelButtonDock *dock = AModule.FindParentDock(QStringLiteral("f"), QStringLiteral("AddLabel"));
    auto *label = new TQelEdit(dock);
    label->setText(AModule.FindParamStringReplaced(QStringLiteral("c"), QString()));
    label->setReadOnly(true);
    label->setObjectName(QStringLiteral("transparentedit"));
    Finish(AModule, label, AModule.FindParamInteger(QStringLiteral("w"), 200),
           AModule.FindParamBoolean(QStringLiteral("nl"), false),
           AModule.FindParamStringReplaced(QStringLiteral("h"), QString()));
}

// Searches all docks at once. If two docks hold the same name, the entry that comes first in
// FEditList answers. Parameters after the first are ignored.
QString TQelFrmFreeControls::EdtFunction(TQelFrmModule &AModule, const QStringList &AParams)
{
    if (AParams.isEmpty())
        throw EQelError(QStringLiteral("$EDT: List index out of bounds (0)"));
    const QString name = QelLower(AParams[0]);
    for (const auto &[key, object] : AModule.FEditList) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // An entry that is neither an edit nor a check box, or whose pointer is null, does not end
        // the search; a later entry of the same name can still answer.
        if (const auto *edit = dynamic_cast<const TQelEdit *>(object.data()))
            return edit->text();
        if (const auto *box = dynamic_cast<const TQelCheckBox *>(object.data()))
            return box->Value();
    }
    // An unknown name gives an empty string and no error, so a script cannot tell it from an empty
    // field.
    return QString();
}

// ---- The words this unit answers ---------------------------------------------

void TQelFrmFreeControls::RegisterWords(TQelFrmModule &AModule)
{
    // The table is static, so its rows stay valid after this call. The long and short spellings
    // share one handler; a new alias needs its own row because each is matched as wkExact.
    static const TQelWordRow<TQelFrmModule> KRows[] = {
        {"#btn", wkExact,
         "#btn [p=b|f] [y=pdf|xls|back|backback|save|cancel|export|import] [c=CAPTION] [w=WIDTH] "
         "[s=CMD] [cmd=CMD] [h=HINT] [se=bcepf] [r=RIGHTS] [ro=Y|N] [nl=Y|N] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddButton(M); }},
        {"#button", wkExact, "#button (as #btn)",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddButton(M); }},
        {"#edt", wkExact,
         "#edt n=NAME [p=b|f] [w=WIDTH] [l=MAXLENGTH] [cy=l|u|n] [y=TYPE] [nl=Y|N] [h=HINT] "
         "[z=TEXT] "
         "[sf=Y|N] [lbl=Y|N] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddEdit(M); }},
        {"#edit", wkExact, "#edit (as #edt)",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddEdit(M); }},
        {"#chk", wkExact,
         "#chk n=NAME [p=b|f] [w=WIDTH] [nl=Y|N] [h=HINT] [c=CAPTION] [z=Y|N] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddCheckBox(M); }},
        {"#check", wkExact, "#check (as #chk)",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddCheckBox(M); }},
        {"#checkbox", wkExact, "#checkbox (as #chk)",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddCheckBox(M); }},
        {"#lbl", wkExact, "#lbl [p=b|f] [w=WIDTH] [nl=Y|N] [h=HINT] [c=TEXT] [cnd=CONDITION]",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddLabel(M); }},
        {"#label", wkExact, "#label (as #lbl)",
         [](TQelFrmModule &M, int) { TQelFrmFreeControls::AddLabel(M); }},
    };
    AModule.RegisterWords(KRows);
    static const TQelFunctionRow<TQelFrmModule> KFunctionRows[] = {
        {"$EDT", qffNone, "$EDT(NAME)",
         [](TQelFrmModule &M, const QString &, const QStringList &AParams) {
             return TQelFrmFreeControls::EdtFunction(M, AParams);
         }},
    };
    AModule.RegisterFunctions(KFunctionRows);
}
