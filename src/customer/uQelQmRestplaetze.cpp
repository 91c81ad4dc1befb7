// This file contains the bus seat allocation commands (see
// uQelQmRestplaetze.h).
#include "uQelQmRestplaetze.h"

#include "foQelDialog.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelQmData.h"
#include "uQelQmModule.h"
#include "uQelQmSeatAllocation.h"
#include "uQelTypes.h"
#include "uStringIniFile.h"

#include <algorithm>

namespace {

// Gives the remaining seats of a bus to customers who have booked more seats than they hold, and
// stores the result as upserts. Run takes two SQL texts, reads the first into a seat map and the
// second into a customer list, and hands both to the allocator. The allocator decides on the seats
// and calls back into TSeatWriter, which writes the reservation and link rows and the trace. The
// two commands share this path and differ in tables, key columns and the handling of the
// reservation. The customer list and the writes lie in one transaction.
const QString CQueryName = QStringLiteral("restplaetze");
const QString CProg = QStringLiteral("QS3 - restplaetze");
const QString CTooFewSeats = QStringLiteral("Zu wenig reservierbare Plätze");
const QString CNotPlaced = QStringLiteral("Kunde konnte nicht einem Sitzplatz zugewiesen werden");
const QString CAdditional = QStringLiteral("Additional");
const QString CData = QStringLiteral("Data");
constexpr int KMaxCustomers = 60;

// The two commands: the operator's tessmar tables keyed by address number,
// or the unqualified tables keyed by booking customer.
enum TRestKind { rkTessmar, rkPg };

struct TRestTables {
    QString Link;     // the link table
    QString Customer; // the customer key column of the link rows
};

// The returned names go straight into the upsert records: Link as the table, Customer as the
// column that receives the reservation id or the customer id.
TRestTables TablesOf(TRestKind AKind)
{
    if (AKind == rkTessmar)
        return {QStringLiteral("tessmar.res_sitz2res"), QStringLiteral("res_reservierung_id")};
    return {QStringLiteral("res_sitz2res"), QStringLiteral("res_kunde_id")};
}

[[noreturn]] void RangeError(const QString &AWhat)
{
    throw EQelError(QStringLiteral("Range check error: ") + AWhat);
}

// The seat map: the grid of the walk and, per seat, its ids.
struct TSeatIds {
    // The id goes into the link row exactly as read, whereas LinkId is trimmed because its being
    // empty decides between update and insert.
    QString SeatId; // res_bus_sitz_id, whole
    QString LinkId; // id of the seat's link row, trimmed; empty: none
};

struct TSeatMap {
    TQelQmSeatGrid Grid;
    std::array<TSeatIds, KQmSeatRows * KQmSeatColumns> Ids;
    QString BusId; // of the last row read

    TSeatIds &IdsAt(int ARow, int AColumn)
    {
        // Rows count from 0 but columns from 1, hence the - 1: row 0, column 1 is entry 0. Column
        // 0 would land on the row before, or in front of the array for row 0.
        return Ids[size_t(ARow * KQmSeatColumns + AColumn - 1)];
    }
    const TSeatIds &IdsAt(int ARow, int AColumn) const
    {
        return Ids[size_t(ARow * KQmSeatColumns + AColumn - 1)];
    }
};

void ReadSeatMap(TQelQmModule &AModule, TQelDbCon &ACon, const QString &ASql, TSeatMap &AMap)
{
    // The customer list is later prepared under the same query name, so the seat map has to be
    // copied out completely here.
    QelQmSqlAndParams(AModule.LineInter(), ACon, CQueryName, ASql);
    TQelDatasetPtr rows;
    // Without a dataset the map keeps its initial state and BusId stays empty.
    if (!QelQmOpen(ACon, CQueryName, rows))
        return;
    const int reihe = rows->FieldByName(QStringLiteral("reihe"));
    const int spalte = rows->FieldByName(QStringLiteral("spalte"));
    const int seatId = rows->FieldByName(QStringLiteral("res_bus_sitz_id"));
    const int status = rows->FieldByName(QStringLiteral("status"));
    const int aktiv = rows->FieldByName(QStringLiteral("aktiv"));
    const int linkId = rows->FieldByName(QStringLiteral("id"));
    const int busId = rows->FieldByName(QStringLiteral("res_bus_id"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const qint32 row = QelQmIntegerField(*rows, reihe);
        // Unlike the seat plans, which skip such a record, a row outside the grid ends the run.
        // This happens before the transaction starts, so there is nothing to roll back.
        if (row < 0 || row >= KQmSeatRows)
            RangeError(QStringLiteral("reihe ") + IntToStr(row));
        const QString letter = rows->AsString(spalte);
        // The test has to come before front(), which must not be called on an empty text.
        if (letter.isEmpty())
            RangeError(QStringLiteral("spalte is empty in reihe ") + IntToStr(row));
        const int column = TQelQmSeatGrid::ColumnOfLetter(letter.front());
        const QString state = rows->AsString(status);
        TQelQmSeatState &seat = AMap.Grid.At(row, column);
        // Only the exact upper-case texts R and W make a seat reservable; a null or empty status
        // does not.
        seat.Reservable = state == u"R" || state == u"W";
        seat.Taken = rows->AsString(aktiv) == u"Y";
        seat.PlacedAnrede = 0;
        // A link id of blanks only becomes empty and so counts as no link row, which leads
        // WriteSeat to insert one. If a seat occurs twice, the later record replaces the ids of
        // the earlier one.
        AMap.IdsAt(row, column) = {rows->AsString(seatId), rows->AsString(linkId).trimmed()};
        // One bus id serves the whole run and is written into the reservation and link rows, so
        // the query is expected to deliver the seats of a single bus.
        AMap.BusId = rows->AsString(busId);
    }
}

// A byte of the customer list; outside 0 to 255 a range error.
quint8 ByteOf(qint64 AValue, const char *AWhat)
{
    // The check precedes the narrowing cast, which would otherwise wrap silently: 256 would become
    // 0.
    if (AValue < 0 || AValue > 255)
        RangeError(QLatin1String(AWhat) + u' ' + IntToStr(AValue));
    return quint8(AValue);
}

// Opens the customer query that Run has prepared and copies its records in their order. The whole
// list is read before the first seat is written, so an error in a late record stops the run with
// nothing stored yet.
std::vector<TQelQmSeatCustomer> ReadCustomers(TQelDbCon &ACon, TRestKind AKind)
{
    std::vector<TQelQmSeatCustomer> customers;
    TQelDatasetPtr rows;
    if (!QelQmOpen(ACon, CQueryName, rows))
        return customers;
    const bool pg = AKind == rkPg;
    const int number =
        rows->FieldByName(pg ? QStringLiteral("pnr_number") : QStringLiteral("adrnr"));
    // The -1 is a placeholder for the tessmar list, which has no such column; it is read only
    // under the same pg condition.
    const int id = pg ? rows->FieldByName(QStringLiteral("res_kunde_id")) : -1;
    const int anrede = rows->FieldByName(QStringLiteral("anrede"));
    const int booked = rows->FieldByName(QStringLiteral("anztn"));
    const int reserved = rows->FieldByName(QStringLiteral("anzres"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // The test runs before the record is added: 60 customers are accepted and the 61st record
        // raises.
        if (int(customers.size()) == KMaxCustomers)
            RangeError(QStringLiteral("more than 60 customers"));
        TQelQmSeatCustomer customer;
        customer.Number = QelQmIntegerField(*rows, number);
        if (pg)
            customer.Id = rows->AsString(id);
        customer.Anrede = ByteOf(QelQmIntegerField(*rows, anrede), "anrede");
        // Booked 4 and reserved 1 leave 3 seats to give; booked 2 and reserved 3 give 0, not -1.
        // The subtraction is made in 64 bits so that extreme field values cannot overflow, and
        // ByteOf then refuses results above 255.
        const qint64 seats = std::max<qint64>(
            qint64(QelQmIntegerField(*rows, booked)) - QelQmIntegerField(*rows, reserved), 0);
        customer.Seats = ByteOf(seats, "seats to give");
        customers.push_back(customer);
    }
    return customers;
}

// The writer of the walk: the upsert records and the trace lines.
class TSeatWriter : public IQelQmSeatSink {
public:
    TSeatWriter(TQelQmModule &AModule, TRestKind AKind, const TSeatMap &AMap, QString AConName,
                bool ATrace, bool AAsFarAsPossible)
        : FModule(AModule), FKind(AKind), FTables(TablesOf(AKind)), FMap(AMap),
          FConName(std::move(AConName)), FTrace(ATrace), FAsFarAsPossible(AAsFarAsPossible)
    {
    }

    // The message boxes of "soweit", shown once the run has committed.
    const QStringList &Messages() const { return FMessages; }

    void BeginCustomer(const TQelQmSeatCustomer &ACustomer) override
    {
        // Only the address is kept, so the customer must outlive the calls made for it. In Run the
        // list lives until the allocation has ended, and afterwards only Messages() is used.
        FCustomer = &ACustomer;
        // For the tessmar tables the empty id means that no reservation exists yet;
        // WriteReservation fills it at the first seat. A customer who gets no seat therefore gets
        // no reservation row.
        FXvr = FKind == rkPg ? ACustomer.Id : QString();
    }

    void Count(TQelQmSeatCount ACount, int ARemaining) override
    {
        // The enum counts from 0 and the trace from 1, so the first count is logged as 5.1.
        if (FTrace)
            Trace(QStringLiteral("5.%1 Anzahl:").arg(int(ACount) + 1) + IntToStr(ARemaining));
    }

    void WriteSeat(TQelQmSeatPick APick, int ARow, int AColumn) override
    {
        // Only the picks spSingle and spAny have a trace line of their own; any other pick goes
        // straight on to the writing.
        if (FTrace && APick == spSingle)
            Trace(QStringLiteral("4.1   LXvr: %1   LCol %2   LRow %3   LAnrede %4")
                      .arg(FXvr)
                      .arg(AColumn)
                      .arg(ARow)
                      .arg(FCustomer->Anrede) +
                  NumberPart());
        else if (FTrace && APick == spAny)
            Trace(QStringLiteral("6.1   LXvr: %1   LCol %2   LRow %3")
                      .arg(FXvr)
                      .arg(AColumn)
                      .arg(ARow) +
                  NumberPart());
        const TSeatIds &ids = FMap.IdsAt(ARow, AColumn);
        // A seat that already has a link row gets that row updated; otherwise a new row is
        // inserted. Both branches write the reservation first, for two reasons: it uses the same
        // FRecord, which StartRecord then clears, and for the tessmar tables it creates the id in
        // FXvr that the link row needs.
        if (!ids.LinkId.isEmpty()) {
            TraceXvr("8.3a - LXvr: ");
            WriteReservation();
            TraceXvr("8.4a - LXvr: ");
            StartRecord(FTables.Link, QStringLiteral("res_sitz2res_id"), ids.LinkId, false);
            if (FTrace)
                Trace(QStringLiteral("8.6a - LId: ") + ids.LinkId);
        } else {
            // The 8.3b and 8.4b lines are logged for the tessmar tables alone, while their
            // counterparts in the branch above are logged for both kinds.
            if (FKind == rkTessmar)
                TraceXvr("8.3b - LXvr: ");
            WriteReservation();
            if (FKind == rkTessmar)
                TraceXvr("8.4b - LXvr: ");
            // The new key is needed twice, as the key value of the record and as a data column.
            // The update above passes it as the key value only.
            const QString linkId = NewGuidString();
            StartRecord(FTables.Link, QStringLiteral("res_sitz2res_id"), linkId, true);
            FRecord.WriteString(CAdditional, QStringLiteral("Table"), FTables.Link);
            FRecord.WriteString(CAdditional, QStringLiteral("Changed"), QStringLiteral("I"));
            FRecord.WriteString(CData, QStringLiteral("res_sitz2res_id"), linkId);
            FRecord.WriteString(CData, QStringLiteral("res_bus_sitz_id"), ids.SeatId);
            if (FTrace)
                Trace(QStringLiteral("8.6b - LId: ") + linkId + QStringLiteral("  - xvs: ") +
                      ids.SeatId);
        }
        // From here on both branches fill the same columns. FXvr is read only now because
        // WriteReservation may have just set it.
        FRecord.WriteString(CData, FTables.Customer, FXvr);
        FRecord.WriteString(CData, QStringLiteral("res_bus_id"), FMap.BusId);
        FRecord.WriteString(CData, QStringLiteral("preis"), QStringLiteral("0"));
        FRecord.WriteString(CData, QStringLiteral("aktiv"), QStringLiteral("Y"));
        Upsert();
        if (FTrace)
            Trace(QStringLiteral("8.7 "));
    }

    void NoSeatLeft(const TQelQmSeatCustomer &) override
    {
        // Without "soweit" the exception leaves the allocator and Run's transaction block, so the
        // seats already given to earlier customers are rolled back too.
        if (!FAsFarAsPossible)
            throw EQelError(CTooFewSeats);
        if (FTrace)
            Trace(QStringLiteral("6.2"));
        // This line is logged even without "dbg". The text is also collected instead of shown at
        // once, because a message box here would hold the transaction open until the user answers.
        FModule.Root().DoLog(QStringLiteral("O"), CNotPlaced);
        FMessages << CNotPlaced;
    }

private:
    void Trace(const QString &AText) const { FModule.Root().DoLog(QStringLiteral("O"), AText); }
    void TraceXvr(const char *APrefix) const
    {
        if (FTrace)
            Trace(QLatin1String(APrefix) + FXvr);
    }
    QString NumberPart() const
    {
        return (FKind == rkTessmar ? QStringLiteral("   LAdrnr ")
                                   : QStringLiteral("   LPnrNumber ")) +
               IntToStr(FCustomer->Number);
    }

    // Clears the record and fills its "Additional" section.
    void StartRecord(const QString &ATable, const QString &AKey, const QString &AKeyValue,
                     bool AInsert)
    {
        // The record is reused for every row, so without clearing it, columns of the reservation
        // would end up in the link row.
        FRecord.Clear();
        FRecord.WriteString(CAdditional, QStringLiteral("t"), ATable);
        FRecord.WriteString(CAdditional, QStringLiteral("k"), AKey);
        FRecord.WriteString(CAdditional, QStringLiteral("hst"), QStringLiteral("1"));
        // "1" marks a new row, whose key the caller has just created; "0" marks an existing row,
        // found by the key value written below.
        FRecord.WriteString(CAdditional, QStringLiteral("ins"),
                            AInsert ? QStringLiteral("1") : QStringLiteral("0"));
        FRecord.WriteString(CAdditional, QStringLiteral("kv"), AKeyValue);
    }

    // The reservation of the customer: "#qm_restplaetze" inserts one, with a
    // new GUID, before the customer's first seat; "#qm_restplaetze_pg"
    // updates the customer's row on every seat.
    void WriteReservation()
    {
        if (FKind == rkTessmar) {
            // FXvr is set by the first call for a customer, so for three seats one reservation is
            // inserted and three link rows refer to it.
            if (!FXvr.isEmpty())
                return;
            FXvr = NewGuidString();
            StartRecord(QStringLiteral("tessmar.res_reservierung"),
                        QStringLiteral("res_reservierung_id"), FXvr, true);
            FRecord.WriteString(CData, QStringLiteral("res_reservierung_id"), FXvr);
            FRecord.WriteString(CData, QStringLiteral("res_bus_id"), FMap.BusId);
            FRecord.WriteString(CData, QStringLiteral("adrnr"), IntToStr(FCustomer->Number));
            FRecord.WriteString(CData, QStringLiteral("preis_gesamt"), QStringLiteral("0"));
            FRecord.WriteString(CData, QStringLiteral("status"), QStringLiteral("8"));
        } else {
            // The id comes from the customer list, not from a new GUID, and without it there is no
            // row that could be updated.
            if (FXvr.isEmpty())
                return;
            StartRecord(QStringLiteral("res_kunde"), QStringLiteral("res_kunde_id"), FXvr, false);
            FRecord.WriteString(CData, QStringLiteral("res_kunde_id"), FXvr);
            FRecord.WriteString(CData, QStringLiteral("res_bus_id"), FMap.BusId);
            FRecord.WriteString(CData, QStringLiteral("pnr_number"), IntToStr(FCustomer->Number));
            FRecord.WriteString(CData, QStringLiteral("preis_gesamt"), QStringLiteral("0"));
            FRecord.WriteString(CData, QStringLiteral("status"), QStringLiteral("42"));
        }
        Upsert();
    }

    void Upsert()
    {
        // UpsertIni needs a variable for the number of rows; the value is not used here.
        int affected = 0;
        QelRequireDataMain().UpsertIni(FRecord, FConName, CProg, affected);
    }

    TQelQmModule &FModule; // not owned
    TRestKind FKind;
    TRestTables FTables;
    const TSeatMap &FMap; // not owned
    QString FConName;
    bool FTrace;
    bool FAsFarAsPossible;
    const TQelQmSeatCustomer *FCustomer = nullptr; // not owned: the current customer
    QString FXvr;                                  // the reservation id, or the customer id
    TStringIniFile FRecord;                        // the upsert record, refilled for every row
    QStringList FMessages;
};

// The transaction of the run on "db": rolled back unless committed.
class TRunTransaction {
public:
    TRunTransaction(TdataMain &ADm, TQelDbCon &ACon) : FDm(ADm), FCon(ACon)
    {
        // If the start raises, the object was never constructed and its destructor does not run,
        // so no rollback is tried for a transaction that did not begin.
        FDm.StartTransaction(FCon.Name());
    }
    ~TRunTransaction()
    {
        // After a successful Commit there is no open transaction and the destructor does nothing.
        // If Commit itself fails and leaves the transaction open, the rollback still follows.
        if (!FCon.InTransaction())
            return;
        // The destructor may run while another exception is on its way; one that escaped from here
        // as well would terminate the program.
        try {
            FDm.Rollback(FCon.Name());
        } catch (...) {
            // The error that ended the run matters, not the rollback's.
        }
    }
    TRunTransaction(const TRunTransaction &) = delete;
    TRunTransaction &operator=(const TRunTransaction &) = delete;
    void Commit() { FDm.Commit(FCon.Name()); }

private:
    TdataMain &FDm;  // not owned
    TQelDbCon &FCon; // not owned
};

// Closes the named query of the run on every way out.
class TQueryCloser {
public:
    TQueryCloser(TdataMain &ADm, TQelDbCon &ACon) : FDm(ADm), FCon(ACon) {}
    // Uses the shared query name, so it closes whichever of the two queries was prepared last.
    ~TQueryCloser() { FDm.QueryClose(&FCon, CQueryName); }
    TQueryCloser(const TQueryCloser &) = delete;
    TQueryCloser &operator=(const TQueryCloser &) = delete;

private:
    TdataMain &FDm;  // not owned
    TQelDbCon &FCon; // not owned
};

void Run(TQelQmModule &AModule, TRestKind AKind)
{
    const bool trace = AModule.FindParamBooleanReplaced(QStringLiteral("dbg"), false);
    // The value arrives in lower case, so "Soweit" is accepted as well in the comparison below;
    // any other value means that every seat must be found.
    const QString mode = AModule.FindParamStringReplacedLower(QStringLiteral("y"), QString());
    const QString db =
        AModule.FindParamStringReplacedLower(QStringLiteral("db"), QStringLiteral("default"));
    // Both buffers are taken at once: a command that fails leaves none of
    // its text for the next one.
    const QString seatMap = AModule.Root().GetSqlAndClear(1);
    const QString customerList = AModule.Root().GetSqlAndClear(2);
    TQelDbCon &con = QelQmConnection(db);
    TdataMain &dm = QelRequireDataMain();
    // Declared before the transaction, so it is destroyed after it: the query is closed only once
    // the run is committed or rolled back. It also covers an error while the seat map is read.
    const TQueryCloser closer(dm, con);

    TSeatMap map;
    ReadSeatMap(AModule, con, seatMap, map);
    // This replaces the seat map's SQL under the same name, which is possible because ReadSeatMap
    // has already copied its records. The query is only prepared here; ReadCustomers opens it
    // inside the transaction.
    QelQmSqlAndParams(AModule.LineInter(), con, CQueryName, customerList);
    // The writer keeps a reference to the map, so the map has to be filled before the allocation
    // and must live as long as the writer.
    TSeatWriter writer(AModule, AKind, map, con.Name(), trace, mode == u"soweit");
    {
        // The inner block ends the transaction before the message boxes open.
        TRunTransaction transaction(dm, con);
        const std::vector<TQelQmSeatCustomer> customers = ReadCustomers(con, AKind);
        // The allocator works on the map's own grid, while the writer takes the seat ids and the
        // bus id from the same map; row and column tie the two together.
        TQelQmSeatAllocator(map.Grid, writer).AllocateCustomers(customers);
        // Reached only when the allocator returns normally; any exception before it leaves the
        // rollback to the destructor.
        transaction.Commit();
    }
    // The list is empty unless "soweit" was given, since without it a missing seat raises. A box
    // opens for each collected message, after the data has been stored.
    for (const QString &message : writer.Messages())
        TfrmQelDialog::ShowMessage(dm.ProgName(), message);
}

} // namespace

void TQelQmRestplaetze::CmdRestplaetze(TQelQmModule &AModule, int)
{
    Run(AModule, rkTessmar);
}

void TQelQmRestplaetze::CmdRestplaetzePg(TQelQmModule &AModule, int)
{
    Run(AModule, rkPg);
}
