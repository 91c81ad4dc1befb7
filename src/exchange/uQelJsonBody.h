// This file contains TQelJsonBody, the JSON body a save of a JSON-fed
// segment builds (IQelJsonBodySource of the "json" module): a tree of its
// own, written indented in the tree's dialect (strings escaped).
#pragma once

#include "uQelJsonBodySource.h"
#include "uQelJsonNode.h"

class TQelJsonBody : public IQelJsonBody {
public:
    void ReadText(const QString &AJson) override;
    void SetValue(const QString &APath, const QString &ASep, const QString &AText,
                  bool AIsString) override;
    QString IndentedText() const override;

private:
    TQelJsonNode FRoot;
};
