// This file contains the sample run of the grid code generator page (see
// uQelWizSample.h).
#include "uQelWizSample.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelParams.h"

#include <algorithm>

namespace {

// Preparing, opening and closing must use the same name, as it is what ties the three calls
// together.
const QString CQueryName = QStringLiteral("command");

} // namespace

TQelWizSample QelWizOpenSample(const QString &AConName, const QString &ASql,
                               const std::vector<TQelGenParam> &AParams, int AMaxRows)
{
    TdataMain &dm = QelRequireDataMain();
    TQelDbCon *con = &dm.RequireQelDbCon(AConName);
    TQelParamsPtr query = dm.QueryPrepare(con, CQueryName, ASql);
    // The values have to be bound between preparing and opening the query.
    for (const TQelGenParam &param : AParams)
        query->ParamAsString(param.Name, param.Value);
    TQelDatasetPtr data = dm.QueryOpen(con, CQueryName, false, AMaxRows);
    TQelWizSample sample;
    // Without an active dataset the query is still closed, and the sample returns with neither
    // fields nor rows.
    if (!data || !data->Active()) {
        dm.QueryClose(con, CQueryName);
        return sample;
    }
    sample.Fields = data->Fields();
    // Limits the rows here as well: 100 records with AMaxRows 42 give 42 rows.
    const int rows = std::min(data->RecordCount(), AMaxRows);
    for (int row = 0; row < rows; ++row) {
        QStringList texts;
        for (int col = 0; col < data->FieldCount(); ++col)
            texts << data->TextAt(row, col);
        sample.Rows.push_back(texts);
    }
    dm.QueryClose(con, CQueryName);
    return sample;
}

int QelWizSampleWidth(int AHeaderTextWidth, const TQelField &AField)
{
    const int width = AHeaderTextWidth + 10;
    if (AField.Kind != TQelFieldKind::fkText || AField.Length <= 0)
        return width;
    // A header 50 wide gives 60. A text field of length 20 raises that to 140, and one of length
    // 200 counts as 40 and gives 280.
    return std::max(width, 7 * std::min(AField.Length, 40));
}
