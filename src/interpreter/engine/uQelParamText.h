// This file contains how a value is written as a parameter of a QSL line,
// so that the line's readers (TQelCustomInterpreter::FindParam) read back
// exactly that value and nothing else:
//
//   value            written       read back
//   name             name          name
//   Odd Name         "Odd Name"    Odd Name       (a blank would end it)
//   (empty)          ""            (empty)        (bare, the line's end
//                                                 would make it absent)
//   x   z=$VAR(p)    "x   z=$VAR(p)"              (no second parameter)
//
// A double quote or a line break has no form: a quoted value ends at the
// next double quote (there is no escape), a quote inside a bare value
// hides the parameters behind it, and a line break ends the line.  Such a
// value is refused with an error that names it.  Functions in a value are
// written as they are (a reader that replaces them runs them).
#pragma once

#include <QString>

// The value in double quotes; raises the refusal for a value that holds a
// double quote or a line break.
QString QelQslQuoted(const QString &AValue);
// The value bare when it reads back as itself (not empty, no blank), else
// as QelQslQuoted.
QString QelQslValue(const QString &AValue);
