// This file lets GoogleTest print QString values readably in failure
// messages.  It must stay in the global namespace (QString's namespace) with
// external linkage, else GoogleTest does not find it.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}
