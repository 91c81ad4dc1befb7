// This file contains TQelComboHelper, the caption list behind every lookup:
// an ordered list of captions, each with its key and a small ini object
// (section "Data", key "GUID" = the key; section "Additional" for further
// columns of a query fill), and an index from key to position.
//
// Keys are unique without regard to case; adding a key twice fails with the
// string list's duplicate error and keeps what was added before. Items are
// only appended and everything is cleared together, so positions stay valid.
//
// The query fills run on the data module's connections (user-interface
// thread only); combo boxes are filled and read through the operations
// below, so the list itself needs no widget.
#pragma once

#include "uStringIniFile.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TQelDataset;

class TQelComboHelper {
public:
    // Transformation of each caption during query fills (may change AValue).
    using TQelComboHelperSetValueEvent =
        std::function<void(TQelComboHelper *Sender, QString &AValue)>;

    // The string list's error for a key that is already there.
    static inline const QString CDuplicateError =
        QStringLiteral("String list does not allow duplicates");

    explicit TQelComboHelper(bool AFirstLeer = false);
    virtual ~TQelComboHelper();
    TQelComboHelper(const TQelComboHelper &) = delete;
    TQelComboHelper &operator=(const TQelComboHelper &) = delete;

    bool FirstLeer() const { return FFirstLeer; }
    // Removes every caption with its ini and empties the key index;
    // LastQuery, Filled and Command stay.
    virtual void Clear();
    // Appends an item; returns its position. A key already present (without
    // regard to case) raises CDuplicateError and adds nothing.
    int AddGuidItem(const QString &ACaption, const QString &AGuid);

    // Query fills (see the .cpp). FillFromQuery binds klangid, klangid2 and
    // kname when the statement has exactly three parameters; AAdd names
    // further columns stored in each item's section "Additional".
    void FillFromQuery(const QString &ASql, const QString &AKey, const QString &AValue,
                       const QString &AName, const QStringList *AAdd = nullptr);
    // On the default connection, the first parameter bound to AParam.
    void FillFromQueryParam(const QString &ASql, const QString &AKey, const QString &AValue,
                            const QString &AParam);
    // Clears (empty item when FirstLeer) and adds one item per row of an open
    // dataset: caption from AValue (through OnSetValue), key from AKey.
    // Sets LastQuery. A missing field raises the dataset's field error.
    void FillFromDataset(const TQelDataset &AData, const QString &AKey, const QString &AValue,
                         const QStringList *AAdd = nullptr);
    // key=caption lines (the first "=" splits); no caption transformation,
    // LastQuery unchanged.
    void FillFromValueList(const QStringList &AValueList);

    int Count() const { return int(FCaptions.size()); }
    // The caption at a position (from 0); raises for a position outside.
    QString Get(int AIndex) const;
    const QStringList &Captions() const { return FCaptions; }
    // The caption of a key; empty for an empty or unknown key.
    QString GetCaptionGuid(const QString &AGuid) const;
    // The key of the first caption equal to ACaption without regard to case.
    QString GetGuidFromCaption(const QString &ACaption) const;
    // The key at a position; empty outside the list.
    QString GetGuidFromIndex(int AIndex) const;
    // The ini of the item at a position; false outside the list.
    bool GetIniIndex(int AIndex, TStringIniFile *&AIni) const;
    // Position of a key (without regard to case); -1 when absent.
    int IndexOfGuid(const QString &AGuid) const;

    // Combo boxes: items become the captions in order; selection by key or
    // by caption (see the .cpp for the empty key).
    void FillComboBox(QComboBox *ACombo) const;
    bool SetGuid(QComboBox *ACombo, const QString &AGuid) const;
    bool SetName(QComboBox *ACombo, const QString &AName) const;
    bool FillAndSet(QComboBox *ACombo, const QString &AGuid) const;
    bool FillAndSetName(QComboBox *ACombo, const QString &AName) const;
    QString GetGuid(QComboBox *ACombo) const;
    QString GetName(QComboBox *ACombo) const;

    QDateTime LastQuery;     // when the list was last filled from a query; null: never
    int RefreshInterval = 0; // seconds after which the data cache refills it
    QString Command;         // command of a live lookup
    bool Filled = false;     // a live fill has filled the list
    TQelComboHelperSetValueEvent OnSetValue;
    // The clock of LastQuery (tests set their own).
    std::function<QDateTime()> Clock;

private:
    void StartFill();
    bool FFirstLeer;
    QStringList FCaptions;                               // in fill order
    std::vector<std::unique_ptr<TStringIniFile>> FItems; // one per caption, owned
    QHash<QString, int> FGuidList;                       // lower-cased key -> position
};
