// The pure code generation of the grid code generator page and its grid
// wizard: the statement scan, the captions, the grid and value-list code
// from the configuration, the code from the preview, the sample widths.
#include "foQelCodeWizGridWiz.h"
#include "foQelCodeWizVlWiz.h"
#include "uQelWizSample.h"
#include "uQelWizardCode.h"

#include <gtest/gtest.h>

namespace {

// Flattens a parameter list to "name=value" pairs joined by "|", so a single string comparison
// checks count, order, names and values together. A parameter without a value still shows up, as
// "pa=", and an empty list gives an empty string.
QString Params(const std::vector<TQelGenParam> &AParams)
{
    QStringList rows;
    for (const TQelGenParam &param : AParams)
        rows << param.Name + u'=' + param.Value;
    return rows.join(u'|');
}

// A configuration row: use, name, caption, width, stretch, length, type,
// align, read-only.
TQelWizConfigRow Row(const char *AUse, const char *AName, const char *ACaption,
                     const char *AWidth = "", const char *AStretch = "", const char *ALength = "",
                     const char *AType = "", const char *AAlign = "",
                     const char *AReadOnly = "False")
{
    // The values are positional and must stay in the order the comment above gives. The tenth
    // entry is left empty here; QelWizConfigRow fills the same place from its third argument.
    return {AUse, AName, ACaption, AWidth, AStretch, ALength, AType, AAlign, AReadOnly, ""};
}

} // namespace

TEST(WizardCode, StatementScanFindsEveryPlaceholderWithItsBraceValue)
{
    // Expected parameters come in statement order, and a repeated name is listed again with its
    // own value: ":a ... :a{5}" gives "a=|a=5". A double colon, a colon before a blank or a digit,
    // and colons inside string literals or comments give no parameter. Single quotes are dropped
    // from a brace value wherever they stand, so {it's} and {'it''s} both give "its".
    const struct {
        const char *Sql;
        const char *Params;
    } cases[] = {
        {"select a from t where a = :pa and b = :pb{'x'} order by c", "pa=|pb=x"},
        {"select a::text from t where a = : b", ""},
        {"select * from t where id = :id", "id="},
        {"select * from t where id = :id\r\n", "id="},
        {"insert into t values (:a,:b)", "a=|b="},
        {"select * from t where at = '10:30' and x = :x", "x="},
        {"select * from t -- :hidden\r\nwhere x = :x /* :y */", "x="},
        {"select * from t where a = :a or b = :a{5}", "a=|a=5"},
        {"select * from t where d = :d{'1.1.2020'}", "d=1.1.2020"},
        {"select * from t where n = :_n1{it's}", "_n1=its"},
        {"select * from t where n = :9", ""},
        // A value holds whatever stands up to its "}": nothing in it is SQL.
        {"select * from t where c = :c{Bad:Homburg} and d = :d", "c=Bad:Homburg|d="},
        {"select * from t where c = :c{-- x} and d = :d", "c=-- x|d="},
        {"select * from t where c = :c{'it''s} and d = :d{/*}", "c=its|d=/*"},
        {"select * from t where c = :c {x}", "c="}, // not right after the name
    };
    // The comparison is on std::string so that a failure prints readable text. The streamed
    // statement tells which row failed, since EXPECT_EQ lets the loop go on to the remaining rows.
    for (const auto &c : cases)
        EXPECT_EQ(Params(QelWizScanParams(QString::fromUtf8(c.Sql))).toStdString(), c.Params)
            << c.Sql;
}

TEST(WizardCode, ValuePartsAndStrayBracesLeaveTheStatement)
{
    // Only the brace part goes; the text around it keeps its blanks. A lone "}" is removed by
    // itself, so "a } b" keeps both neighbouring blanks, while an unclosed "{" takes the rest of
    // the text with it: "a {x" becomes "a ".
    const struct {
        const char *Sql;
        const char *Stripped;
    } cases[] = {
        {"select a from t where b = :pb{'x'} order by c",
         "select a from t where b = :pb order by c"},
        {"a :p{1} :q{2}", "a :p :q"},
        {"a } b", "a  b"},
        {"a {x", "a "},
        {"plain", "plain"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelWizStripValues(QString::fromUtf8(c.Sql)).toStdString(), c.Stripped) << c.Sql;
}

TEST(WizardCode, CaptionsComeFromTheLowerCasedFieldName)
{
    // After lower-casing, each underscore inside the name becomes a blank and the letter behind it
    // is raised, so "a__b" gets two blanks. Two edges differ: a one-letter name stays as it is,
    // and a trailing underscore is kept, as in "Name_".
    const struct {
        const char *Name;
        const char *Caption;
    } cases[] = {{"user_name", "User Name"},
                 {"USER_NAME", "User Name"},
                 {"id", "Id"},
                 {"x", "x"},
                 {"a__b", "A  B"},
                 {"name_", "Name_"},
                 {"Order_ID", "Order Id"}};
    for (const auto &c : cases)
        EXPECT_EQ(QelWizFieldNameToCaption(c.Name).toStdString(), c.Caption) << c.Name;
}

TEST(WizardCode, ConfigurationRowsMarkTheChangeColumnsUnusedAndTheFirstReadOnly)
{
    // Index 0 alone sets the read-only entry to True. The change columns are recognised whatever
    // their case, since "DATECHG" also starts with False. The run of six bars stands for five
    // empty entries: width, stretch, length, type and align.
    const struct {
        const char *Name;
        int Index;
        const char *Row;
    } cases[] = {
        {"ID", 0, "True|id|Id||||||True|v"},
        {"user_name", 1, "True|user_name|User Name||||||False|v"},
        {"DATECHG", 2, "False|datechg|Datechg||||||False|v"},
        {"usrchg", 3, "False|usrchg|Usrchg||||||False|v"},
        {"progchg", 4, "False|progchg|Progchg||||||False|v"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelWizConfigRow(c.Name, c.Index, "v").join(u'|').toStdString(), c.Row) << c.Name;
}

TEST(WizardCode, GridCodeFromTheConfigurationPieceForPiece)
{
    // The three trailing blanks belong to the expected text: the segment piece follows them
    // directly, and without a piece they stay in front of the line break.
    const QString seg = "#grd_seg   frc=0   fcc=1   clt=ss   n=grid   ";
    const QString sql = "#sql select * from t\r\n";
    // The special key line needs row 0 to be used and its name to end in "_id" in either case. It
    // then has fixed pieces, a lower-cased field name and the caption ID instead of the configured
    // one. The same name in row 1 gives an ordinary line with its case kept. An unused row 0 does
    // not hand the role on, so "b_id" stays ordinary too. An alignment "r" brings "a1=l" with it.
    // "db=" is left out for "default", and a parameter without a value is still written, as "pb=".
    const struct {
        const char *Title;
        TQelWizConfig Config;
        std::vector<TQelGenParam> Params;
        const char *Db;
        const char *GridSeg;
        QString Code;
    } cases[] = {
        {"used row 0 ending in _id",
         {Row("True", "Order_ID", "Order Id"), Row("True", "Order_ID", "Again")},
         {},
         "default",
         "",
         seg +
             "\r\n#grd_col   f=order_id   c1=ID   w=30   y=guid   ro=Y\r\n"
             "#grd_col   f=Order_ID   c1=\"Again\"\r\n" +
             sql + "#grd_data   q=sql   t=   \r\n"},
        {"unused row 0: no ID line",
         {Row("False", "a_id", "A Id"), Row("True", "b_id", "B Id")},
         {},
         "default",
         "",
         seg + "\r\n#grd_col   f=b_id   c1=\"B Id\"\r\n" + sql + "#grd_data   q=sql   t=   \r\n"},
        {"every key, a1 after a, ro",
         {Row("True", "n", "N", "50", "100", "20", "int", "r", "True")},
         {},
         "default",
         "",
         seg +
             "\r\n#grd_col   f=n   c1=\"N\"   w=50   wst=100   l=20   y=int   a=r   a1=l   "
             "ro=Y\r\n" +
             sql + "#grd_data   q=sql   t=   \r\n"},
        {"alignment alone",
         {Row("True", "n", "N", "", "", "", "", "r")},
         {},
         "default",
         "",
         seg + "\r\n#grd_col   f=n   c1=\"N\"   a=r   a1=l\r\n" + sql +
             "#grd_data   q=sql   t=   \r\n"},
        {"other connection and parameters, segment piece",
         {},
         {{"pa", "1"}, {"pb", ""}},
         "sales",
         "aso=Y",
         seg + "aso=Y\r\n" + sql + "#grd_data   q=sql   db=sales   t=   pa=1   pb=   \r\n"},
        {"default connection with parameters",
         {},
         {{"pa", "1"}},
         "default",
         "",
         seg + "\r\n" + sql + "#grd_data   q=sql   t=   pa=1   \r\n"},
    };
    // GetGridCode is called on the class, without a form object, and the whole text is compared,
    // so a changed blank or a reordered piece fails the test.
    for (const auto &c : cases)
        EXPECT_EQ(
            TfrmWizGridWiz::GetGridCode(c.Config, c.Params, "select * from t", c.Db, c.GridSeg)
                .toStdString(),
            c.Code.toStdString())
            << c.Title;
}

TEST(WizardCode, ValueListCodeFromTheConfiguration)
{
    // The unused middle row leaves no line behind. The first row, unlike in the grid code, gets no
    // special key line, only its read-only piece.
    const TQelWizConfig config = {Row("True", "id", "Id", "", "", "", "", "", "True"),
                                  Row("False", "datechg", "Datechg"),
                                  Row("True", "name", "Name", "", "", "30", "memo")};
    // The caption takes column 1 and the field column 2, which is why the field pieces carry a 2,
    // as in "f2", "ro2" and "l2". The text stops before the last line break because the connection
    // is still to be added there. Only two blanks stand before "n=vl".
    const QString lines = "#vl_seg   cc=2   clt=ss   w1=100   w2=300   wst2=300  n=vl\r\n"
                          "#vl_line   c1=\"Id\"   f2=id   ro2=Y\r\n"
                          "#vl_line   c1=\"Name\"   f2=name   l2=30   y2=memo\r\n"
                          "#sql select 1\r\n#vl_data   q=sql   t=   p=1   ";
    // An empty connection counts like "default" and writes no "db=". With "sales", six blanks
    // precede it: three end the parameter "p=1" and three begin the tail.
    const struct {
        const char *Con;
        QString Tail;
    } cases[] = {{"default", "\r\n"}, {"", "\r\n"}, {"sales", "   db=sales\r\n"}};
    for (const auto &c : cases)
        EXPECT_EQ(TfrmWizVlWiz::GetVlCode(config, {{"p", "1"}}, "select 1", c.Con).toStdString(),
                  (lines + c.Tail).toStdString())
            << c.Con;
}

TEST(WizardCode, CodeFromThePreviewPieceForPiece)
{
    // Width and stretch are rounded: 99.6 becomes "w=100", while a stretch of 0.3 gives no "wst"
    // piece at all.
    TQelWizColumn plain;
    plain.FieldName = "id";
    plain.Width = 99.6;
    plain.Stretch = 0.3;
    plain.Header = {{"Id", "", "", 1, taLeftJustify, ctText}};

    // Sets every optional piece so that their order in the column line is fixed as well. LookupCmd
    // is already a finished piece and appears unchanged as "ls=kinds".
    TQelWizColumn full;
    full.FieldName = "kind";
    full.HintFieldName = "kind_hint";
    full.CellType = ctLookup;
    full.LookupCmd = "ls=kinds";
    full.MaxLength = 12;
    full.Width = 80;
    full.Stretch = 150.4;
    full.Alignment = taExplicitLeft;
    full.NoData = true;
    full.ReadOnly = true;
    full.CharsIgnore = "-";
    full.NullValueAction = nvInsert;
    full.NullValue = "$GUID()";
    // The second header cell is blank and holds only plain settings, so nothing numbered 2 is
    // written for the header. Span 1, left alignment and text type likewise leave no piece.
    full.Header = {{"Kind", "the kind", "", 2, taCenter, ctText},
                   {"", "", "", 1, taLeftJustify, ctText}};
    // When a footer cell has both a text and a "$PVAL" expression, the expression is written as
    // "fc1" and the text is dropped. The second cell has only a text, which then becomes "fc2".
    full.Footer = {{"ignored", "", "$PVAL(grid,kind,count)", 1, taRightJustify, ctInt},
                   {"Sum", "", "", 1, taLeftJustify, ctText}};

    // Left at its defaults on purpose: the first case shows that these give one header row, one
    // fixed column, line type "ss" and the name "grid".
    TQelWizSegment segment;
    // Zero fixed columns leave out "fcc", and two footer rows bring in "frc=2". Buttons without a
    // caption still get a caption piece holding one blank, c=" ".
    TQelWizSegment buttons;
    buttons.HeaderRowCount = 2;
    buttons.FooterRowCount = 2;
    buttons.FixedColumnsCount = 0;
    buttons.LineType = "ms";
    buttons.Name = "g2";
    buttons.Buttons = "AIFXYH";
    buttons.ReadOnly = true;
    // A copy of the segment with buttons, so the caption is the only difference between the two
    // expected segment lines.
    TQelWizSegment captioned = buttons;
    captioned.Caption = "Orders";
    const QString tail = "#sql select 1\r\n#grd_data   q=sql   t=   \r\n";
    const struct {
        const char *Title;
        TQelWizSegment Segment;
        std::vector<TQelWizColumn> Columns;
        const char *Db;
        QString Code;
    } cases[] = {
        {"no buttons, no caption",
         segment,
         {plain},
         "default",
         "#grd_seg   hrc=1   fcc=1   clt=ss   n=grid\r\n#grd_col   f=id   w=100   c1=\"Id\"\r\n" +
             tail},
        {"buttons without a caption, every column piece",
         buttons,
         {full},
         "sales",
         "#grd_seg   hrc=2   frc=2   clt=ms   n=g2   c=\" \"   b=AIFXYH   ro=Y\r\n"
         "#grd_col   f=kind   h=kind_hint   y=lookup   ls=kinds   l=12   w=80   wst=150   a=el"
         "   nd=Y   ro=Y   ci=\"-\"   nvi=$GUID()   c1=\"Kind\"   h1=\"the kind\"   cs1=2   a1=c"
         "   fa1=r   fy1=int   fc1=\"$PVAL(grid,kind,count)\"   fc2=\"Sum\"\r\n"
         "#sql select 1\r\n#grd_data   q=sql   db=sales   t=   \r\n"},
        {"a caption",
         captioned,
         {},
         "default",
         "#grd_seg   hrc=2   frc=2   clt=ms   n=g2   c=\"Orders\"   b=AIFXYH   ro=Y\r\n" + tail},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelWizPreviewCode(c.Segment, c.Columns, "select 1", c.Db).toStdString(),
                  c.Code.toStdString())
            << c.Title;
}

// The value-list code from the preview: a stretch above 0.5 only, rounded;
// caption cells quoted (a blank stays inside the value); a field cell's
// pieces in the table's order; the connection at the end of the data line
// (the statement's parameter values are the developer's to add).
TEST(WizardCode, ValueListCodeFromThePreviewPieceForPiece)
{
    TQelWizVlCell caption;
    caption.Text = "Order date";
    caption.ReadOnly = true; // caption cells are read-only: no "ro" piece
    TQelWizVlCell field;
    field.FieldName = "ordered";
    field.MaxLength = 20;
    field.Alignment = taRightJustify;
    // A cell with a field name does not write its Text. The lookup command is copied as it stands:
    // it keeps its "ls2" although the cell is in column 1 and its other pieces end in 1.
    TQelWizVlCell full;
    full.FieldName = "kind";
    full.Text = "shown, not written";
    full.ReadOnly = true;
    full.HintFieldName = "kind_hint";
    full.ColSpan = 2;
    full.CellType = ctLookupText;
    full.LookupCmd = "ls2=kinds";
    full.MaxLength = 5;
    full.Alignment = taExplicitLeft;
    full.NoData = true;
    full.CharsIgnore = " -";
    full.NullValueAction = nvInsertChange;
    full.NullValue = "$GUID()";
    // An empty cell writes nothing but still takes its column, so the field after it is numbered 3
    // and not 2.
    TQelWizVlCell empty;
    empty.ColSpan = 1;
    // A lookup command on a type that is no lookup is left out: the line ends with "y1=curr".
    TQelWizVlCell typed;
    typed.FieldName = "n";
    typed.CellType = ctCurr;
    typed.LookupCmd = "ld2=unused";

    TQelWizVlSegment segment;
    // Each pair is width and stretch. A stretch of exactly 0.5 is not written, 0.6 rounds to
    // "wst2=1", and the widths 300.4 and 79.5 become 300 and 80.
    segment.Columns = {{100, 0.5}, {300.4, 0.6}, {79.5, 0}};
    segment.ColCount = "3";
    TQelWizVlSegment buttons;
    buttons.LineType = "mf";
    buttons.Name = "kunde";
    buttons.ColCount = "1";
    buttons.Buttons = "XH";
    buttons.ReadOnly = true;
    buttons.Columns = {{50, 200}};
    TQelWizVlSegment captioned = buttons;
    captioned.Caption = "Kunde";
    // Column numbers start again at 1 in each row, as the two one-cell rows show. Without rows,
    // the statement follows the segment line directly.
    const struct {
        const char *Title;
        TQelWizVlSegment Segment;
        std::vector<std::vector<TQelWizVlCell>> Rows;
        const char *Con;
        QString Code;
    } cases[] = {
        {"stretches, a caption with a blank, l before a",
         segment,
         {{caption, empty, field}},
         "default",
         "#vl_seg   clt=ss   n=vl   cc=3   w1=100   w2=300   wst2=1   w3=80\r\n"
         "#vl_line   c1=\"Order date\"   f3=ordered   l3=20   a3=r\r\n"
         "#sql select 1\r\n#vl_data   q=sql   t=   \r\n"},
        {"every piece of a cell, buttons without a caption, another connection",
         buttons,
         {{full}, {typed}},
         "sales",
         "#vl_seg   clt=mf   n=kunde   cc=1   c=\" \"   b=XH   w1=50   wst1=200   ro=Y\r\n"
         "#vl_line   f1=kind   ro1=Y   h1=kind_hint   cs1=2   y1=lookuptext   ls2=kinds   l1=5"
         "   a1=el   nd1=Y   ci1=\" -\"   nvic1=$GUID()\r\n"
         "#vl_line   f1=n   y1=curr\r\n"
         "#sql select 1\r\n#vl_data   q=sql   t=      db=sales\r\n"},
        {"a caption, no rows, no connection",
         captioned,
         {},
         "",
         "#vl_seg   clt=mf   n=kunde   cc=1   c=\"Kunde\"   b=XH   w1=50   wst1=200   ro=Y\r\n"
         "#sql select 1\r\n#vl_data   q=sql   t=   \r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelWizVlPreviewCode(c.Segment, c.Rows, "select 1", c.Con).toStdString(),
                  c.Code.toStdString())
            << c.Title;
}

// The code from the previews writes a lookup list ("ld"/"ls") for lookup
// and lookup text only: a lookup status keeps its type but loses its list,
// a live lookup takes its list from its live command.
TEST(WizardCode, LookupListPieceOnlyForLookupAndLookupText)
{
    // The grid line also expects "w=80" because the width belongs to its column; in a value list
    // the widths stand on the segment line, so the cell has no such piece.
    const struct {
        TQelPageCellType Type;
        const char *Column; // the grid column line's pieces after f=
        const char *Cell;   // the value-list line's pieces after f1=
    } cases[] = {
        {ctLookup, "   y=lookup   ld=kinds   w=80", "   y1=lookup   ld1=kinds"},
        {ctLookupText, "   y=lookuptext   ld=kinds   w=80", "   y1=lookuptext   ld1=kinds"},
        {ctLookupStatus, "   y=lookupstatus   w=80", "   y1=lookupstatus"},
        {ctLookupLive, "   y=lookuplive   w=80", "   y1=lookuplive"},
    };
    for (const auto &c : cases) {
        // Names the type in the output of both comparisons below, which add no message of their
        // own.
        SCOPED_TRACE(CellTypeToStr(c.Type).toStdString());
        TQelWizColumn column;
        column.FieldName = "kind";
        column.CellType = c.Type;
        // Set for all four types, so that a lookup piece absent from the result can only come from
        // the type.
        column.LookupCmd = "ld=kinds";
        column.Width = 80;
        TQelWizSegment segment;
        segment.FixedColumnsCount = 0;
        const QString grid = QelWizPreviewCode(segment, {column}, "select 1", "default");
        // Sections count from 0, so this picks the line after the segment line. The segment
        // settings above therefore do not affect the comparison.
        EXPECT_EQ(grid.section("\r\n", 1, 1).toStdString(),
                  (QString("#grd_col   f=kind") + c.Column).toStdString());
        TQelWizVlCell cell;
        cell.FieldName = "kind";
        cell.CellType = c.Type;
        cell.LookupCmd = "ld1=kinds";
        TQelWizVlSegment vl;
        vl.ColCount = "1";
        vl.Columns = {{100, 0}};
        const QString list = QelWizVlPreviewCode(vl, {{cell}}, "select 1", "");
        EXPECT_EQ(list.section("\r\n", 1, 1).toStdString(),
                  (QString("#vl_line   f1=kind") + c.Cell).toStdString());
    }
}

TEST(WizardCode, SampleColumnsFitTheHeaderOrTheCharacterSize)
{
    const auto field = [](TQelFieldKind AKind, int ALength) {
        TQelField f;
        f.Kind = AKind;
        f.Length = ALength;
        return f;
    };
    // The expected width is the larger of the header width plus 10 and a width from the text
    // length, 7 for each character. With header 20, length 30 gives 210, but length 2 gives only
    // 14, so 30 wins. Length 100 stops at 280 instead of reaching 700. A wide header of 300 gives
    // 310 and beats the 210 of its text. An integer field or a length of -1 leaves the header to
    // decide alone.
    const struct {
        int Header;
        TQelField Field;
        int Width;
    } cases[] = {
        {20, field(TQelFieldKind::fkText, 30), 210},   {20, field(TQelFieldKind::fkText, 100), 280},
        {300, field(TQelFieldKind::fkText, 30), 310},  {20, field(TQelFieldKind::fkText, -1), 30},
        {20, field(TQelFieldKind::fkInteger, 30), 30}, {20, field(TQelFieldKind::fkText, 2), 30},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QelWizSampleWidth(c.Header, c.Field), c.Width)
            << c.Header << " " << c.Field.Length;
}
