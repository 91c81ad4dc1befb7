// This file contains how a directory query of a script becomes a search.
// Two forms are read:
//
//     SELECT cn, mail FROM 'LDAP://host/ou=people,dc=example' WHERE objectClass='person' AND cn='M*'
//     <LDAP://host/ou=people,dc=example>;(&(objectClass=person)(cn=M*));cn,mail;subtree
//
// The first searches the subtree below the base; its condition is made of
// attribute = 'value' (also <>, >=, <=), AND, OR, NOT and parentheses,
// where "*" in a value is a wildcard and every other special character of
// a filter is escaped (RFC 4515).  The second takes the filter as written
// and the scope "base", "onelevel" or "subtree" (default).  Anything else
// raises "LDAP query: " and what is wrong.
#pragma once

#include "uQelLdapClient.h"

struct TQelLdapQuery {
    QString Host; // "host" or "host:port" of the address; may be empty
    TQelLdapSearch Search;
};

TQelLdapQuery QelParseLdapQuery(const QString &AText);
