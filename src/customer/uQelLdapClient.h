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
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

struct TQelLdapSettings {
    QString Uri;      // "ldap://host:port" or "ldaps://host:port"
    QString Bind;     // "gssapi", "simple" or "anonymous" (lower case)
    QString User;     // the bind name of "simple"
    QString Password; // the clear password of "simple" (never logged)
    QString CaFile;   // the certificate authorities to trust; empty: the system's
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
    void Disconnect();
    // Runs the search; ARow is called for every entry, and the search ends
    // early when it answers false.  Raises EQelError on failure.
    void Search(const TQelLdapSearch &ASearch, const std::function<bool(TQelLdapRow &)> &ARow);

private:
    void BindSimple(const TQelLdapSettings &ASettings);
    void BindGssapi();
    void BindAnonymous();
    [[noreturn]] void Raise(const QString &AWhat, int ACode) const;
    struct ldap *FLd = nullptr;
};
