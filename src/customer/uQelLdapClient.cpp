// This file contains the directory client over libldap (see uQelLdapClient.h).
#include "uQelLdapClient.h"

#include "uQelError.h"

#include <QDeadlineTimer>
#include <QUrl>
#include <chrono>
#include <ldap.h>
#include <memory>
#include <vector>

namespace {

// Wraps libldap's asynchronous calls so that a waiting program stays responsive. Connect makes the
// handle FLd, sets its options and runs one of three binds; Search then needs that handle and
// fetches page after page, turning each entry into a row for the caller. StartTLS, the simple and
// anonymous binds and the searches send a request and leave the waiting to Await, which applies
// the time limit and the idle step. Failures leave as EQelError, and a failed Connect leaves no
// handle behind.
constexpr int CPageSize = 500;

// The SASL step of GSSAPI needs no answers of ours: the ticket is the
// user's credential.
int NoInteraction(LDAP *, unsigned, void *, void *)
{
    return LDAP_SUCCESS;
}

// Frees a whole result. The entries walked with ldap_first_entry and ldap_next_entry belong to it,
// so they must not be freed singly or used after it.
struct TMessageFree {
    void operator()(LDAPMessage *AMsg) const { ldap_msgfree(AMsg); }
};
using TMessagePtr = std::unique_ptr<LDAPMessage, TMessageFree>;

// Copies by bv_len and not up to a zero byte, so binary values come through whole. A missing
// attribute and an empty first value both give an empty array.
QByteArray FirstValue(LDAP *ALd, LDAPMessage *AEntry, char *AAttr)
{
    berval **values = ldap_get_values_len(ALd, AEntry, AAttr);
    if (!values)
        return {};
    QByteArray value;
    if (values[0])
        value = QByteArray(values[0]->bv_val, int(values[0]->bv_len));
    ldap_value_free_len(values);
    return value;
}

// Names are lower-cased to make lookups independent of the server's spelling: "sAMAccountName" is
// found as "samaccountname". Should the entry carry an attribute distinguishedName itself, its
// value replaces the DN stored first.
TQelLdapRow RowOf(LDAP *ALd, LDAPMessage *AEntry)
{
    TQelLdapRow row;
    if (char *dn = ldap_get_dn(ALd, AEntry)) {
        row[QStringLiteral("distinguishedname")] = QByteArray(dn);
        ldap_memfree(dn);
    }
    BerElement *ber = nullptr;
    for (char *attr = ldap_first_attribute(ALd, AEntry, &ber); attr;
         attr = ldap_next_attribute(ALd, AEntry, ber)) {
        row[QString::fromUtf8(attr).toLower()] = FirstValue(ALd, AEntry, attr);
        ldap_memfree(attr);
    }
    // The 0 keeps the buffer, which belongs to the message and is freed with it.
    if (ber)
        ber_free(ber, 0);
    return row;
}

int ScopeOf(TQelLdapScope AScope)
{
    switch (AScope) {
    case TQelLdapScope::lsBase:
        return LDAP_SCOPE_BASE;
    case TQelLdapScope::lsOneLevel:
        return LDAP_SCOPE_ONELEVEL;
    case TQelLdapScope::lsSubtree:
        break;
    }
    return LDAP_SCOPE_SUBTREE;
}

} // namespace

TQelLdapClient::TQelLdapClient() = default;

TQelLdapClient::~TQelLdapClient()
{
    Disconnect();
}

// The unbind also frees the handle, so FLd is set to null; a second call, such as the
// destructor's, then does nothing.
void TQelLdapClient::Disconnect()
{
    if (FLd)
        ldap_unbind_ext_s(FLd, nullptr, nullptr);
    FLd = nullptr;
}

void TQelLdapClient::Raise(const QString &AWhat, int ACode) const
{
    throw EQelError(AWhat + QStringLiteral(": ") + QString::fromUtf8(ldap_err2string(ACode)));
}

bool TQelLdapClient::ServesFor(const TQelLdapSettings &ASettings) const
{
    if (!FLd)
        return false;
    const QUrl mine(FSettings.Uri);
    const QUrl theirs(ASettings.Uri);
    const int defaultPort =
        mine.scheme().compare(QLatin1String("ldaps"), Qt::CaseInsensitive) == 0 ? 636 : 389;
    return mine.scheme().compare(theirs.scheme(), Qt::CaseInsensitive) == 0 &&
           mine.host().compare(theirs.host(), Qt::CaseInsensitive) == 0 &&
           mine.port(defaultPort) == theirs.port(defaultPort) && FSettings.Bind == ASettings.Bind &&
           FSettings.User == ASettings.User;
}

void TQelLdapClient::Connect(const TQelLdapSettings &ASettings)
{
    Disconnect();
    FSettings = ASettings;
    // The binds get the password from ASettings; the kept copy serves only ServesFor and the time
    // limit in Await.
    FSettings.Password.clear();
    const QByteArray uri = ASettings.Uri.toUtf8();
    LDAP *ld = nullptr;
    int rc = ldap_initialize(&ld, uri.constData());
    if (rc != LDAP_SUCCESS)
        Raise(QStringLiteral("LDAP address ") + ASettings.Uri, rc);
    FLd = ld;
    // SASL binds, StartTLS and the paging control all need protocol version 3.
    int version = LDAP_VERSION3;
    ldap_set_option(FLd, LDAP_OPT_PROTOCOL_VERSION, &version);
    // Keeps libldap from following referrals to other servers by itself.
    ldap_set_option(FLd, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    timeval timeout{5, 0};
    ldap_set_option(FLd, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    // The limit of every synchronous call of the library (the GSSAPI bind).
    timeval limit{qMax(1, ASettings.TimeLimitSeconds), 0};
    ldap_set_option(FLd, LDAP_OPT_TIMEOUT, &limit);
    // ldap_initialize only prepares the handle; the connection is opened by the first operation in
    // the bind. If that fails, the handle is dropped, so that Connected and ServesFor do not
    // answer for an unbound one. Any Bind other than the two named words means GSSAPI.
    try {
        if (ASettings.Bind == QLatin1String("simple"))
            BindSimple(ASettings);
        else if (ASettings.Bind == QLatin1String("anonymous"))
            BindAnonymous();
        else
            BindGssapi();
    } catch (...) {
        Disconnect();
        throw;
    }
}

void TQelLdapClient::BindSimple(const TQelLdapSettings &ASettings)
{
    int demand = LDAP_OPT_X_TLS_DEMAND;
    ldap_set_option(FLd, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    if (!ASettings.CaFile.isEmpty()) {
        const QByteArray ca = ASettings.CaFile.toLocal8Bit();
        ldap_set_option(FLd, LDAP_OPT_X_TLS_CACERTFILE, ca.constData());
    }
    // The new TLS context takes up the options set so far, so this has to follow the certificate
    // settings and precede the first connection. 0 asks for a client context.
    int isServer = 0;
    ldap_set_option(FLd, LDAP_OPT_X_TLS_NEWCTX, &isServer);
    if (!ASettings.Uri.startsWith(QLatin1String("ldaps://"), Qt::CaseInsensitive))
        StartTls(); // the password goes only over a protected connection
    QByteArray password = ASettings.Password.toUtf8();
    const int rc = SimpleBind(ASettings.User.toUtf8(), &password);
    password.fill('\0');
    if (rc != LDAP_SUCCESS)
        Raise(QStringLiteral("LDAP bind"), rc);
}

// Sends the request, waits in Await, and then needs three successes: a readable answer, the
// server's consent in code, and the TLS handshake of ldap_install_tls. BindSimple goes on to the
// password only when this returns.
void TQelLdapClient::StartTls()
{
    int msgId = 0;
    if (ldap_start_tls(FLd, nullptr, nullptr, &msgId) != LDAP_SUCCESS)
        throw EQelError(QStringLiteral("simple bind needs TLS"));
    TMessagePtr answer(Await(msgId, QStringLiteral("LDAP StartTLS")));
    // Starts as a failure, so an answer that sets no code does not count as consent.
    int code = LDAP_OTHER;
    if (ldap_parse_result(FLd, answer.get(), &code, nullptr, nullptr, nullptr, nullptr, 0) !=
            LDAP_SUCCESS ||
        code != LDAP_SUCCESS || ldap_install_tls(FLd) != LDAP_SUCCESS)
        throw EQelError(QStringLiteral("simple bind needs TLS"));
}

// Returns the code instead of raising it, so that the callers name the operation; Await may still
// raise. Without APassword the credential has length 0, which together with a null name makes the
// bind anonymous.
int TQelLdapClient::SimpleBind(const QByteArray &AUser, QByteArray *APassword)
{
    berval cred{0, nullptr};
    if (APassword)
        cred = berval{ber_len_t(APassword->size()), APassword->data()};
    int msgId = 0;
    int rc = ldap_sasl_bind(FLd, AUser.isEmpty() ? nullptr : AUser.constData(), LDAP_SASL_SIMPLE,
                            &cred, nullptr, nullptr, &msgId);
    if (rc != LDAP_SUCCESS)
        return rc;
    TMessagePtr answer(Await(msgId, QStringLiteral("LDAP bind")));
    int code = LDAP_OTHER;
    rc = ldap_parse_result(FLd, answer.get(), &code, nullptr, nullptr, nullptr, nullptr, 0);
    // rc tells whether the answer could be read, code what the server decided; the local failure
    // goes first.
    return rc != LDAP_SUCCESS ? rc : code;
}

// Polls in steps of 100 ms. LDAP_MSG_ALL holds the answer back until it is complete, and 0 from
// ldap_result means not yet. The limit applies to each call, so with 30 s a search of three pages
// may take up to about 90 s.
LDAPMessage *TQelLdapClient::Await(int AMsgId, const QString &AWhat)
{
    const int limit = qMax(1, FSettings.TimeLimitSeconds);
    QDeadlineTimer deadline(std::chrono::seconds{limit});
    // An abort from before the wait is the caller's to see (a loop ends
    // after its row); only one that comes while it waits ends the wait.
    const bool abortedBefore = FIdle && !FIdle();
    for (;;) {
        timeval step{0, 100000};
        LDAPMessage *answer = nullptr;
        const int rc = ldap_result(FLd, AMsgId, LDAP_MSG_ALL, &step, &answer);
        if (rc > 0)
            return answer;
        if (rc < 0) {
            // Stands in case the handle gives no code of its own.
            int code = LDAP_SERVER_DOWN;
            ldap_get_option(FLd, LDAP_OPT_RESULT_CODE, &code);
            Raise(AWhat, code);
        }
        // FIdle is called before abortedBefore is tested, so the step keeps running even when an
        // earlier abort is being ignored.
        if (FIdle && !FIdle() && !abortedBefore) {
            ldap_abandon_ext(FLd, AMsgId, nullptr, nullptr);
            throw EQelError(AWhat + QStringLiteral(": aborted by the user"));
        }
        if (deadline.hasExpired()) {
            // Gives up this one request, so that a late answer is discarded; the connection stays
            // open for the next operation.
            ldap_abandon_ext(FLd, AMsgId, nullptr, nullptr);
            throw EQelError(AWhat + QStringLiteral(": no answer within %1 s").arg(limit));
        }
    }
}

// This call blocks inside the library, so Await's idle step does not run; LDAP_OPT_TIMEOUT, set in
// Connect, is its limit.
void TQelLdapClient::BindGssapi()
{
    const int rc = ldap_sasl_interactive_bind_s(FLd, nullptr, "GSSAPI", nullptr, nullptr,
                                                LDAP_SASL_QUIET, &NoInteraction, nullptr);
    if (rc != LDAP_SUCCESS)
        Raise(QStringLiteral("LDAP GSSAPI bind"), rc);
}

void TQelLdapClient::BindAnonymous()
{
    const int rc = SimpleBind(QByteArray(), nullptr);
    if (rc != LDAP_SUCCESS)
        Raise(QStringLiteral("LDAP bind"), rc);
}

// Sends one request per page until the server returns no cookie. ARow runs while the page's result
// is still in use, so it must not disconnect or reconnect this client. Rows of earlier pages have
// already been handed over when a later page fails.
void TQelLdapClient::Search(const TQelLdapSearch &ASearch,
                            const std::function<bool(TQelLdapRow &)> &ARow)
{
    if (!FLd)
        throw EQelError(QStringLiteral("LDAP: not connected"));
    const QByteArray base = ASearch.Base.toUtf8();
    const QByteArray filter =
        (ASearch.Filter.isEmpty() ? QStringLiteral("(objectClass=*)") : ASearch.Filter).toUtf8();
    std::vector<QByteArray> names;
    for (const QString &a : ASearch.Attributes)
        names.push_back(a.toUtf8());
    // These pointers lead into the arrays in names, which must stay unchanged until the last page
    // has been requested. libldap expects a null pointer at the end of the list.
    std::vector<char *> attrs;
    for (QByteArray &n : names)
        attrs.push_back(n.data());
    attrs.push_back(nullptr);
    berval *cookie = nullptr;
    bool more = true;
    while (more) {
        LDAPControl *page = nullptr;
        // The null cookie of the first round asks for the first page. The control holds its own
        // encoded copy, so the cookie can be freed at once. The 0 marks the control as not
        // critical: a server without paging may ignore it, and the loop then ends after one round.
        int rc = ldap_create_page_control(FLd, CPageSize, cookie, 0, &page);
        ber_bvfree(cookie);
        cookie = nullptr;
        if (rc != LDAP_SUCCESS)
            Raise(QStringLiteral("LDAP search"), rc);
        LDAPControl *controls[] = {page, nullptr};
        int msgId = 0;
        rc = ldap_search_ext(FLd, base.constData(), ScopeOf(ASearch.Scope), filter.constData(),
                             names.empty() ? nullptr : attrs.data(), 0, controls, nullptr, nullptr,
                             LDAP_NO_LIMIT, &msgId);
        ldap_control_free(page);
        if (rc != LDAP_SUCCESS)
            Raise(QStringLiteral("LDAP search"), rc);
        TMessagePtr result(Await(msgId, QStringLiteral("LDAP search")));
        LDAPMessage *raw = result.get();
        // Checked before any entry is read, so a page that ends with an error, such as an exceeded
        // size limit, hands over no rows.
        int status = LDAP_OTHER;
        rc = ldap_parse_result(FLd, raw, &status, nullptr, nullptr, nullptr, nullptr, 0);
        if (rc != LDAP_SUCCESS || status != LDAP_SUCCESS)
            Raise(QStringLiteral("LDAP search"), rc != LDAP_SUCCESS ? rc : status);
        for (LDAPMessage *e = ldap_first_entry(FLd, raw); e; e = ldap_next_entry(FLd, e)) {
            TQelLdapRow row = RowOf(FLd, e);
            if (!ARow(row))
                return;
        }
        LDAPControl **answer = nullptr;
        int code = LDAP_SUCCESS;
        rc = ldap_parse_result(FLd, raw, &code, nullptr, nullptr, nullptr, &answer, 0);
        if (rc != LDAP_SUCCESS)
            Raise(QStringLiteral("LDAP search"), rc);
        more = false;
        if (answer) {
            if (LDAPControl *c = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, answer, nullptr)) {
                ber_int_t count = 0;
                berval next{0, nullptr};
                // An empty cookie marks the last page: 1200 entries come as 500, 500 and 200, and
                // the third answer ends the loop. The cookie is duplicated because next is freed
                // just below.
                if (ldap_parse_pageresponse_control(FLd, c, &count, &next) == LDAP_SUCCESS &&
                    next.bv_len > 0) {
                    cookie = ber_bvdup(&next);
                    more = true;
                }
                ber_memfree(next.bv_val);
            }
            ldap_controls_free(answer);
        }
    }
}
