// This file contains IQelPictureUrlSource, what "#pic_seg" asks of the
// module that speaks HTTP ("web"; a layer above the form builder): the
// bytes of a picture at an address. The form builder finds the module by
// name and asks it for this interface; a program without the module has
// no such source.
#pragma once

#include <QByteArray>
#include <QString>

class TQelInterpreter;

class IQelPictureUrlSource {
public:
    virtual ~IQelPictureUrlSource() = default;
    // The body of a 2xx answer for AUrl, at most the picture loader's limit,
    // that the picture loader reads;
    // false for anything else, with a "W" logged on AInter (may be nullptr).
    // The certificate is checked unless AIgnoreServerCertificate.
    virtual bool PictureBytesFromUrl(const QString &AUrl, bool AIgnoreServerCertificate,
                                     TQelInterpreter *AInter, QByteArray &ABytes) = 0;
};
