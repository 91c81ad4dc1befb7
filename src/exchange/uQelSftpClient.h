// This file contains the SFTP client of the "web" module over libssh: one
// SSH session with one SFTP channel, and the folder of accepted host keys.
//
// The session reads nothing of the user's own SSH set-up: no ~/.ssh/config,
// no agent, no default identities.  Host keys are known only from the
// "known_hosts" file of the key folder (below the program's data root):
//
//     key/                 made 0700
//       known_hosts        OpenSSH format, written atomically at 0600
//       <private keys>     OpenSSH or PEM private keys, named by scripts
//
// A known key lets the connection go on; a changed key (or a key of another
// type for a known host) is refused without asking; an unknown key is put
// to the caller's question and stored when the answer is yes.
#pragma once

#include "uQelTransferFiles.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

enum class TQelSshAuth { saPassword, saPublicKey };

// The block size of the client's reads and writes.
constexpr int KQelSftpBlockSize = 64 * 1024;

struct TQelSftpSettings {
    QString Host;
    int Port = 22;
    QString User;
    TQelSshAuth Auth = TQelSshAuth::saPassword;
    QString Password;
    QString PrivateKeyFile;    // absolute path, for saPublicKey
    int TimeOutSeconds = 15;   // connect and each blocking step
    QString KeyExchange;       // comma-separated algorithm names
    bool AcceptAnyKey = false; // accept every host key, store none
    QString KeyFolder;         // ends with "/"
};

// What the question about an unknown host key shows.
struct TQelHostKeyInfo {
    QString Host;
    QString Md5Fingerprint; // colon hex, lower case
    int Bits = 0;
};

// The key-exchange list of a kea value: "standard" and "all" name the two
// lists, any other text is the list itself.  Duplicates are dropped, the
// first one kept.
QString QelKeyExchangeList(const QString &AKea);

// The bit count of an OpenSSH public key blob (RSA and DSA from their
// modulus, the other types from their curve).
int QelPublicKeyBits(const QByteArray &ABlob, const QString &AType);

class TQelSftpClient {
public:
    using TAskTrust = std::function<bool(const TQelHostKeyInfo &AInfo)>;

    TQelSftpClient();
    ~TQelSftpClient();
    TQelSftpClient(const TQelSftpClient &) = delete;
    TQelSftpClient &operator=(const TQelSftpClient &) = delete;

    // Closes an open channel and session, connects, checks the host key
    // (AAsk for an unknown one), authenticates and opens the SFTP channel.
    // Errors raise EQelError with AWord, ", " and the reason.
    void Connect(const QString &AWord, const TQelSftpSettings &ASettings, const TAskTrust &AAsk);
    void Disconnect();
    bool Connected() const;
    // Warnings of the last connect ("W" texts); the list is emptied.
    QStringList TakeWarnings();

    void Upload(const QString &AWord, const QString &ALocal, const QString &ARemote,
                bool ANoReplace, const TQelTransferStep &AStep);
    void Download(const QString &AWord, const QString &ARemote, const QString &ALocal,
                  bool ANoReplace, const TQelTransferStep &AStep);
    void Rename(const QString &AWord, const QString &AFrom, const QString &ATo);
    void Delete(const QString &AWord, const QString &AName);
    void MakeDir(const QString &AWord, const QString &AName);
    void RemoveDir(const QString &AWord, const QString &AName);
    qint64 Size(const QString &AWord, const QString &AName);
    // The folder's entries: names, or the server's long lines (ADetails).
    QStringList List(const QString &AWord, const QString &APath, bool ADetails);

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
};
