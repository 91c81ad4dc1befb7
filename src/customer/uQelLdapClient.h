// This file contains TQelLdapClient, the program's one door to a directory
// over OpenLDAP's libldap: connect and bind once, then searches whose
// entries come back as rows of attributes.
//
// Binds: "gssapi" (SASL GSSAPI with the user's Kerberos ticket), "simple"
// (name and password, only over ldaps:// or after StartTLS, the server's
// certificate demanded; over a plain connection it fails with "simple bind
// needs TLS" before the password leaves) and "anonymous".
//
// A search reads the entries in pages (paged results, 500 a page) and
// hands each entry to the caller as it comes.  An attribute is named
// without regard to case and holds its first value, as bytes.
//
// Every operation that waits for the server (the simple and anonymous bind,
// StartTLS, each page of a search) ends after the settings' time limit with
// "<operation>: no answer within <n> s"; while it waits, the client's idle
// step runs every 100 ms (the windows paint), and when the step answers
// false the operation ends with "<operation>: aborted by the user".  The
// GSSAPI bind of the Kerberos library has the time limit only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

struct TQelLdapSettings {
    QString Uri;               // "ldap://host:port" or "ldaps://host:port"
    QString Bind;              // "gssapi", "simple" or "anonymous" (lower case)
    QString User;              // the bind name of "simple"
    QString Password;          // the clear password of "simple" (never logged)
    QString CaFile;            // the certificate authorities to trust; empty: the system's
    int TimeLimitSeconds = 30; // the longest wait for one answer of the server
};

enum class TQelLdapScope { lsBase, lsOneLevel, lsSubtree };

struct TQelLdapSearch {
    QString Base;
    TQelLdapScope Scope = TQelLdapScope::lsSubtree;
    QString Filter;         // RFC 4515
    QStringList Attributes; // empty: all
};

// One entry: lower-cased attribute name -> first value; "distinguishedname"
// holds the entry's DN.
using TQelLdapRow = std::map<QString, QByteArray>;

class TQelLdapClient {
public:
    TQelLdapClient();
    ~TQelLdapClient();
    TQelLdapClient(const TQelLdapClient &) = delete;
    TQelLdapClient &operator=(const TQelLdapClient &) = delete;

    // Connects and binds; raises EQelError with libldap's text on failure.
    void Connect(const TQelLdapSettings &ASettings);
    bool Connected() const { return FLd != nullptr; }
    // True when the client is connected to the host and port of ASettings'
    // address, bound as its user, with its bind: only then may it serve a
    // query made for those settings.
    bool ServesFor(const TQelLdapSettings &ASettings) const;
    // Runs between the waits for the server; false ends the operation as
    // aborted by the user.  None: no step.
    void SetIdle(std::function<bool()> AIdle) { FIdle = std::move(AIdle); }
    void Disconnect();
    // Runs the search; ARow is called for every entry, and the search ends
    // early when it answers false.  Raises EQelError on failure.
    void Search(const TQelLdapSearch &ASearch, const std::function<bool(TQelLdapRow &)> &ARow);

private:
    void BindSimple(const TQelLdapSettings &ASettings);
    void BindGssapi();
    void BindAnonymous();
    void StartTls();
    // The code of the result of a simple bind (AUser empty: anonymous).
    int SimpleBind(const QByteArray &AUser, QByteArray *APassword);
    // Waits for the whole answer to the operation AMsgId, within the time
    // limit and with the idle step; the answer, owned by the caller.
    struct ldapmsg *Await(int AMsgId, const QString &AWhat);
    [[noreturn]] void Raise(const QString &AWhat, int ACode) const;
    struct ldap *FLd = nullptr;
    TQelLdapSettings FSettings; // of the connection (the password cleared)
    std::function<bool()> FIdle;
};
