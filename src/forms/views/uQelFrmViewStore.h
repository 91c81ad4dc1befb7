// This file contains TQelFrmViewStore, the store of the users' views of
// pictures and maps: one row of sys_map_rect per user and definition, on
// the default connection, under the query name "SaveRect".
//
//   | operation | what it does                                             |
//   |-----------|----------------------------------------------------------|
//   | Read      | the user's row for the definition; a failing select      |
//   |           | raises; a row whose nine values are not all finite, or   |
//   |           | whose stretch or a viewport is not above 0, is no view   |
//   | Save      | the user's row replaced (delete, insert) in one          |
//   |           | transaction, or in the one already open on the default   |
//   |           | connection; a failure rolls back its own transaction and |
//   |           | logs "W" "SaveMapRect: <error>", never raising. Without  |
//   |           | a default connection, or with it closed, nothing written |
//
// The id and the definition are bound as text, the view's figures as
// floating-point numbers; whatever a column's declared type, the figures
// are read back as floating-point numbers.
#pragma once

#include "uQelZoomView.h"

#include <QString>
#include <optional>

class TQelInterpreter;

class TQelFrmViewStore {
public:
    static std::optional<TQelStoredView> Read(const QString &AUserId, const QString &ADefinition);
    // AInter (may be nullptr) takes the warning.
    static void Save(const QString &AUserId, const QString &ADefinition,
                     const TQelStoredView &AView, TQelInterpreter *AInter);
    // Whether the figures make a view the zoom view can show.
    static bool Usable(const TQelStoredView &AView);
};
