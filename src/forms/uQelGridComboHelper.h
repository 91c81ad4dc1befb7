// This file contains TQelGridComboHelper, a caption list that the form
// builder's grid-object list owns (FGridObjectList holds QObjects): the
// lists the row fill gives live-lookup cells go with the next page
// definition.
#pragma once

#include "uQelComboHelper.h"

#include <QObject>

class TQelGridComboHelper : public QObject, public TQelComboHelper {
public:
    // A list without an empty first entry, with the live command ACommand.
    explicit TQelGridComboHelper(const QString &ACommand);
};
