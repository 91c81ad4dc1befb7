// This file contains IQelJsonBodySource, what the saves of JSON-fed
// segments ask of the module that keeps JSON trees ("json"; a layer above
// the form builder): an empty body tree to put cell values into and write
// as the request body.  The form builder finds the module by name and asks
// it for this interface; a program without the module has no such source.
//
//     body->SetValue("adr.city", ".", "Bonn", true)   {"adr": {"city":"Bonn"}}
//     body->SetValue("amount", ".", "12,50", false)   a typed value: 12.5
#pragma once

#include <QString>
#include <memory>

class IQelJsonBody {
public:
    virtual ~IQelJsonBody() = default;
    // Reads AJson into the body, replacing what it held.
    virtual void ReadText(const QString &AJson) = 0;
    // Stores the value at APath, its steps split at ASep, the missing
    // objects created: a JSON string with AIsString, else typed by the
    // tree's rules (null, booleans, numbers, dates).  The list's index error
    // for an index past the end of an array.
    virtual void SetValue(const QString &APath, const QString &ASep, const QString &AText,
                          bool AIsString) = 0;
    // The body as indented JSON text.
    virtual QString IndentedText() const = 0;
};

class IQelJsonBodySource {
public:
    virtual ~IQelJsonBodySource() = default;
    virtual std::unique_ptr<IQelJsonBody> NewJsonBody() = 0;
};
