// This file contains the SFTP client over libssh (see uQelSftpClient.h).
#include "uQelSftpClient.h"

#include "uOsStuff.h"
#include "uQelAtomicFile.h"
#include "uQelError.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps one SSH session with an SFTP channel on it and runs transfers and folder operations over
// it. Connect sets the options, connects, checks the host key, logs in and starts SFTP, in that
// order; the file operations use the SFTP handle directly and need a successful Connect first.
// TImpl holds both handles and the warnings, which wait there until TakeWarnings fetches them.
// Failures are thrown as EQelError with the caller's word in front.
const char *const KStandard[] = {"curve25519-sha256",
                                 "curve25519-sha256@libssh.org",
                                 "curve25519-sha256",
                                 "curve25519-sha256@libssh.org",
                                 "ecdh-sha2-nistp521",
                                 "ecdh-sha2-nistp384",
                                 "ecdh-sha2-nistp256",
                                 "diffie-hellman-group-exchange-sha256",
                                 "diffie-hellman-group16-sha512",
                                 "diffie-hellman-group18-sha512",
                                 "diffie-hellman-group14-sha256"};
// Added for "all" only, and behind the standard names: SSH takes the client's first method that
// the server also knows, so these come last.
const char *const KSha1[] = {"diffie-hellman-group14-sha1", "diffie-hellman-group1-sha1",
                             "diffie-hellman-group-exchange-sha1"};

// Reads an SSH "string" (length and bytes) at APos.
bool ReadString(const QByteArray &ABlob, qsizetype &APos, QByteArray &AValue)
{
    // The length is four bytes, highest first: 00 00 00 07 followed by "ssh-rsa" gives those seven
    // characters and moves APos by 11. If the bytes are too few, APos may already stand behind the
    // length, so callers stop at the first false.
    if (APos + 4 > ABlob.size())
        return false;
    // Read as unsigned, because a signed char of 0x80 or more would spoil the shifted sum.
    const auto *p = reinterpret_cast<const unsigned char *>(ABlob.constData() + APos);
    const quint32 length =
        (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    APos += 4;
    if (APos + qsizetype(length) > ABlob.size())
        return false;
    AValue = ABlob.mid(APos, length);
    APos += length;
    return true;
}

// An SSH number has a zero byte in front when its top bit is set, so leading zeros are removed
// before counting. 00 80 01 becomes 80 01: 8 bits for the last byte and 8 for 0x80 make 16.
int MpintBits(QByteArray AValue)
{
    while (!AValue.isEmpty() && AValue.at(0) == 0)
        AValue.remove(0, 1);
    if (AValue.isEmpty())
        return 0;
    int bits = int(AValue.size() - 1) * 8;
    for (auto first = static_cast<unsigned char>(AValue.at(0)); first; first >>= 1)
        ++bits;
    return bits;
}

// Frees libssh's text at the end of the scope, also when a Require in between throws. A null
// pointer is fine.
struct TSshString {
    ~TSshString() { ssh_string_free_char(Text); }
    char *Text = nullptr;
};

struct TKey {
    ~TKey() { ssh_key_free(Key); }
    ssh_key Key = nullptr;
};

} // namespace

// Turns the setting into a comma list for libssh. Anything but the two keywords is taken as a list
// of names; " a,b,,a" gives "a,b", as blanks and empty names go and the first of equal names keeps
// its place.
QString QelKeyExchangeList(const QString &AKea)
{
    QStringList names;
    if (AKea == QLatin1String("standard") || AKea == QLatin1String("all")) {
        for (const char *name : KStandard)
            names << QLatin1String(name);
        if (AKea == QLatin1String("all"))
            for (const char *name : KSha1)
                names << QLatin1String(name);
    } else {
        for (const QString &name : AKea.split(u','))
            names << name.trimmed();
    }
    names.removeAll(QString());
    names.removeDuplicates();
    return names.join(u',');
}

// Types whose size is fixed are recognised by name. For the others the size is counted from the
// key itself; a blob that ends too early gives 0.
int QelPublicKeyBits(const QByteArray &ABlob, const QString &AType)
{
    if (AType.contains(QLatin1String("25519")))
        return 256;
    if (AType.contains(QLatin1String("448")))
        return 448;
    for (int curve : {256, 384, 521})
        if (AType.contains(QStringLiteral("nistp%1").arg(curve)))
            return curve;
    qsizetype pos = 0;
    QByteArray type, first, second;
    if (!ReadString(ABlob, pos, type) || !ReadString(ABlob, pos, first))
        return 0;
    // The fields differ by type: a DSS key has p right behind the type, an RSA key has the
    // exponent first and the modulus second.
    if (type == "ssh-dss")
        return MpintBits(first); // p
    if (!ReadString(ABlob, pos, second))
        return 0;
    return MpintBits(second); // ssh-rsa: e, then the modulus n
}

// Null handles mean not connected. Disconnect relies on this and sets them back to null.
struct TQelSftpClient::TImpl {
    ssh_session Session = nullptr;
    sftp_session Sftp = nullptr;
    QStringList Warnings;

    [[noreturn]] void Fail(const QString &AWord) const
    {
        // The text belongs to the session, so it has to be copied before the session is freed.
        const QString reason = Session ? QString::fromUtf8(ssh_get_error(Session)) : QString();
        throw EQelError(AWord + QStringLiteral(", ") + reason);
    }
    void Require(const QString &AWord, bool AOk) const
    {
        if (!AOk)
            Fail(AWord);
    }
    void SetKeyExchange(const QString &AWord, const QString &AList);
    void CheckHostKey(const QString &AWord, const TQelSftpSettings &ASettings,
                      const TAskTrust &AAsk);
    bool StoreHostKey(const TQelSftpSettings &ASettings);
    void Authenticate(const QString &AWord, const TQelSftpSettings &ASettings);
};

// The names are first tried one by one, so that the error can list each refused one. Every call
// replaces the setting before it, so the whole list has to be set once more at the end.
void TQelSftpClient::TImpl::SetKeyExchange(const QString &AWord, const QString &AList)
{
    QStringList refused;
    for (const QString &name : AList.split(u',', Qt::SkipEmptyParts))
        if (ssh_options_set(Session, SSH_OPTIONS_KEY_EXCHANGE, name.toUtf8().constData()) != 0)
            refused << name;
    // An empty list fails as well, instead of leaving libssh its defaults.
    if (!refused.isEmpty() || AList.isEmpty())
        throw EQelError(AWord + QStringLiteral(", key exchange not supported: ") +
                        refused.join(u','));
    if (ssh_options_set(Session, SSH_OPTIONS_KEY_EXCHANGE, AList.toUtf8().constData()) != 0)
        Fail(AWord);
}

// Adds the session's host key to known_hosts; false when the folder or the
// file cannot be written.
bool TQelSftpClient::TImpl::StoreHostKey(const TQelSftpSettings &ASettings)
{
    TSshString entry;
    if (ssh_session_export_known_hosts_entry(Session, &entry.Text) != SSH_OK || !entry.Text)
        return false;
    const QString folder = ASettings.KeyFolder;
    const QByteArray folderName = QFile::encodeName(folder);
    // Creates only the last level of the path, open to the owner alone. A folder that already
    // exists is fine.
    if (::mkdir(folderName.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // The name is appended directly, so KeyFolder has to end with a slash.
    const QString file = folder + QStringLiteral("known_hosts");
    QByteArray text;
    QFile old(file);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return false;
        text = old.readAll();
        // Without this line end the new entry would be joined to the last one and both would be
        // lost.
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
    }
    text += QByteArray(entry.Text).trimmed() + '\n';
    try {
        // The whole file is written anew, old entries included, and takes its place with Commit.
        // The access mode is set on the handle before any data is written.
        TQelAtomicFile atomic(file);
        ::fchmod(atomic.Handle(), 0600);
        int error = 0;
        // A short write may leave errno at 0; EIO then makes sure that Commit still gets an error.
        if (::write(atomic.Handle(), text.constData(), size_t(text.size())) != text.size())
            error = errno ? errno : EIO;
        atomic.Commit(error);
    } catch (const EQelError &) {
        return false;
    }
    return true;
}

// Decides whether the connection may go on to the login. A known key passes, a changed one is
// refused without asking, and an unknown host is put to AAsk. With AcceptAnyKey nothing is looked
// up or stored.
void TQelSftpClient::TImpl::CheckHostKey(const QString &AWord, const TQelSftpSettings &ASettings,
                                         const TAskTrust &AAsk)
{
    if (ASettings.AcceptAnyKey)
        return;
    const ssh_known_hosts_e state = ssh_session_is_known_server(Session);
    if (state == SSH_KNOWN_HOSTS_OK)
        return;
    // SSH_KNOWN_HOSTS_OTHER means that the host is known with a key of another type; it is treated
    // like a changed key.
    if (state == SSH_KNOWN_HOSTS_CHANGED || state == SSH_KNOWN_HOSTS_OTHER)
        throw EQelError(AWord + QStringLiteral(", host key of ") + ASettings.Host +
                        QStringLiteral(" has changed"));
    if (state == SSH_KNOWN_HOSTS_ERROR)
        Fail(AWord);
    // Left over are an unknown host and a missing known_hosts file; both lead to the question.
    TKey key;
    Require(AWord, ssh_get_server_publickey(Session, &key.Key) == SSH_OK);
    unsigned char *hash = nullptr;
    size_t length = 0;
    Require(AWord, ssh_get_publickey_hash(key.Key, SSH_PUBLICKEY_HASH_MD5, &hash, &length) == 0);
    TQelHostKeyInfo info;
    info.Host = ASettings.Host;
    {
        // The inner block frees the hex text as soon as it is copied. The hash is libssh's memory
        // too and is released right after.
        TSshString hex;
        hex.Text = ssh_get_hexa(hash, length);
        info.Md5Fingerprint = QString::fromLatin1(hex.Text).toLower();
    }
    ssh_clean_pubkey_hash(&hash);
    TSshString base64;
    // The key size only informs the user, so a failed export leaves Bits at its default and does
    // not stop the connection.
    if (ssh_pki_export_pubkey_base64(key.Key, &base64.Text) == SSH_OK && base64.Text)
        info.Bits =
            QelPublicKeyBits(QByteArray::fromBase64(QByteArray(base64.Text)),
                             QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key.Key))));
    // Without a callback nobody can agree, which counts as a no.
    if (!AAsk || !AAsk(info))
        throw EQelError(AWord + QStringLiteral(", host key of ") + ASettings.Host +
                        QStringLiteral(" not accepted"));
    // The key was accepted, so a failed write only adds a warning; the question will come up again
    // at the next connection.
    if (!StoreHostKey(ASettings))
        Warnings << AWord + QStringLiteral(", the key folder ") + ASettings.KeyFolder +
                        QStringLiteral(" cannot be written: the host key serves this "
                                       "connection only");
}

void TQelSftpClient::TImpl::Authenticate(const QString &AWord, const TQelSftpSettings &ASettings)
{
    int result = SSH_AUTH_ERROR;
    if (ASettings.Auth == TQelSshAuth::saPublicKey) {
        TKey key;
        // No passphrase and no callback are given, so a key file protected by a passphrase cannot
        // be read.
        if (ssh_pki_import_privkey_file(QFile::encodeName(ASettings.PrivateKeyFile).constData(),
                                        nullptr, nullptr, nullptr, &key.Key) != SSH_OK)
            throw EQelError(AWord + QStringLiteral(", the private key cannot be read"));
        // The null user name makes libssh use the one Connect set as an option.
        result = ssh_userauth_publickey(Session, nullptr, key.Key);
    } else {
        result = ssh_userauth_password(Session, nullptr, ASettings.Password.toUtf8().constData());
    }
    // Partial success, where the server wants a further method, counts as failure too.
    if (result != SSH_AUTH_SUCCESS)
        throw EQelError(AWord + QStringLiteral(", authentication failed: ") +
                        QString::fromUtf8(ssh_get_error(Session)));
}

TQelSftpClient::TQelSftpClient() : FImpl(std::make_unique<TImpl>()) {}

TQelSftpClient::~TQelSftpClient()
{
    Disconnect();
}

// Tells whether Connect succeeded and Disconnect has not run since. It does not notice that the
// server dropped the connection.
bool TQelSftpClient::Connected() const
{
    return FImpl->Sftp != nullptr;
}

QStringList TQelSftpClient::TakeWarnings()
{
    QStringList warnings;
    // The swap empties the stored list, so each warning is handed out once.
    warnings.swap(FImpl->Warnings);
    return warnings;
}

// The SFTP handle lives on the session and has to be freed before it. With both set to null, a
// second call does nothing, so Connect and the destructor can call it in any state.
void TQelSftpClient::Disconnect()
{
    if (FImpl->Sftp)
        sftp_free(FImpl->Sftp);
    FImpl->Sftp = nullptr;
    if (FImpl->Session) {
        if (ssh_is_connected(FImpl->Session))
            ssh_disconnect(FImpl->Session);
        ssh_free(FImpl->Session);
    }
    FImpl->Session = nullptr;
}

// Ends an existing connection first, so one object can be connected again and again. If an option
// is refused, the new session stays allocated but Connected stays false; the next Connect or the
// destructor frees it.
void TQelSftpClient::Connect(const QString &AWord, const TQelSftpSettings &ASettings,
                             const TAskTrust &AAsk)
{
    Disconnect();
    TImpl &d = *FImpl;
    d.Session = ssh_new();
    if (!d.Session)
        throw EQelError(AWord + QStringLiteral(", the SSH library could not be initialised"));
    const bool no = false;
    const int port = ASettings.Port;
    // A value of 0 or less means 15 seconds.
    const long timeOut = ASettings.TimeOutSeconds > 0 ? ASettings.TimeOutSeconds : 15;
    const QByteArray knownHosts = QFile::encodeName(ASettings.KeyFolder + "known_hosts");
    // Keeps libssh from reading the user's and the system's SSH configuration files, which could
    // change the options set here.
    d.Require(AWord, ssh_options_set(d.Session, SSH_OPTIONS_PROCESS_CONFIG, &no) == 0);
    d.Require(AWord, ssh_options_set(d.Session, SSH_OPTIONS_HOST,
                                     ASettings.Host.toUtf8().constData()) == 0);
    d.Require(AWord, ssh_options_set(d.Session, SSH_OPTIONS_PORT, &port) == 0);
    d.Require(AWord, ssh_options_set(d.Session, SSH_OPTIONS_USER,
                                     ASettings.User.toUtf8().constData()) == 0);
    d.Require(AWord, ssh_options_set(d.Session, SSH_OPTIONS_TIMEOUT, &timeOut) == 0);
    d.Require(AWord,
              ssh_options_set(d.Session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData()) == 0);
    // The global list points to the same file, so the system's own known_hosts has no say in the
    // host key check.
    d.Require(AWord, ssh_options_set(d.Session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS,
                                     knownHosts.constData()) == 0);
    // The methods are negotiated during ssh_connect, so they have to be set before it.
    d.SetKeyExchange(AWord, ASettings.KeyExchange);
    try {
        d.Require(AWord, ssh_connect(d.Session) == SSH_OK);
        // Has to stand before the login: otherwise the password would go to a server whose key
        // nobody has accepted.
        d.CheckHostKey(AWord, ASettings, AAsk);
        d.Authenticate(AWord, ASettings);
        d.Sftp = sftp_new(d.Session);
        d.Require(AWord, d.Sftp != nullptr);
        d.Require(AWord, sftp_init(d.Sftp) == SSH_OK);
    } catch (...) {
        // The message was built when the error was thrown, so the session it came from can be
        // freed here.
        Disconnect();
        throw;
    }
}

namespace {

// Closes the remote file when an error leaves the transfer. Code that closes it itself has to set
// File to null first.
struct TRemoteFile {
    ~TRemoteFile()
    {
        if (File)
            sftp_close(File);
    }
    sftp_file File = nullptr;
};

struct TAttributes {
    ~TAttributes() { sftp_attributes_free(Attributes); }
    sftp_attributes Attributes = nullptr;
};

} // namespace

void TQelSftpClient::Upload(const QString &AWord, const QString &ALocal, const QString &ARemote,
                            bool ANoReplace, const TQelTransferStep &AStep)
{
    TImpl &d = *FImpl;
    // Opened before the remote file, so a missing local file does not create or empty anything on
    // the server.
    QFile source(QelLocalPath(ALocal));
    if (!source.open(QIODevice::ReadOnly))
        throw EQelError(AWord + QStringLiteral(", ") + ALocal + QStringLiteral(": ") +
                        source.errorString());
    // O_EXCL makes the server refuse a name that exists; O_TRUNC empties the old file instead.
    const int flags = O_WRONLY | O_CREAT | (ANoReplace ? O_EXCL : O_TRUNC);
    TRemoteFile remote;
    remote.File = sftp_open(d.Sftp, ARemote.toUtf8().constData(), flags, 0644);
    d.Require(AWord, remote.File != nullptr);
    const qint64 total = source.size();
    QByteArray block(KQelSftpBlockSize, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            throw EQelError(AWord + QStringLiteral(", ") + ALocal + QStringLiteral(": ") +
                            source.errorString());
        if (read == 0)
            break;
        // sftp_write may take fewer bytes than offered: if 60 of 100 are taken, the next call
        // sends the other 40. A result of 0 fails too, as the loop would not move on.
        for (qint64 offset = 0; offset < read;) {
            const ssize_t written =
                sftp_write(remote.File, block.constData() + offset, size_t(read - offset));
            d.Require(AWord, written > 0);
            offset += written;
        }
        done += read;
        // AStep is optional. It is told the bytes done and the total after each block and stops
        // the transfer by returning false.
        if (AStep && !AStep(done, total))
            throw EQelError(AWord + QStringLiteral(", transfer aborted"));
    }
    // Taken out of the guard so that it is not closed twice. Closing by hand is needed because a
    // server may report a failed write only now, and the destructor would ignore that.
    const sftp_file file = remote.File;
    remote.File = nullptr;
    d.Require(AWord, sftp_close(file) == SSH_NO_ERROR);
}

// Reads the remote file block by block into a TQelDownloadFile, which is committed only after the
// end was reached. Each error and each abort leaves by an exception before that.
void TQelSftpClient::Download(const QString &AWord, const QString &ARemote, const QString &ALocal,
                              bool ANoReplace, const TQelTransferStep &AStep)
{
    TImpl &d = *FImpl;
    TQelDownloadFile target(QelLocalPath(ALocal), ANoReplace);
    TRemoteFile remote;
    remote.File = sftp_open(d.Sftp, ARemote.toUtf8().constData(), O_RDONLY, 0);
    d.Require(AWord, remote.File != nullptr);
    qint64 total = 0;
    {
        TAttributes attributes;
        attributes.Attributes = sftp_fstat(remote.File);
        // Without attributes the total stays 0, so AStep has to cope with a total smaller than the
        // bytes done.
        if (attributes.Attributes)
            total = qint64(attributes.Attributes->size);
    }
    QByteArray block(KQelSftpBlockSize, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const ssize_t read = sftp_read(remote.File, block.data(), size_t(block.size()));
        d.Require(AWord, read >= 0);
        if (read == 0)
            break;
        if (!target.Write(block.constData(), read))
            throw EQelError(AWord + QStringLiteral(", ") + ALocal + QStringLiteral(": ") +
                            target.Error());
        done += read;
        if (AStep && !AStep(done, total))
            throw EQelError(AWord + QStringLiteral(", transfer aborted"));
    }
    target.Commit();
}

void TQelSftpClient::Rename(const QString &AWord, const QString &AFrom, const QString &ATo)
{
    FImpl->Require(
        AWord, sftp_rename(FImpl->Sftp, AFrom.toUtf8().constData(), ATo.toUtf8().constData()) == 0);
}

void TQelSftpClient::Delete(const QString &AWord, const QString &AName)
{
    FImpl->Require(AWord, sftp_unlink(FImpl->Sftp, AName.toUtf8().constData()) == 0);
}

// The mode is only a request; the server usually narrows it by its own mask.
void TQelSftpClient::MakeDir(const QString &AWord, const QString &AName)
{
    FImpl->Require(AWord, sftp_mkdir(FImpl->Sftp, AName.toUtf8().constData(), 0777) == 0);
}

void TQelSftpClient::RemoveDir(const QString &AWord, const QString &AName)
{
    FImpl->Require(AWord, sftp_rmdir(FImpl->Sftp, AName.toUtf8().constData()) == 0);
}

// Follows symbolic links, so a link gives the size of the file it points to.
qint64 TQelSftpClient::Size(const QString &AWord, const QString &AName)
{
    TAttributes attributes;
    attributes.Attributes = sftp_stat(FImpl->Sftp, AName.toUtf8().constData());
    FImpl->Require(AWord, attributes.Attributes != nullptr);
    return qint64(attributes.Attributes->size);
}

// Gives the entries in the server's order and without filtering, so "." and ".." appear when the
// server sends them. With ADetails it takes the server's long line, if there is one, in place of
// the name.
QStringList TQelSftpClient::List(const QString &AWord, const QString &APath, bool ADetails)
{
    sftp_dir dir = sftp_opendir(FImpl->Sftp, APath.toUtf8().constData());
    FImpl->Require(AWord, dir != nullptr);
    QStringList lines;
    for (;;) {
        TAttributes entry;
        entry.Attributes = sftp_readdir(FImpl->Sftp, dir);
        if (!entry.Attributes)
            break;
        const char *text = ADetails && entry.Attributes->longname ? entry.Attributes->longname
                                                                  : entry.Attributes->name;
        lines << QString::fromUtf8(text ? text : "");
    }
    // sftp_readdir returns null at the end and on an error alike, and only this tells them apart.
    // It has to be asked before closing frees the handle, and the result is checked after closing
    // so that a throw does not leak the handle.
    const bool complete = sftp_dir_eof(dir);
    sftp_closedir(dir);
    FImpl->Require(AWord, complete);
    return lines;
}
