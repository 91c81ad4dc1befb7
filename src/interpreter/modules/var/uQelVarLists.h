// This file contains the list families of the variables module: numbered
// lists counted from 1 and created on demand, the kat list (sorted category
// names, each owning its value list), and the process-wide GlobalVariables.
#pragma once

#include "uQelStringList.h"

#include <QString>
#include <memory>
#include <vector>

// A kat list: category names kept sorted and compared without regard to case,
// each owning a value list of key=value lines.  Adding a name it already
// holds is an error ("String list does not allow duplicates").
class TQelKatList {
public:
    int Count() const { return int(FEntries.size()); }
    // Adds the category and answers its (new, empty) value list.
    TQelStringList &Add(const QString &AName);
    // Index of the category, -1 when absent.
    int IndexOf(const QString &AName) const;
    // Name and value list of the category at AIndex (index error outside).
    const QString &Name(int AIndex) const;
    TQelStringList &Values(int AIndex);
    // The value list of a category, nullptr when absent.  // not owned
    TQelStringList *Find(const QString &AName);
    void Clear() { FEntries.clear(); }

private:
    struct TEntry {
        QString Name;
        std::unique_ptr<TQelStringList> Values; // owned
    };
    const TEntry &Entry(int AIndex) const;
    int FindPos(const QString &AName, bool &AFound) const;
    std::vector<TEntry> FEntries;
};

// Numbered lists of one family: list N (from 1) is created, together with
// every missing list below it, when it is first asked for.  A number of 0 or
// below is the list's index error.  Lists go only all together (Clear).
template <class T>
class TQelNumberedLists {
public:
    T &Get(int AIndex)
    {
        CheckNumber(AIndex);
        while (int(FLists.size()) < AIndex)
            FLists.push_back(std::make_unique<T>());
        return *FLists[AIndex - 1];
    }
    int Count() const { return int(FLists.size()); }
    void Clear() { FLists.clear(); }

private:
    static void CheckNumber(int AIndex);
    std::vector<std::unique_ptr<T>> FLists;
};

// Raises the index error of a numbered list family.
[[noreturn]] void QelListNumberError(int AIndex);

template <class T>
void TQelNumberedLists<T>::CheckNumber(int AIndex)
{
    if (AIndex <= 0)
        QelListNumberError(AIndex);
}

// The global QSL variables: one name=value list per process, shared by every
// interpreter's variables module; created on first use and freed at exit.
TQelStringList &GlobalVariables();
