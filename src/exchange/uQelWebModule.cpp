// This file contains the "web" module's HTTP requests (see uQelWebModule.h).
#include "uQelWebModule.h"

#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelCustomInterpreter.h"
#include "uQelDataServices.h"
#include "uQelError.h"
#include "uQelFtpClient.h"
#include "uQelIdleStep.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterServices.h"
#include "uQelJsonModule.h"
#include "uQelJsonNode.h"
#include "uQelMailClient.h"
#include "uQelPictureLoader.h"
#include "uQelSftpClient.h"
#include "uQelTypes.h"
#include "uQelWebLoad.h"
#include "uQelXmlNode.h"

#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QUrl>
#include <climits>

namespace {

// Sends HTTP requests for command lines and for other callers, and hands the answers back as
// variables, JSON trees, texts or pictures. The two commands build their request from the line
// with SetUpRequest and send it on the module's FHttp. The functions that take a URL start from
// ClassRequest and send through PerformFor, which uses the interpreter's "web" module when there
// is one. ExecHttp and both commands ask CheckDebugRequest before sending and CheckDebugResponse
// afterwards, and either can refuse; the picture functions ask neither.
const QString KDashes = QString(51, u'-');
constexpr int KClassTimeOut = 15;

// The statuses whose code the program names.
bool IsNamedStatus(int ACode)
{
    return (ACode >= 100 && ACode <= 101) || (ACode >= 200 && ACode <= 206) ||
           (ACode >= 300 && ACode <= 307) || (ACode >= 400 && ACode <= 417) || ACode == 426 ||
           (ACode >= 500 && ACode <= 505);
}

// The other statuses of the IANA registry.
bool IsRegisteredStatus(int ACode)
{
    static const int KOthers[] = {102, 103, 207, 208, 226, 308, 418, 421, 422, 423, 424,
                                  425, 428, 429, 431, 451, 506, 507, 508, 510, 511};
    for (int code : KOthers)
        if (code == ACode)
            return true;
    return false;
}

// The same method can differ between the commands: a PATCH line sends its body from #http_request
// but none from #http_loop_json. Without a body ReadBody is not called and the debug text stays
// empty.
bool CarriesBody(TQelHttpMethod AMethod, bool ALoop)
{
    using M = TQelHttpMethod;
    if (ALoop)
        return AMethod == M::hmPost || AMethod == M::hmPut;
    return AMethod == M::hmOptions || AMethod == M::hmPost || AMethod == M::hmPut ||
           AMethod == M::hmTrace || AMethod == M::hmConnect || AMethod == M::hmPatch;
}

// "Bearer abc" -> "Bearer ****"; a value without a scheme word -> "****".
QString MaskedCredentials(const QString &AValue)
{
    const qsizetype blank = AValue.indexOf(u' ');
    return blank < 0 ? QStringLiteral("****") : AValue.left(blank) + QStringLiteral(" ****");
}

bool IsCredentialHeader(const QString &AName)
{
    // HTTP header names ignore case, so "authorization" has to be recognised as well.
    return AName.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0 ||
           AName.compare(QLatin1String("Proxy-Authorization"), Qt::CaseInsensitive) == 0;
}

// A header the line names that may not go out ends the line.
void CheckHeaders(TQelInterpreter &ARoot, const QString &ACommand,
                  const QList<TQelHttpHeader> &AHeaders)
{
    // The message carries the name of the header but not its value, which may hold credentials.
    for (const TQelHttpHeader &header : AHeaders)
        if (!QelHttpHeaderValid(header))
            ARoot.LogError(ACommand + QStringLiteral(", invalid header: ") + header.Name);
}

bool Confirm(TQelDebugKind AKind, const QString &ACheckText, const QString &AText,
             TQelDebugShow AShow)
{
    IQelShellServices &shell = QelShellServices();
    // Without a main window nobody can be asked, so the request or answer simply goes on.
    if (!shell.HasMainWindow() || !shell.DebugChecked(AKind))
        return true;
    bool checked = true;
    const bool go = shell.ConfirmWebText(ACheckText, AText, AShow, checked);
    // The state of the check mark is stored whatever the answer was, so a change made in the
    // dialog holds for a refusal too.
    shell.SetDebugChecked(AKind, checked);
    return go;
}

bool IsAdministrator()
{
    // The slot may be empty; then nobody counts as administrator.
    const IQelUserRights *user = QelUserRightsSlot.Get();
    return user && user->RightIsAdmin();
}

// The class operations' request: the commands' time-out, nothing else set.
TQelHttpRequest ClassRequest(const QString &AUrl, bool AIgnoreServerCertificate)
{
    TQelHttpRequest request;
    request.Url = AUrl;
    request.TimeOutSeconds = KClassTimeOut;
    request.IgnoreServerCertificate = AIgnoreServerCertificate;
    return request;
}

// Sent on the connection of AInter's "web" module, else on a client of its own.
TQelHttpAnswer PerformFor(TQelInterpreter *AInter, const TQelHttpRequest &ARequest)
{
    // A missing module or one of another type makes the cast give nullptr, and the request falls
    // through to the client below, which lives for this one call only.
    if (AInter)
        if (auto *web = dynamic_cast<TQelWebModule *>(AInter->GetModule(QStringLiteral("web"))))
            return web->HttpClient().Perform(ARequest);
    TQelHttpClient own;
    return own.Perform(ARequest);
}

void LogWarning(TQelInterpreter *AInter, const QString &AText)
{
    // Without an interpreter the warning is dropped, and the caller learns of the failure only
    // from the false result.
    if (AInter)
        AInter->DoLog(QStringLiteral("W"), AText);
}

} // namespace

// --- Class operations. ------------------------------------------------------

QString HttpStatusCodeText(int ACode)
{
    // There are three outcomes: 404 gives "404", 429 is registered but not named and gives an
    // empty text, and 599 is neither and gives "0".
    if (IsNamedStatus(ACode))
        return QString::number(ACode);
    return IsRegisteredStatus(ACode) ? QString() : QStringLiteral("0");
}

QString QelDebugRequestText(const TQelHttpRequest &ARequest, const QString &ARequestText)
{
    QStringList lines;
    lines << QStringLiteral("URL: ") + QelHttpMaskedUrl(ARequest.Url)
          << QStringLiteral("TimeOut: ") + QString::number(ARequest.TimeOutSeconds)
          << QStringLiteral("Method: ") + RequestMethode2Name(ARequest.Method)
          << QStringLiteral("ContentType: ") + ARequest.ContentType
          << QStringLiteral("Accept: ") + ARequest.Accept;
    for (const TQelHttpHeader &header : ARequest.Headers)
        lines << header.Name + u'=' +
                     (IsCredentialHeader(header.Name) ? MaskedCredentials(header.Value)
                                                      : header.Value);
    // ARequestText is the text before encoding, not the bytes of the body. For a body read from a
    // file it is the file parameter as given, so the contents do not show.
    lines << KDashes << ARequestText;
    return lines.join(u'\n');
}

bool CheckDebugRequest(const TQelHttpRequest &ARequest, const QString &ARequestText)
{
    IQelShellServices &shell = QelShellServices();
    // Confirm makes the same test again; making it here first avoids building the text when nobody
    // will see it.
    if (!shell.HasMainWindow() || !shell.DebugChecked(TQelDebugKind::dkRequest))
        return true;
    return Confirm(TQelDebugKind::dkRequest, QStringLiteral("Debug Request"),
                   QelDebugRequestText(ARequest, ARequestText), TQelDebugShow::dsReplace);
}

// A JSON or XML answer shows formatted in place of the memo; any other is
// added below it.  An answer that does not parse shows as it came.
bool CheckDebugResponse(const QString &AResponseText)
{
    IQelShellServices &shell = QelShellServices();
    // Tested before the parsing below, so an answer is not parsed and formatted just to be thrown
    // away.
    if (!shell.HasMainWindow() || !shell.DebugChecked(TQelDebugKind::dkResponse))
        return true;
    QString text = AResponseText;
    TQelDebugShow show = TQelDebugShow::dsAppend;
    try {
        // Only the very first character decides. An answer that starts with "[" or with a blank is
        // not parsed and is added below the memo as it came.
        if (AResponseText.startsWith(u'{')) {
            TQelJsonNode root;
            TQelJsonNode::Parse(root, AResponseText);
            text = root.GetText(jmFormatted, 0);
            show = TQelDebugShow::dsReplace;
        } else if (AResponseText.startsWith(u'<')) {
            TQelXmlNode root;
            TQelXmlNode::Parse(root, AResponseText);
            text = root.GetText(xmFormatted, 0);
            show = TQelDebugShow::dsReplace;
        }
    } catch (const std::exception &) {
        text = AResponseText;
        // When Parse throws, show still says append; it is set here so that a broken JSON or XML
        // answer also replaces the memo.
        show = TQelDebugShow::dsReplace;
    }
    return Confirm(TQelDebugKind::dkResponse, QStringLiteral("Debug Response"), text, show);
}

// Gives true only when the transfer worked, the status is below 400 and no debug dialog refused.
// AResponse stays untouched when the request is refused or the transfer fails.
bool ExecHttp(const QString &AUrl, const QString &AMethod, const QString &ARequest,
              const QString &AEncoding, bool AIgnoreServerCertificate, TQelInterpreter *AInter,
              QString &AResponse)
{
    TQelHttpRequest request = ClassRequest(AUrl, AIgnoreServerCertificate);
    request.Method = GetRequestMethode(AMethod);
    if (AInter) // the saves' requests: the windows paint, "Abbrechen" ends them
        request.Idle = [AInter] { return QelIdleStep(*AInter); };
    if (IsAdministrator())
        QelClipboard().SetAsText(AUrl + QStringLiteral("\r\n") + ARequest);
    using M = TQelHttpMethod;
    // For the other methods ARequest is not sent, though the debug dialog still shows it.
    if (request.Method == M::hmPost || request.Method == M::hmPut || request.Method == M::hmPatch) {
        request.HasBody = true;
        request.Body = StrToEncoding(AEncoding).Encode(ARequest);
    }
    if (!CheckDebugRequest(request, ARequest))
        return false;
    const TQelHttpAnswer answer = PerformFor(AInter, request);
    const QString prefix =
        QStringLiteral("Exception in ExecHttp (") + QelHttpMaskedUrl(AUrl) + QStringLiteral("): ");
    if (!answer.Ok) {
        LogWarning(AInter, prefix + answer.Error);
        return false;
    }
    // Set before the status is tested, so the caller can read the text of an error answer even
    // though the result is false.
    AResponse = answer.TextByCharset();
    // Anything below 400 passes here, a 304 for example, whereas FetchPictureBytes accepts only
    // 200 to 299.
    if (answer.StatusCode >= 400) {
        LogWarning(AInter, prefix + QString::number(answer.StatusCode) + u' ' + answer.StatusText);
        return false;
    }
    return CheckDebugResponse(AResponse);
}

namespace {

// The body of a 2xx answer of at most the picture loader's limit; false,
// with the warning logged, for anything else.
bool FetchPictureBytes(const QString &AUrl, bool AIgnoreServerCertificate, TQelInterpreter *AInter,
                       QByteArray &ABytes)
{
    TQelHttpRequest request = ClassRequest(AUrl, AIgnoreServerCertificate);
    // The cast comes first so that the product is computed in 64 bits: a limit of 2048 MB is
    // 2147483648 bytes, one more than a 32-bit int can hold.
    request.MaxAnswerBytes = qint64(QelPictureAllocationLimitMB) * 1024 * 1024;
    const TQelHttpAnswer answer = PerformFor(AInter, request);
    const QString prefix = QStringLiteral("Exception in GetBitmapFromUrl (") +
                           QelHttpMaskedUrl(AUrl) + QStringLiteral("): ");
    if (!answer.Ok) {
        LogWarning(AInter, prefix + answer.Error);
        return false;
    }
    if (answer.StatusCode < 200 || answer.StatusCode > 299) {
        LogWarning(AInter, prefix + QString::number(answer.StatusCode) + u' ' + answer.StatusText);
        return false;
    }
    // A 204, for example, passes the status test but has no content; it is reported here and never
    // reaches the decoder.
    if (answer.Body.isEmpty()) {
        LogWarning(AInter, prefix + QStringLiteral("empty answer"));
        return false;
    }
    ABytes = answer.Body;
    return true;
}

// The picture of ABytes; false, with the loader's error logged, when the
// bytes give none.
bool DecodePicture(const QByteArray &ABytes, const QString &AUrl, TQelInterpreter *AInter,
                   QImage &APicture)
{
    try {
        // The loader gets the masked address as the name of the picture. Only EQelError becomes a
        // warning; other exceptions pass on to the caller.
        APicture = QelLoadPictureBytes(ABytes, QelHttpMaskedUrl(AUrl));
    } catch (const EQelError &AError) {
        LogWarning(AInter, QStringLiteral("Exception in GetBitmapFromUrl (") +
                               QelHttpMaskedUrl(AUrl) + QStringLiteral("): ") + AError.Message());
        return false;
    }
    return true;
}

} // namespace

bool GetBitmapFromUrl(const QString &AUrl, bool AIgnoreServerCertificate, QImage &ABitmap,
                      TQelInterpreter *AInter)
{
    QByteArray bytes;
    // Decoding runs only after a successful fetch. Each step logs its own warning, so a false
    // result needs no further message here.
    return FetchPictureBytes(AUrl, AIgnoreServerCertificate, AInter, bytes) &&
           DecodePicture(bytes, AUrl, AInter, ABitmap);
}

bool TQelWebModule::PictureBytesFromUrl(const QString &AUrl, bool AIgnoreServerCertificate,
                                        TQelInterpreter *AInter, QByteArray &ABytes)
{
    QByteArray bytes;
    QImage picture;
    // The picture is decoded only to prove that the bytes are one, then dropped; the caller gets
    // the bytes as they were received. ABytes is not touched on failure.
    if (!FetchPictureBytes(AUrl, AIgnoreServerCertificate, AInter, bytes) ||
        !DecodePicture(bytes, AUrl, AInter, picture))
        return false;
    ABytes = bytes;
    return true;
}

// --- The module. -------------------------------------------------------------

struct TQelWebModule::TLineRequest {
    TQelHttpRequest Request;
    QString DebugText; // the body parameter's text when a body was read
};

TQelWebModule::TQelWebModule()
{
    // The transfer words come first: the help lists show them before HTTP.
    RegisterTransferWords();
    using W = TQelWordRow<TQelWebModule>;
    // The help texts do not name every parameter: the code also reads "to", "isc", "wait",
    // "e_req", "e_res", "cu8" and "se".
    static const W words[] = {
        {"#http_request", wkExact,
         "#http_request url=U y=METHOD cy=TYPE acc=TYPE request=BODY f_NAME=V response=V "
         "status=V scode=V",
         &CmdHttpRequest},
        {"#http_loop_json", wkExact,
         "#http_loop_json url=U y=METHOD response=SLOT m=N ready=Y/N nurl=URL f_NAME=V",
         &CmdHttpLoopJson},
    };
    RegisterWords(words);
}

QByteArray TQelWebModule::ReadBody(const QString &ALine, TCaller ACaller, QString &ADebugText)
{
    const QString encoding =
        FindParamStringReplacedLower(ALine, QStringLiteral("e_req"), QStringLiteral("utf8"));
    const QString request = FindParamStringReplaced(ALine, QStringLiteral("request"), QString());
    // Set before the file branch, so the debug dialog shows the parameter itself also when the
    // body comes from a file.
    ADebugText = request;
    const bool file = encoding == QLatin1String("file");
    // In #http_request the words "file" and "file_base64" turn the request parameter into a path.
    // From #http_loop_json they have no such meaning and go to StrToEncoding like any other name.
    if (ACaller == hcRequest && (file || encoding == QLatin1String("file_base64"))) {
        QFile body(QelLocalPath(request));
        if (!body.open(QIODevice::ReadOnly))
            FInter->LogError(request + QStringLiteral(": ") + body.errorString());
        const QByteArray bytes = body.readAll();
        // With "file" the bytes go out unchanged, without any text encoding; with "file_base64" a
        // file holding "abc" is sent as "YWJj".
        return file ? bytes : bytes.toBase64();
    }
    return StrToEncoding(encoding).Encode(request);
}

// Reads each parameter from the line anew, with its replacements made at the time of the call.
// LoopJson relies on this when it calls again for the next page.
TQelWebModule::TLineRequest TQelWebModule::SetUpRequest(const QString &ALine, TCaller ACaller)
{
    TLineRequest line;
    TQelHttpRequest &request = line.Request;
    request.Url = FindParamStringReplaced(ALine, QStringLiteral("url"), QString());
    request.TimeOutSeconds = FindParamIntegerReplaced(ALine, QStringLiteral("to"), 15);
    request.Method =
        GetRequestMethode(FindParamStringReplaced(ALine, QStringLiteral("y"), QString()));
    request.ContentType = FindParamStringReplaced(ALine, QStringLiteral("cy"), QString());
    request.Accept = FindParamStringReplaced(ALine, QStringLiteral("acc"), QString());
    request.IgnoreServerCertificate = FindParamBooleanReplaced(ALine, QStringLiteral("isc"), false);
    // A missing "wait" gives 1000 and a negative one gives 0.
    request.FirstDataWaitMs =
        qMax(0, FindParamIntegerReplaced(ALine, QStringLiteral("wait"), 1000));
    request.Idle = [root = FInter] { return QelIdleStep(*root); };
    // The method must have been read by now, because it decides whether the line has a body at
    // all.
    if (CarriesBody(request.Method, ACaller == hcLoopJson)) {
        request.HasBody = true;
        request.Body = ReadBody(ALine, ACaller, line.DebugText);
    }
    request.Headers = QelField2Header(ALine, *FExecInter);
    // Runs after the body was read but before anything is sent, so a bad header stops the line
    // without a request.
    CheckHeaders(*FInter,
                 ACaller == hcRequest ? QStringLiteral("#http_request")
                                      : QStringLiteral("#http_loop_json"),
                 request.Headers);
    return line;
}

// Both commands decode their answers here, so "e_res" and "cu8" act alike in them; ExecHttp goes
// by the charset of the answer instead.
QString TQelWebModule::AnswerText(const QString &ALine, const TQelHttpAnswer &AAnswer)
{
    const QString encoding =
        FindParamStringReplaced(ALine, QStringLiteral("e_res"), QStringLiteral("utf8"));
    return QelWebAnswerText(AAnswer, encoding,
                            FindParamBooleanReplaced(ALine, QStringLiteral("cu8"), false));
}

void TQelWebModule::CmdHttpRequest(TQelWebModule &AModule, int)
{
    const QString line = AModule.FExecInter->LineP();
    const TLineRequest request = AModule.SetUpRequest(line, hcRequest);
    if (!CheckDebugRequest(request.Request, request.DebugText))
        return;
    const TQelHttpAnswer answer = AModule.FHttp.Perform(request.Request);
    // After a failed transfer the error text takes the place of the answer: it passes through the
    // debug dialog and ends up in "response", while "status" and "scode" become empty.
    const QString text = answer.Ok ? AModule.AnswerText(line, answer) : answer.Error;
    // A refusal in either dialog leaves all three variables with their old values.
    if (!CheckDebugResponse(text))
        return;
    TQelCustomInterpreter &exec = *AModule.FExecInter;
    exec.SetVarOrValue(QStringLiteral("response"), text);
    exec.SetVarOrValue(QStringLiteral("status"), answer.Ok ? answer.StatusText : QString());
    exec.SetVarOrValue(QStringLiteral("scode"),
                       answer.Ok ? HttpStatusCodeText(answer.StatusCode) : QString());
    // The message comes after the variables are set and can be turned off with "se"; an error
    // status such as 404 does not trigger it while the transfer itself is Ok.
    if (!answer.Ok && AModule.FindParamBooleanReplaced(line, QStringLiteral("se"), true))
        QelShowErrorMessage(answer.Error);
}

void TQelWebModule::CmdHttpLoopJson(TQelWebModule &AModule, int)
{
    AModule.LoopJson(AModule.FExecInter->LineP());
}

void TQelWebModule::LoopJson(const QString &ALine)
{
    auto *json = dynamic_cast<TQelJsonModule *>(FInter->GetModule(QStringLiteral("json")));
    // The code below uses json without another test and counts on LogError not returning.
    if (!json)
        FInter->LogError(QStringLiteral("#http_loop_json, the \"json\" module is missing"));
    const int slot = FindParamIntegerReplaced(ALine, QStringLiteral("response"), 1);
    int limit = FindParamIntegerReplaced(ALine, QStringLiteral("m"), INT_MAX);
    // A missing "m" and one below 1 both mean no practical limit.
    if (limit < 1)
        limit = INT_MAX;
    TLineRequest request = SetUpRequest(ALine, hcLoopJson);
    json->GetParsedJson(slot);
    // Taken once from the first address and never moved along, so each later page is compared with
    // the first origin, not with the page before it.
    const QString origin = QelHttpOrigin(request.Request.Url);
    QString error;
    bool ready = false;
    int pages = 0;
    // pass counts every try, refused ones included, while pages counts only the answers that
    // arrived and were accepted. A refused pass repeats the same request until the limit is
    // reached.
    for (int pass = 1; !ready && error.isEmpty(); ++pass) {
        if (CheckDebugRequest(request.Request, request.DebugText)) {
            const TQelHttpAnswer answer = FHttp.Perform(request.Request);
            const QString text = answer.Ok ? AnswerText(ALine, answer) : answer.Error;
            if (CheckDebugResponse(text)) {
                if (!answer.Ok) {
                    // Pages merged before the failure stay in the slot, so a line can end with an
                    // error and still have part of the data.
                    error = answer.Error;
                    FInter->DoLog(QStringLiteral("W"),
                                  QStringLiteral("#http_loop_json, request failed: ") + error);
                    if (pages == 0)
                        json->GetParsedJson(slot).ClearChilds();
                    break;
                }
                // The first accepted answer replaces the content of the slot (0 == 0); the second
                // finds pages at 1 and is merged, as are all later ones.
                if (pages++ == 0) {
                    json->ParseSlot(slot, text);
                } else {
                    TQelJsonNode page;
                    // Parsed into a tree of its own first, so a page that makes Parse throw leaves
                    // the pages already in the slot as they are.
                    TQelJsonNode::Parse(page, text);
                    json->MergeSlot(slot, page, true);
                }
                // Read only after the page is in the slot, so that the replacements in "ready" and
                // "nurl" can draw on the new data.
                ready = FindParamBooleanReplaced(ALine, QStringLiteral("ready"), false);
                if (!ready) {
                    const QString next =
                        FindParamStringReplaced(ALine, QStringLiteral("nurl"), QString());
                    // No next address is the normal end of the paging and logs nothing.
                    if (next.isEmpty()) {
                        ready = true;
                    } else if (next == request.Request.Url) {
                        FInter->DoLog(QStringLiteral("W"),
                                      QStringLiteral("#http_loop_json, same address again: ") +
                                          QelHttpMaskedUrl(next));
                        ready = true;
                    } else {
                        // Headers, body and the other parameters are read anew for each page. The
                        // address must be set afterwards, because SetUpRequest fills in the "url"
                        // parameter of the line again.
                        request = SetUpRequest(ALine, hcLoopJson);
                        request.Request.Url = next;
                        // Headers can carry credentials for the first origin, so they are dropped
                        // for a page elsewhere. As the request is rebuilt each time, a later page
                        // back at the first origin gets them again.
                        if (QelHttpOrigin(next) != origin && !request.Request.Headers.isEmpty()) {
                            request.Request.Headers.clear();
                            FInter->DoLog(QStringLiteral("W"),
                                          QStringLiteral("#http_loop_json, headers not sent to ") +
                                              QUrl(next).host());
                        }
                    }
                }
            }
        }
        // Tested before pass is raised, so "m=3" makes at most three passes and a limit of INT_MAX
        // cannot overflow the counter.
        if (pass >= limit)
            break;
    }
    // Only a failed transfer sets error; a refusal, the limit or a repeated address ends without a
    // message box.
    if (!error.isEmpty() && FindParamBooleanReplaced(ALine, QStringLiteral("se"), true))
        QelShowErrorMessage(error);
}

bool TQelWebModule::SendRequest(const QString &AUrl, const QString &AMethod, const QString &ABody,
                                const QString &AEncoding, bool AIgnoreServerCertificate,
                                TQelInterpreter *AInter)
{
    QString answer;
    // The text of the answer is dropped; the caller learns only whether ExecHttp succeeded, by its
    // rules for status and debug dialogs.
    return ExecHttp(AUrl, AMethod, ABody, AEncoding, AIgnoreServerCertificate, AInter, answer);
}
