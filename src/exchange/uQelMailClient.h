// This file contains the SMTP client of the "web" module over libcurl.  One
// easy handle keeps the connection between sends; Disconnect closes it.
//
// The client's events (connection opened and closed, replies, commands,
// refused recipients, errors) are collected as the log texts of the mail
// commands ("email_send reply: 250 OK") and taken by the caller after each
// call.  Nothing of the authentication exchange is collected: from the
// "AUTH" command up to the server's final reply to it every line is left
// out, continuations included.
#pragma once

#include "uQelTransferFiles.h"

#include <QString>
#include <QStringList>
#include <memory>

struct TQelMimeMessage;

enum class TQelMailTls {
    mtNone,     // "dtls": plain SMTP
    mtImplicit, // "itls": TLS from the first byte (smtps)
    mtRequired, // "retls": STARTTLS that must succeed
    mtOptional, // "aetls": STARTTLS when the server offers it
};

struct TQelMailSettings {
    QString Host;
    int Port = 25;
    TQelMailTls Tls = TQelMailTls::mtImplicit;
    QString User;
    QString Password;
    bool Sasl = false; // the best mechanism both sides know; else PLAIN or LOGIN
    bool IgnoreServerCertificate = false;
    int TimeOutSeconds = 15; // connect, each server answer, each stall
};

// The host and port of a server address "smtp:host:port" (the scheme and
// the port are optional; APort keeps its value without a port).
void QelSplitMailHost(const QString &AAddress, QString &AHost, int &APort);

class TQelMailClient {
public:
    TQelMailClient();
    ~TQelMailClient();
    TQelMailClient(const TQelMailClient &) = delete;
    TQelMailClient &operator=(const TQelMailClient &) = delete;

    TQelMailSettings Settings;

    // Sends the message, connecting and logging in when needed.  Raises
    // EQelError: "#email_send, authenification failed" when the server
    // refuses the login, else "#email_send, " and libcurl's error text.
    void Send(const TQelMimeMessage &AMessage);
    // Closes the connection (QUIT); nothing without one.
    void Disconnect();

    // The event texts collected since the last call; the list is emptied.
    QStringList TakeEvents();
    // True when the last send gave a password to a server without TLS in
    // the mode that allows it (mtOptional).
    bool LoginWithoutTls() const { return FLoginWithoutTls; }

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
    bool FLoginWithoutTls = false;
};
