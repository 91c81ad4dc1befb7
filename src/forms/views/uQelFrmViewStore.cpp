// This file contains the view store (see uQelFrmViewStore.h).
#include "uQelFrmViewStore.h"

#include "dmMain.h"
#include "uQelDataset.h"
#include "uQelDbCon.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelParams.h"

#include <cmath>

namespace {

// The name is the only link between a prepared statement and its run: QueryExecute and QueryOpen
// are given the connection and this name, not the SQL. The select, delete and insert share it, so
// each one is run before the next is prepared.
const QString CQueryName = QStringLiteral("SaveRect");
const QString CSelect =
    QStringLiteral("select * from sys_map_rect where user_user_id = :uid and cdefinition = :def");
const QString CDelete =
    QStringLiteral("delete from sys_map_rect where user_user_id = :uid and cdefinition = :def");
const QString CInsert = QStringLiteral(
    "insert into sys_map_rect (user_user_id, cdefinition, cleft, cright, ctop, cbottom, "
    "ahorzval, ahorzvp, avertval, avertvp, stretch) values (:uid, :def, :cleft, :cright, :ctop, "
    ":cbottom, :ahorzval, :ahorzvp, :avertval, :avertvp, :stretch)");

// The default connection when it is open.
TQelDbCon *OpenDefaultCon()
{
    if (!dataMain)
        return nullptr;
    TQelDbCon *con = dataMain->DefaultCon();
    return con && con->Connected() ? con : nullptr;
}

// Uses dataMain without testing it, so ACon has to come from OpenDefaultCon, which gives a
// connection only when dataMain is set. The error raised here leaves Read, while Save catches and
// logs it.
TQelParamsPtr Prepare(TQelDbCon *ACon, const QString &ASql, const QString &AUserId,
                      const QString &ADefinition)
{
    TQelParamsPtr query = dataMain->QueryPrepare(ACon, CQueryName, ASql);
    if (!query)
        throw EQelError(QStringLiteral("The default connection is not available"));
    query->ParamAsString(QStringLiteral("uid"), AUserId);
    query->ParamAsString(QStringLiteral("def"), ADefinition);
    return query;
}

// The field as a floating-point number; NaN when it is NULL or no number.
double FloatOf(const TQelDataset &ADataset, const char *AField)
{
    const QVariant &value = ADataset.Value(ADataset.FieldByName(QLatin1String(AField)));
    bool ok = false;
    const double result = value.isNull() ? 0 : value.toDouble(&ok);
    return ok ? result : std::nan("");
}

void WriteRow(TQelDbCon *ACon, const QString &AUserId, const QString &ADefinition,
              const TQelStoredView &AView)
{
    // Deleting first lets one path serve both cases: on a first save the delete finds no row,
    // later it removes the old one. The two statements belong in one transaction, or a failing
    // insert would lose the old view.
    Prepare(ACon, CDelete, AUserId, ADefinition);
    dataMain->QueryExecute(ACon, CQueryName);
    TQelParamsPtr insert = Prepare(ACon, CInsert, AUserId, ADefinition);
    insert->ParamAsFloat(QStringLiteral("cleft"), AView.DestRect.Left);
    insert->ParamAsFloat(QStringLiteral("cright"), AView.DestRect.Right);
    insert->ParamAsFloat(QStringLiteral("ctop"), AView.DestRect.Top);
    insert->ParamAsFloat(QStringLiteral("cbottom"), AView.DestRect.Bottom);
    insert->ParamAsFloat(QStringLiteral("ahorzval"), AView.HorzVal);
    insert->ParamAsFloat(QStringLiteral("ahorzvp"), AView.HorzVP);
    insert->ParamAsFloat(QStringLiteral("avertval"), AView.VertVal);
    insert->ParamAsFloat(QStringLiteral("avertvp"), AView.VertVP);
    insert->ParamAsFloat(QStringLiteral("stretch"), AView.Stretch);
    dataMain->QueryExecute(ACon, CQueryName);
}

} // namespace

bool TQelFrmViewStore::Usable(const TQelStoredView &AView)
{
    const double values[] = {AView.DestRect.Left,   AView.DestRect.Top, AView.DestRect.Right,
                             AView.DestRect.Bottom, AView.HorzVal,      AView.HorzVP,
                             AView.VertVal,         AView.VertVP,       AView.Stretch};
    // Needed besides the comparisons below: an infinite Stretch is above 0, and a NaN in the
    // rectangle or in HorzVal is not compared there at all.
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    // Only the stretch and the two viewports must be above 0; the rectangle's edges, HorzVal and
    // VertVal may be zero or negative.
    return AView.Stretch > 0 && AView.HorzVP > 0 && AView.VertVP > 0;
}

std::optional<TQelStoredView> TQelFrmViewStore::Read(const QString &AUserId,
                                                     const QString &ADefinition)
{
    TQelDbCon *con = OpenDefaultCon();
    if (!con)
        return std::nullopt;
    // The returned parameters are not needed, as Prepare has already bound both that the select
    // has.
    Prepare(con, CSelect, AUserId, ADefinition);
    const TQelDatasetPtr rows = dataMain->QueryOpen(con, CQueryName);
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    rows->First();
    TQelStoredView view;
    view.DestRect.Left = FloatOf(*rows, "cleft");
    view.DestRect.Top = FloatOf(*rows, "ctop");
    view.DestRect.Right = FloatOf(*rows, "cright");
    view.DestRect.Bottom = FloatOf(*rows, "cbottom");
    view.HorzVal = FloatOf(*rows, "ahorzval");
    view.HorzVP = FloatOf(*rows, "ahorzvp");
    view.VertVal = FloatOf(*rows, "avertval");
    view.VertVP = FloatOf(*rows, "avertvp");
    view.Stretch = FloatOf(*rows, "stretch");
    // One NULL or non-numeric column arrives here as NaN and discards the whole row.
    if (!Usable(view))
        return std::nullopt;
    return view;
}

void TQelFrmViewStore::Save(const QString &AUserId, const QString &ADefinition,
                            const TQelStoredView &AView, TQelInterpreter *AInter)
{
    TQelDbCon *con = OpenDefaultCon();
    if (!con)
        return;
    // Must be read before StartTransaction, after which the answer would no longer tell whose
    // transaction it is. A transaction that was already open is neither committed nor rolled back
    // here.
    const bool own = !con->InTransaction();
    try {
        if (own)
            con->StartTransaction();
        WriteRow(con, AUserId, ADefinition, AView);
        if (own)
            con->Commit();
    } catch (...) {
        const QString message = QelCurrentErrorMessage();
        // Asked again because StartTransaction itself may have failed, which leaves nothing to
        // roll back.
        if (own && con->InTransaction()) {
            try {
                // An error of the rollback is swallowed, so that Save does not raise and the log
                // shows the error that came first.
                con->Rollback();
            } catch (...) {
            }
        }
        if (AInter)
            AInter->DoLog(QStringLiteral("W"), QStringLiteral("SaveMapRect: ") + message);
    }
}
