// This file contains TQelCurlList, a libcurl string list (headers, mail
// recipients, quote commands) freed with its owner.
#pragma once

#include <QByteArray>
#include <curl/curl.h>

class TQelCurlList {
public:
    TQelCurlList() = default;
    ~TQelCurlList() { curl_slist_free_all(FList); }
    TQelCurlList(const TQelCurlList &) = delete;
    TQelCurlList &operator=(const TQelCurlList &) = delete;

    void Add(const QByteArray &ALine) { FList = curl_slist_append(FList, ALine.constData()); }
    curl_slist *List() const { return FList; } // owned by this object

private:
    curl_slist *FList = nullptr;
};
