// This file contains the administrator's debug column (see uQelDebugColumn.h).
#include "uQelDebugColumn.h"

#include "uStringIniFile.h"
#include "uQelShellGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the column from controls at fixed positions and turns the user's clicks into signals, so
// that the receiver does the work. ShowSizeInUse feeds the window's outer size back into the size
// box, using the same SizePreset table that turns a chosen entry into a size. CodeNameOfNode
// stands apart from the controls: it cuts a code item's name out of node data.
TQelDebugColumn::TQelDebugColumn(QWidget *AContent) : QWidget(AContent)
{
    setObjectName(QStringLiteral("DebugColumn"));
    auto *fill = new QVBoxLayout(AContent);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);
    // The controls are placed by setGeometry and no layout manages them, so they give the column
    // no size of its own; without this minimum the layout could shrink it and cut them off.
    setMinimumSize(DesignSize());

    AddLabel(QStringLiteral("Debug"), 8, 14);
    cbDebugLog = AddCheck(QStringLiteral("cbDebugLog"), QStringLiteral("DebugLog"), 38);
    cbUpsert = AddCheck(QStringLiteral("cbUpsert"), QStringLiteral("Upsert"), 62);
    cbSelect = AddCheck(QStringLiteral("cbSelect"), QStringLiteral("Select"), 86);
    cbExec = AddCheck(QStringLiteral("cbExec"), QStringLiteral("Exec"), 110);
    cbNodeIni = AddCheck(QStringLiteral("cbNodeIni"), QStringLiteral("NodeIni"), 134);
    cbRequest = AddCheck(QStringLiteral("cbRequest"), QStringLiteral("Request"), 158);
    cbResponse = AddCheck(QStringLiteral("cbResponse"), QStringLiteral("Response"), 182);
    btnSelCode = AddButton(QStringLiteral("btnSelCode"), QStringLiteral("Sel"), 9, 212, 36, 22);
    btnOpenCode = AddButton(QStringLiteral("btnOpenCode"), QStringLiteral("Open"), 53, 212, 43, 22);
    AddLabel(QStringLiteral("Tools"), 7, 254);
    btnCode = AddButton(QStringLiteral("btnCode"), QStringLiteral("code"), 7, 278, 89, 24);
    btnMigration =
        AddButton(QStringLiteral("btnMigration"), QStringLiteral("migration"), 7, 311, 89, 23);
    btnXlive = AddButton(QStringLiteral("btnXlive"), QStringLiteral("xlive"), 7, 370, 89, 25);
    btnXlookup = AddButton(QStringLiteral("btnXlookup"), QStringLiteral("xlookup"), 7, 402, 89, 25);
    test_treegrid =
        AddButton(QStringLiteral("test_treegrid"), QStringLiteral("xspecial"), 7, 434, 89, 25);
    xtranslation =
        AddButton(QStringLiteral("xtranslation"), QStringLiteral("xtranslation"), 7, 466, 89, 25);
    AddLabel(QStringLiteral("Size"), 7, 512);
    cmbSize = new QComboBox(this);
    cmbSize->setObjectName(QStringLiteral("cmbSize"));
    cmbSize->addItems({QStringLiteral("HD 100%"), QStringLiteral("HD 120%"),
                       QStringLiteral("HD 125%"), QStringLiteral("HD 150%"),
                       QStringLiteral("HD 175%")});
    // addItems selects the first entry by itself; -1 undoes that, so the box claims no preset
    // before ShowSizeInUse has run.
    cmbSize->setCurrentIndex(-1);
    cmbSize->setGeometry(7, 536, 89, 22);

    // The box's state before the click decides: a ticked box closes.
    connect(cbDebugLog, &QCheckBox::clicked, this,
            [this](bool AChecked) { emit DebugLogSwitched(AChecked); });
    // clicked comes only from the user's action, not from setChecked, so code may set the box to
    // match its window without sending the signal again.
    connect(cbNodeIni, &QCheckBox::clicked, this,
            [this](bool AChecked) { emit NodeIniSwitched(AChecked); });
    connect(btnSelCode, &QPushButton::clicked, this,
            [this] { emit OpenCodeClicked(QStringLiteral("sel")); });
    connect(btnOpenCode, &QPushButton::clicked, this,
            [this] { emit OpenCodeClicked(QStringLiteral("open")); });
    connect(btnCode, &QPushButton::clicked, this, [this] { emit CodeEditorClicked(); });
    connect(btnMigration, &QPushButton::clicked, this, [this] { emit MigrationClicked(); });
    // The button's text is the command sent, so a new label also changes what is run:
    // test_treegrid sends "xspecial".
    for (QPushButton *b : {btnXlive, btnXlookup, test_treegrid, xtranslation})
        connect(b, &QPushButton::clicked, this, [this, b] { emit ClientTabClicked(b->text()); });
    // activated comes only from a user's choice, so the setCurrentIndex in ShowSizeInUse starts no
    // new resize. It also comes when the current entry is chosen again.
    QelConnectGuarded(cmbSize, &QComboBox::activated, this, [this](int AIndex) {
        QSize size = SizePreset(AIndex);
        if (size.isValid())
            emit SizePresetChosen(size);
    });
}

void TQelDebugColumn::ShowSizeInUse(const QSize &AOuterSize)
{
    int index = -1;
    for (int i = 0; i < cmbSize->count(); ++i)
        if (SizePreset(i) == AOuterSize)
            index = i;
    // The placeholder is visible only while no entry is selected, so it can be set in either case;
    // with a matching preset the entry's own text covers it.
    cmbSize->setPlaceholderText(
        QStringLiteral("%1 x %2").arg(AOuterSize.width()).arg(AOuterSize.height()));
    cmbSize->setCurrentIndex(index);
}

QSize TQelDebugColumn::SizePreset(int AIndex)
{
    // The order must match the entries of cmbSize. Each size is 1920 x 1080 divided by the entry's
    // percentage, for example 1920 / 1.25 = 1536 and 1080 / 1.25 = 864.
    static const QSize presets[] = {
        {1920, 1080}, {1600, 900}, {1536, 864}, {1280, 720}, {1097, 617}};
    if (AIndex < 0 || AIndex >= int(std::size(presets)))
        return QSize();
    return presets[AIndex];
}

QString TQelDebugColumn::CodeNameOfNode(const TStringIniFile &AIni, const QString &ACommand)
{
    QString value = AIni.ReadString(QStringLiteral("Additional"), ACommand, QString());
    // With "ab #page_fill d=code_x(1)" the " d=" is found at 13, the text from 16 on is
    // "code_x(1)", and the loop below cuts it to "code_x".
    if (ACommand == QStringLiteral("sel") && value.contains(QStringLiteral("#page_fill"))) {
        int d = value.indexOf(QStringLiteral(" d="));
        value = d >= 0 ? value.mid(d + 3) : value.mid(2);
    }
    // Blanks and brackets inside double quotes belong to the name: "my item" in quotes, followed
    // by (1), gives the quoted part whole. A quote that is never closed returns the rest of the
    // value.
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('(')))
            return value.left(i);
    }
    return value;
}

QCheckBox *TQelDebugColumn::AddCheck(const QString &AName, const QString &AText, int AY)
{
    auto *box = new QCheckBox(AText, this);
    box->setObjectName(AName);
    box->setGeometry(8, AY, 90, 19);
    return box;
}

QPushButton *TQelDebugColumn::AddButton(const QString &AName, const QString &AText, int AX, int AY,
                                        int AW, int AH)
{
    auto *button = new QPushButton(AText, this);
    button->setObjectName(AName);
    button->setGeometry(AX, AY, AW, AH);
    return button;
}

void TQelDebugColumn::AddLabel(const QString &AText, int AX, int AY)
{
    auto *label = new QLabel(AText, this);
    label->setGeometry(AX, AY, 90, 17);
}
