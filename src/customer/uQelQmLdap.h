// This file contains the "qm" module's directory loop and its two functions:
//
//     #sql1 SELECT cn, objectGUID FROM 'LDAP://dc1/ou=staff,dc=example' WHERE cn='M*'
//     #qm_ldap_open m=MAX ern=CMD nex=Y
//     $LDAP_DATA(cn)        the current entry's cn as text
//     $LDAP_GUID(objectGUID) {04030201-0605-0807-090A-0B0C0D0E0F10}
//
// SQL buffer 1 is the query (uQelLdapQuery.h); the directory is connected
// at the first loop (dmWD.h).  The row command ("ern", as written, or "er"
// when that is empty) runs once per entry through EachRow, "nex" making a
// failing row a "W" line; after "m" (as written) rows the loop logs "I"
// "#qm_ldap_open, Max (m) reached, loop aborted", and when the user aborted
// the root's progress "I" "#qm_ldap_open, loop by user aborted".  A failed
// connection, bind or search fails the word with "#qm_ldap_open: " and its
// text.  The functions read the entry the loop is at; a GUID value of fewer
// than 16 bytes gives the empty text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQelQmModule;

class TQelQmLdap {
public:
    static void CmdLdapOpen(TQelQmModule &AModule, int AIndex);
    static QString FnLdapData(TQelQmModule &AModule, const QString &ACommand,
                              const QStringList &AParams);
    static QString FnLdapGuid(TQelQmModule &AModule, const QString &ACommand,
                              const QStringList &AParams);
    // The registry form of a 16-byte GUID; empty for fewer bytes.
    static QString GuidText(const QByteArray &ABytes);
};
