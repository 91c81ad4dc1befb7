// This file contains the JSON body of the saves (see uQelJsonBody.h).
#include "uQelJsonBody.h"

void TQelJsonBody::ReadText(const QString &AJson)
{
    TQelJsonNode::Parse(FRoot, AJson);
}

void TQelJsonBody::SetValue(const QString &APath, const QString &ASep, const QString &AText,
                            bool AIsString)
{
    if (TQelJsonNode *node = FRoot.FindNode(APath, ASep, true))
        node->SetValueText(AText, AIsString);
}

QString TQelJsonBody::IndentedText() const
{
    return FRoot.GetText(jmFormatted, 0);
}
