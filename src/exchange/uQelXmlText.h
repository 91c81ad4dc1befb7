// This file contains the two rules of the "xml" module that work on raw XML
// text rather than on a tree: the scan of "$XML" and the escaping of the
// values "#xml_chg" stores.
//
//     QelXmlScanRaw("<o><t a=\"1\">12.50</t></o>", "o.t", false, '.')  ->  12.50
//     QelXmlEscapeValue("a<b & c &amp;")  ->  a&lt;b &amp; c &amp;
#pragma once

#include <QChar>
#include <QString>

// The inner text (tags included, not trimmed) of the first element whose
// path of open elements is APath (written without a leading separator);
// empty when there is none.  A tag beginning "<!" or "<?" adds a step that
// is never removed.
QString QelXmlScanRaw(const QString &AText, const QString &APath, bool AIgnoreCase, QChar ASep);

// AText as XML text: "<" and ">" as entities, "&" as "&amp;" unless it
// begins a reference ("&name;", "&#n;", "&#xh;").
QString QelXmlEscapeValue(const QString &AText);
