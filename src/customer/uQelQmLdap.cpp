// This file contains the "qm" module's directory words (see uQelQmLdap.h).
#include "uQelQmLdap.h"

#include "dmWD.h"
#include "uQelCustomInterpreter.h"
#include "uQelDataMessages.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelLdapQuery.h"
#include "uQelQmModule.h"

#include <climits>

namespace {

const QString CWord = QStringLiteral("#qm_ldap_open");

// Clears the current row on every way out of the loop.
class TRowScope {
public:
    explicit TRowScope(TdataWD &AWd) : FWd(AWd) {}
    // This also covers a row command or search that throws, where the reset inside the callback is
    // not reached.
    ~TRowScope() { FWd.SetCurrentRow(nullptr); }
    TRowScope(const TRowScope &) = delete;
    TRowScope &operator=(const TRowScope &) = delete;

private:
    TdataWD &FWd;
};

// Returns a reference into the current row, so the callers convert the bytes at once and do not
// keep them.
const QByteArray &FieldOf(TQelQmModule &AModule, const QString &AFunction,
                          const QStringList &AParams)
{
    // The code below reads the first parameter, so it relies on Fail not returning.
    if (AParams.isEmpty() || AParams.first().trimmed().isEmpty())
        AModule.Fail(AFunction + QStringLiteral(" Anzahl der Parameter zu gering"));
    const TQelLdapRow *row = QelRequireDataWD().CurrentRow();
    if (!row)
        throw EQelError(AFunction +
                        QStringLiteral(": no directory row (only inside #qm_ldap_open)"));
    const QString name = AParams.first().trimmed();
    // The lookup uses the lower-case name, so "objectGUID" is searched as "objectguid"; the row's
    // keys have to be in lower case.
    const auto it = row->find(name.toLower());
    if (it == row->end())
        throw EQelError(QelDataMsg::FieldNotFound.arg(name));
    return it->second;
}

void Loop(TQelQmModule &AModule, TdataWD &AWd, const TQelLdapQuery &AQuery, int AMax,
          const QString &ARowCmd, bool ANoException)
{
    // A copy, because the query is const and an empty base is filled with the directory's own.
    TQelLdapSearch search = AQuery.Search;
    if (search.Base.isEmpty())
        search.Base = AWd.DirectoryBase();
    TQelInterpreter &root = AModule.Root();
    TQelLdapClient &directory = AWd.Directory(AQuery.Host, root);
    TRowScope scope(AWd);
    TQelCustomInterpreter &inter = AModule.LineInter();
    int count = 0;
    directory.Search(search, [&](TQelLdapRow &ARow) {
        AWd.SetCurrentRow(&ARow);
        inter.EachRow(QString(), ARowCmd, QStringLiteral("#sql_open"), false, ANoException);
        AWd.SetCurrentRow(nullptr);
        // Counted after the row command has run: with a maximum of 2 the second row still runs and
        // then ends the search. A maximum of 0 or less therefore still runs one row.
        if (++count >= AMax) {
            root.DoLog(QStringLiteral("I"),
                       QStringLiteral("#qm_ldap_open, Max (%1) reached, loop aborted").arg(AMax));
            return false;
        }
        // Tested after the maximum, so a row that meets both conditions logs only the maximum.
        if (root.ProgressAborted()) {
            root.DoLog(QStringLiteral("I"), QStringLiteral("#qm_ldap_open, loop by user aborted"));
            return false;
        }
        return true;
    });
}

} // namespace

void TQelQmLdap::CmdLdapOpen(TQelQmModule &AModule, int)
{
    const int max = AModule.FindParamInteger(QStringLiteral("m"), INT_MAX);
    QString rowCmd = AModule.FindParamString(QStringLiteral("ern"), QString());
    if (rowCmd.isEmpty())
        rowCmd = AModule.FindParamString(QStringLiteral("er"), QString());
    const bool noException = AModule.FindParamBooleanReplaced(QStringLiteral("nex"), false);
    const QString sql = AModule.Root().GetSqlAndClear(1);
    TdataWD &wd = QelRequireDataWD();
    // The query is parsed inside the try, so an EQelError from parsing also fails with the word's
    // name in front.
    try {
        Loop(AModule, wd, QelParseLdapQuery(sql), max, rowCmd, noException);
    } catch (const EQelError &e) {
        // Such a text passes unchanged; calling Fail again would log it twice and put the word in
        // front of it.
        if (e.Message().startsWith(QLatin1String("Error: ")))
            throw; // logged already
        AModule.Fail(CWord + QStringLiteral(": ") + e.Message());
    }
}

QString TQelQmLdap::FnLdapData(TQelQmModule &AModule, const QString &, const QStringList &AParams)
{
    // The value's bytes are read as UTF-8, whereas $LDAP_GUID works on the raw bytes.
    return QString::fromUtf8(FieldOf(AModule, QStringLiteral("$LDAP_DATA"), AParams));
}

QString TQelQmLdap::FnLdapGuid(TQelQmModule &AModule, const QString &, const QStringList &AParams)
{
    return GuidText(FieldOf(AModule, QStringLiteral("$LDAP_GUID"), AParams));
}

QString TQelQmLdap::GuidText(const QByteArray &ABytes)
{
    // Bytes after the sixteenth are ignored.
    if (ABytes.size() < 16)
        return QString();
    // Read as unsigned, because a signed char from 0x80 on would become a negative number and
    // spoil the two hex digits.
    const auto *b = reinterpret_cast<const uchar *>(ABytes.constData());
    auto hex = [&](std::initializer_list<int> AOrder) {
        QString out;
        for (int i : AOrder)
            out += QStringLiteral("%1").arg(b[i], 2, 16, QLatin1Char('0'));
        return out.toUpper();
    };
    // The first three groups are stored with the low byte first and are turned round: 01 02 03 04
    // becomes 04030201. The last two groups keep their byte order.
    return u'{' + hex({3, 2, 1, 0}) + u'-' + hex({5, 4}) + u'-' + hex({7, 6}) + u'-' + hex({8, 9}) +
           u'-' + hex({10, 11, 12, 13, 14, 15}) + u'}';
}
