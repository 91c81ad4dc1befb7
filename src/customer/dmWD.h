// This file contains TdataWD, the customer module's data module: the
// document server's HTTP client and the directory connection, one object
// for the process (dataWD), registered by the customer layer.  The data
// module's start-up calls its InitWD.
//
// Installation settings, read by InitWD from the main settings file:
//
//     [qm_wd]    BaseUrl, User, Password (enciphered), DocumentRoot (the
//                folder of drive "M:"), AllowPlainHttp (Y: an http://
//                base address may carry the password)
//     [qm_ldap]  Uri, Base, Bind (gssapi, simple, anonymous), User,
//                Password (enciphered), CaFile, TimeLimit (seconds one
//                answer of the directory may take, default 30)
//
// The document server is asked with POST, basic authentication, HTTP/1.1,
// 5 s to connect and at most 5 s without data.  The password goes only over
// HTTPS with the certificate checked, or over http:// when AllowPlainHttp
// says so (then "W" "qm_wd: password sent over plain HTTP" once a run).
// The directory is connected at the first query and stays connected for
// the queries to the same host, port and user.
#pragma once

#include "uQelCustomerServices.h"
#include "uQelHttpClient.h"
#include "uQelLdapClient.h"

#include <QString>
#include <memory>

class TQelInterpreter;

class TdataWD : public IQelCustomerServices {
public:
    TdataWD();
    ~TdataWD() override;
    // TdataWD.Init: reads the settings and deciphers the passwords.
    void InitWD() override;

    // POST of ABody ("application/json") to the base address joined with
    // AResource by one "/".  Raises EQelError when no answer came (the
    // client's error text).  AWarn gets the plain-HTTP warning; its idle
    // step runs while the answer is awaited, and its "Abbrechen" ends it.
    TQelHttpAnswer Post(const QString &AResource, const QByteArray &ABody, TQelInterpreter &AWarn);
    // The base address and a resource joined with exactly one "/".
    static QString JoinUrl(const QString &ABase, const QString &AResource);

    const QString &DocumentRoot() const { return FDocumentRoot; }
    // The directory client for AHost ("host" or "host:port", used when
    // [qm_ldap] Uri is empty): the open one when it is connected to that
    // host and port as the settings' user, else a new one.  ARoot's idle
    // step runs while it waits for the server.
    TQelLdapClient &Directory(const QString &AHost, TQelInterpreter &ARoot);
    // The base of a directory query without one.
    const QString &DirectoryBase() const { return FLdapBase; }
    // The directory row "#qm_ldap_open" is at; nullptr outside its loop.
    const TQelLdapRow *CurrentRow() const { return FCurrentRow; }
    void SetCurrentRow(const TQelLdapRow *ARow) { FCurrentRow = ARow; }

private:
    QString FBaseUrl;
    QString FUser;
    QString FPassword;
    QString FDocumentRoot;
    bool FAllowPlainHttp = false;
    bool FPlainWarned = false;
    TQelLdapSettings FLdap;
    QString FLdapBase;
    std::unique_ptr<TQelHttpClient> FHttp;
    std::unique_ptr<TQelLdapClient> FDirectory;
    const TQelLdapRow *FCurrentRow = nullptr; // not owned
};

// The one data module while it is registered; raises
// "qm: customer data module not linked" without one.
TdataWD &QelRequireDataWD();
