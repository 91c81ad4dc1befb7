// This file contains the automatic columns (see uQelFrmAutoColumns.h).
#include "uQelFrmAutoColumns.h"

#include "uQelDataset.h"
#include "uQelFrmModule.h"
#include "uQelInterpreter.h"
#include "uQelSimpleGrid.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

constexpr double KTextPointsPerChar = 9;
constexpr double KMinTextWidth = 40;
constexpr double KMaxTextWidth = 120;
constexpr double KOtherWidth = 80;

struct TChangeColumn {
    const char *Field;
    const char *Caption;
    double Width;
};

const TChangeColumn KChangeColumns[] = {
    {"qel_datechg", "Date", 120},
    {"qel_shortname", "User", 150},
    {"progchg", "Program", 120},
};

// Lower case, because the names are looked up with the lower-cased field name. The three fields of
// KChangeColumns have to be listed here too, or a history grid would show them a second time among
// the ordinary fields.
const char *const KChangeFields[] = {"datechg", "usrchg", "progchg", "qel_shortname",
                                     "qel_datechg"};

// A text field of size 4 gives 36, raised to 40. One of size 20 gives 180, which becomes width 120
// and stretch 60.
void AddFieldColumn(TQelSgColumns &AColumns, const TQelField &AField)
{
    const QString name = AField.Name.toLower();
    double width = KOtherWidth;
    double stretch = 0;
    if (AField.Kind == TQelFieldKind::fkText) {
        // A negative length counts as 0 and so ends at the minimum width.
        const int size = std::max(AField.Length, 0);
        width = std::max(KTextPointsPerChar * size, KMinTextWidth);
        if (width > KMaxTextWidth) {
            stretch = width - KMaxTextWidth;
            width = KMaxTextWidth;
        }
    }
    AColumns.AddColumn(name, name, name, true, true, width, stretch);
}

} // namespace

void TQelFrmAutoColumns::AutoColumns(TQelFrmModule &AModule, TQelSimpleGrid &AGrid,
                                     const TQelDataset &ADataSet)
{
    TQelSgColumns &columns = AGrid.Columns();
    // Columns added by an earlier call count as well, so a second call changes nothing.
    if (columns.Count() > 0)
        return;
    const QString kind =
        AModule.FindParamStringLower(QStringLiteral("acy"), QStringLiteral("standard"));
    if (kind == u"standard") {
        for (const TQelField &field : ADataSet.Fields())
            AddFieldColumn(columns, field);
        return;
    }
    if (kind != u"history" && kind != u"hist")
        return;
    // These three come first and are added without asking whether the record set has such fields.
    for (const TChangeColumn &column : KChangeColumns)
        columns.AddColumn(QLatin1String(column.Field), QLatin1String(column.Caption), QString(),
                          true, true, column.Width, 0);
    QSet<QString> hidden;
    for (const char *field : KChangeFields)
        hidden.insert(QLatin1String(field));
    // The answer holds one field name per line. Runs of line breaks count as one separator, and
    // blanks around a name and its case do not matter.
    const QString noShow = AModule.Inter()->NeedInfo(QStringLiteral("NoShowList"), QString());
    for (const QString &line :
         noShow.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        hidden.insert(line.trimmed().toLower());
    for (const TQelField &field : ADataSet.Fields())
        if (!hidden.contains(field.Name.toLower()))
            AddFieldColumn(columns, field);
}
