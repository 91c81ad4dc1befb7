// This file contains TQelPageUtils, the icon glyphs of segment header
// buttons and of the grid's button cells (code points of the icon font):
//
//   | letter        | glyph                          |
//   |---------------|--------------------------------|
//   | +             | U+F055; on a map segment U+F0FE|
//   | -             | U+F146                         |
//   | ?             | U+F059                         |
//   | A a           | U+F14A                         |
//   | C c           | U+F0C5                         |
//   | D d           | U+F07C                         |
//   | E e O o       | U+F06E                         |
//   | F f           | U+F022                         |
//   | H h           | U+F017                         |
//   | I i           | U+F0C8                         |
//   | L l           | U+F14D                         |
//   | M m           | U+F279                         |
//   | P p           | U+F328                         |
//   | X x           | U+F1C3                         |
//   | Y y           | U+F1C1                         |
//   | any other     | the empty text                 |
#pragma once

#include "uQelTypes.h"

#include <QString>

// Category header glyphs: open and closed.
inline constexpr char32_t QelIconCategoryOpen = 0xF146;
inline constexpr char32_t QelIconCategoryClosed = 0xF0FE;

class TQelPageUtils {
public:
    // The code point of a letter's glyph on a segment of that type; 0 for
    // none.
    static char32_t GetButtonCodePoint(QChar ALetter, TQelPageSegmentType ASegmentType);
    // The glyph as text; empty for a letter without one.
    static QString GetButtonText(QChar ALetter, TQelPageSegmentType ASegmentType);
};
