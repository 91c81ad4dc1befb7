// This file contains IQelRestRequestSource, what the saves of JSON-fed
// segments ask of the module that speaks HTTP ("web"; a layer above the
// form builder): one request with a text body.  The form builder finds the
// module by name and asks it for this interface; a program without the
// module has no such source.
#pragma once

#include <QString>

class TQelInterpreter;

class IQelRestRequestSource {
public:
    virtual ~IQelRestRequestSource() = default;
    // Sends ABody (only for POST, PUT and PATCH) to AUrl with the method
    // AMethod (any case; an unknown word means GET) in the encoding
    // AEncoding; true when an answer with a status below 400 arrived and
    // was confirmed.  Failures are logged with "W" on AInter; the
    // certificate is checked unless AIgnoreServerCertificate.
    virtual bool SendRequest(const QString &AUrl, const QString &AMethod, const QString &ABody,
                             const QString &AEncoding, bool AIgnoreServerCertificate,
                             TQelInterpreter *AInter) = 0;
};
