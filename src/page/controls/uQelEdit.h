// This file contains TQelEdit, the line edit of free controls and of the
// grid's inline editor, with input filters by data type:
//
//   | DataType                     | typed characters let through  | dates |
//   |------------------------------|-------------------------------|-------|
//   | ctCurr, ctCurr4, ctCurrInt   | backspace , - 0..9            | no    |
//   | ctInt                        | backspace - 0..9              | no    |
//   | ctDate                       | . 0..9                        | yes   |
//   | ctDateMin, ctDateSek         | all                           | yes   |
//   | any other                    | all                           | no    |
//
// Only typed printable characters are filtered: keys without a character
// (arrows, Delete) and the editing shortcuts Ctrl+C, V, X, A and Z always
// pass. Date shortcuts (either case): "g"/"y" yesterday, "h"/"t" today,
// "m" tomorrow, "v" the day before yesterday, "ü" the day after tomorrow;
// the whole text becomes that day as "dd.mm.yyyy" and the letter is dropped.
//
// Enter or F12 released: a date text of exactly 6 or 8 characters without
// "." gets points after its second and fourth characters; then OnFilter.
//
// CharCase upper or lower turns typed and pasted text into that case (a
// text set by the program is kept as it is).
#pragma once

#include "uQelTypes.h"

#include <QDate>
#include <QLineEdit>
#include <functional>
#include <optional>

// True when a character typed into an edit of that data type is let through.
bool QelEditAccepts(TQelPageCellType ADataType, QChar AChar);
// True for the data types with date shortcuts.
bool QelEditHasDateShortcuts(TQelPageCellType ADataType);
// The day a date shortcut letter stands for; none for another character.
std::optional<QDate> QelDateShortcut(QChar AChar, const QDate &AToday);
// "ddmmyy" -> "dd.mm.yy", "ddmmyyyy" -> "dd.mm.yyyy"; other texts unchanged.
QString QelExpandDateText(const QString &AText);

enum TQelEditCharCase { eccNormal, eccUpperCase, eccLowerCase };

class TQelEdit : public QLineEdit {
public:
    using TClock = std::function<QDate()>;

    explicit TQelEdit(QWidget *AOwner);

    bool HasTab2Return = false; // the grid's inline editor
    bool Tab2Return = false;
    TQelPageCellType DataType = ctText; // selects the input filter
    TQelEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TQelEditCharCase ACase);
    std::function<void(TQelEdit *)> OnFilter;
    // Today for the date shortcuts (tests set their own).
    TClock Clock;

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
    void keyReleaseEvent(QKeyEvent *AEvent) override;
    bool event(QEvent *AEvent) override;

private:
    TQelEditCharCase FCharCase = eccNormal;
};
