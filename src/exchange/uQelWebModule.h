// This file contains TQelWebModule, the "web" interpreter module: HTTP(S)
// requests ("#http_request", "#http_loop_json"), mail and file transfers,
// and the class operations other layers call without a module instance
// (QelField2Header, ExecHttp, GetBitmapFromUrl, the debug hooks).
#pragma once

#include "uQelHttpClient.h"
#include "uQelInterpreterCustomModule.h"

#include <QList>
#include <QString>
#include <memory>

class QImage;
class TQelCustomInterpreter;
class TQelInterpreter;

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
// Downloads a picture into ABitmap; true when at least one byte arrived.
bool GetBitmapFromUrl(const QString &AUrl, bool AIgnoreServerCertificate, QImage &ABitmap,
                      TQelInterpreter *AInter);

class TQelWebModule : public TQelInterpreterCustomModule {
public:
    TQelWebModule();
    ~TQelWebModule() override;

    // The module's request core: one connection kept between requests.
    TQelHttpClient &HttpClient() { return FHttp; }

private:
    struct TLineRequest;
    enum TCaller { hcRequest, hcLoopJson };

    static void CmdHttpRequest(TQelWebModule &AModule, int);
    static void CmdHttpLoopJson(TQelWebModule &AModule, int);
    static void CmdNotAvailable(TQelWebModule &AModule, int);
    static QString FnNotAvailable(TQelWebModule &AModule, const QString &ACommand,
                                  const QStringList &);

    TLineRequest SetUpRequest(const QString &ALine, TCaller ACaller);
    QByteArray ReadBody(const QString &ALine, TCaller ACaller, QString &ADebugText);
    // The answer text as the line's e_res and cu8 say.
    QString AnswerText(const QString &ALine, const TQelHttpAnswer &AAnswer);
    void LoopJson(const QString &ALine);

    TQelHttpClient FHttp;
};
