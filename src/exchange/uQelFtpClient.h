// This file contains the FTP and FTPS client of the "web" module over
// libcurl.  One easy handle keeps the control connection between requests.
//
// libcurl keeps no current folder between requests, so the client keeps
// one: an absolute server path, at first the login folder the server names.
// Every path a script passes is resolved against it and sent percent-
// encoded in the address ("ftp://host/%2Fhome/u/a%20b.txt"); the commands
// without a transfer (RNFR/RNTO, DELE, MKD, RMD) go as quote commands with
// the absolute path.  Transfers are binary; an upload is STOR, never APPE.
#pragma once

#include "uQelTransferFiles.h"

#include <QString>
#include <memory>

enum class TQelFtpTls {
    ftNone,     // "disable": plain FTP
    ftImplicit, // "implicit": TLS from the first byte (ftps)
    ftRequired, // "require": AUTH TLS that must succeed
    ftOptional, // anything else: AUTH TLS when the server offers it
};

struct TQelFtpSettings {
    QString Host;
    int Port = 21;
    TQelFtpTls Tls = TQelFtpTls::ftOptional;
    bool ProtectData = true; // the data channel is encrypted too
    QString User;
    QString Password;
    bool Passive = false; // else active (PORT/EPRT)
    bool IgnoreServerCertificate = false;
    int TimeOutSeconds = 15; // connect, each server answer, each stall
};

class TQelFtpClient {
public:
    TQelFtpClient();
    ~TQelFtpClient();
    TQelFtpClient(const TQelFtpClient &) = delete;
    TQelFtpClient &operator=(const TQelFtpClient &) = delete;

    // Closes an open connection, connects with ASettings and logs in.
    // Errors below raise EQelError with AWord, ", " and libcurl's text.
    void Connect(const QString &AWord, const TQelFtpSettings &ASettings);
    void Disconnect();
    bool Connected() const;
    // True when the login went out without TLS in the mode that allows it.
    bool LoginWithoutTls() const { return FLoginWithoutTls; }

    void Upload(const QString &AWord, const QString &ALocal, const QString &ARemote,
                const TQelTransferStep &AStep);
    void Download(const QString &AWord, const QString &ARemote, const QString &ALocal,
                  bool ANoReplace, const TQelTransferStep &AStep);
    void Rename(const QString &AWord, const QString &AFrom, const QString &ATo);
    void Delete(const QString &AWord, const QString &AName);
    void MakeDir(const QString &AWord, const QString &AName);
    void RemoveDir(const QString &AWord, const QString &AName);
    // Goes to the parent folder (AUp) or to AName, which must exist.
    void ChangeDir(const QString &AWord, bool AUp, const QString &AName);
    // SIZE of the file.
    qint64 Size(const QString &AWord, const QString &AName);
    // NLST (names) or LIST (ADetails) of the folder, one line per entry.
    QStringList List(const QString &AWord, const QString &APath, bool ADetails);

    // The current folder, an absolute server path ending without "/".
    const QString &CurrentDir() const { return FCurrentDir; }
    // The absolute path of APath below the current folder, "." and ".."
    // resolved.
    QString Resolve(const QString &APath) const;

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
    QString FCurrentDir;
    bool FLoginWithoutTls = false;
};
