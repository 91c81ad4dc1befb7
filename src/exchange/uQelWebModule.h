// This file contains TQelWebModule, the "web" interpreter module: HTTP(S)
// requests ("#http_request", "#http_loop_json"), mail and file transfers,
// and the class operations other layers call without a module instance
// (QelField2Header, ExecHttp, GetBitmapFromUrl, the debug hooks).
#pragma once

#include "uQelHttpClient.h"
#include "uQelInterpreterCustomModule.h"
#include "uQelPictureUrlSource.h"
#include "uQelRestRequestSource.h"

#include <QList>
#include <QString>
#include <memory>

class QImage;
class TQelCustomInterpreter;
class TQelFtpClient;
class TQelInterpreter;
class TQelMailClient;
class TQelSftpClient;
enum class TQelSshAuth;

// QelField2Header and GetRequestMethode: uQelHttpClient.h.

// The decimal code for the statuses the program names, "" for the other
// registered statuses, "0" for a code outside the registry.
QString HttpStatusCodeText(int ACode);

// The confirmation texts of a request and the hooks that show them while
// the main window's "Request" or "Response" box is ticked; false means the
// exchange is skipped.  Authorization values and a password in the address
// show as "****".
QString QelDebugRequestText(const TQelHttpRequest &ARequest, const QString &ARequestText);
bool CheckDebugRequest(const TQelHttpRequest &ARequest, const QString &ARequestText);
bool CheckDebugResponse(const QString &AResponseText);

// One exchange with a text body (POST, PUT and PATCH send it): true when
// the answer arrived with a status below 400 and was confirmed; AResponse
// holds the answer text.  Failures are logged with "W" on AInter.
bool ExecHttp(const QString &AUrl, const QString &AMethod, const QString &ARequest,
              const QString &AEncoding, bool AIgnoreServerCertificate, TQelInterpreter *AInter,
              QString &AResponse);
// Downloads a picture into ABitmap through the picture loader; true when a
// 2xx answer arrived whose bytes gave a picture (ABitmap stays as it was
// otherwise, and a "W" is logged). A body beyond the loader's limit ends
// the download.
bool GetBitmapFromUrl(const QString &AUrl, bool AIgnoreServerCertificate, QImage &ABitmap,
                      TQelInterpreter *AInter);

class TQelWebModule : public TQelInterpreterCustomModule,
                      public IQelPictureUrlSource,
                      public IQelRestRequestSource {
public:
    TQelWebModule();
    ~TQelWebModule() override;

    // IQelPictureUrlSource, on the module's connection.
    bool PictureBytesFromUrl(const QString &AUrl, bool AIgnoreServerCertificate,
                             TQelInterpreter *AInter, QByteArray &ABytes) override;

    // IQelRestRequestSource: ExecHttp, the answer dropped.
    bool SendRequest(const QString &AUrl, const QString &AMethod, const QString &ABody,
                     const QString &AEncoding, bool AIgnoreServerCertificate,
                     TQelInterpreter *AInter) override;

    // The module's request core: one connection kept between requests.
    TQelHttpClient &HttpClient() { return FHttp; }

private:
    struct TLineRequest;
    enum TCaller { hcRequest, hcLoopJson };

    static void CmdHttpRequest(TQelWebModule &AModule, int);
    static void CmdHttpLoopJson(TQelWebModule &AModule, int);

    // Mail, FTP and SFTP (uQelWebTransferWords.cpp).  A word that does the
    // same on an FTP and an SFTP connection is one handler over the family
    // (TFtpFamily, TSftpFamily) that its row names; the connect words and
    // "#ftp_chgdir"/"#sftp_chgdir" are the family's own.
    struct TFtpFamily;
    struct TSftpFamily;
    // Registers the mail, FTP and SFTP rows.
    void RegisterTransferWords();
    static void CmdEmailInit(TQelWebModule &AModule, int);
    static void CmdEmailSend(TQelWebModule &AModule, int);
    static void CmdEmailDisconnect(TQelWebModule &AModule, int);
    static void CmdFtpConnect(TQelWebModule &AModule, int);
    static void CmdFtpChgdir(TQelWebModule &AModule, int);
    static void CmdSftpConnect(TQelWebModule &AModule, int);
    static void CmdSftpChgdir(TQelWebModule &AModule, int);
    template <class TFamily>
    static void CmdTransferDisconnect(TQelWebModule &AModule, int);
    template <class TFamily>
    static void CmdTransferUpload(TQelWebModule &AModule, int);
    template <class TFamily>
    static void CmdTransferDownload(TQelWebModule &AModule, int);
    template <class TFamily>
    static void CmdTransferRename(TQelWebModule &AModule, int);
    template <class TFamily>
    static void CmdTransferDelete(TQelWebModule &AModule, int);
    template <class TFamily>
    static void CmdTransferMkdir(TQelWebModule &AModule, int);
    template <class TFamily>
    static void CmdTransferRemdir(TQelWebModule &AModule, int);
    template <class TFamily>
    static QString FnTransferSize(TQelWebModule &AModule, const QString &,
                                  const QStringList &AParams);
    template <class TFamily>
    static QString FnTransferList(TQelWebModule &AModule, const QString &,
                                  const QStringList &AParams);

    // The word's parameter AName (replaced), refused with CR, LF or NUL.
    QString SingleLineParam(const QString &AWord, const QString &AName);
    // The password of the line: pw, deciphered when pwc is "Y".
    QString LinePassword();
    void LogMailEvents();
    // The family's client; "AWord, not connected" ends the line when it is
    // not connected.
    template <class TFamily>
    typename TFamily::TClient &Connection(const QString &AWord);
    QString PrivateKeyFile(const QString &AKeyFolder);

    TLineRequest SetUpRequest(const QString &ALine, TCaller ACaller);
    QByteArray ReadBody(const QString &ALine, TCaller ACaller, QString &ADebugText);
    // The answer text as the line's e_res and cu8 say.
    QString AnswerText(const QString &ALine, const TQelHttpAnswer &AAnswer);
    void LoopJson(const QString &ALine);

    TQelHttpClient FHttp;
    std::unique_ptr<TQelMailClient> FMailClient; // created by "#email_init"
    bool FEmailLog = false;                      // mail events are logged
    std::unique_ptr<TQelFtpClient> FFtpClient;   // created by "#ftp_connect"
    std::unique_ptr<TQelSftpClient> FSFtpClient; // created by "#sftp_connect"
    bool FSFtpConnectAlwaysValidate = false;     // accept every SSH host key
    bool FSFtpPublicKey = false;                 // y "pk" was the last kind named
};
