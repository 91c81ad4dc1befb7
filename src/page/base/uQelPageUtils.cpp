// This file contains the header button glyphs (see uQelPageUtils.h).
#include "uQelPageUtils.h"

char32_t TQelPageUtils::GetButtonCodePoint(QChar ALetter, TQelPageSegmentType ASegmentType)
{
    // Folding to upper case lets one label serve both cases of a letter; signs pass through
    // unchanged.
    switch (ALetter.toUpper().unicode()) {
    case u'+':
        // The plus sign is the only entry that depends on the segment type.
        return ASegmentType == stMap ? 0xF0FE : 0xF055;
    case u'-':
        return 0xF146;
    case u'?':
        return 0xF059;
    case u'A':
        return 0xF14A;
    case u'C':
        return 0xF0C5;
    case u'D':
        return 0xF07C;
    case u'E':
    case u'O':
        return 0xF06E;
    case u'F':
        return 0xF022;
    case u'H':
        return 0xF017;
    case u'I':
        return 0xF0C8;
    case u'L':
        return 0xF14D;
    case u'M':
        return 0xF279;
    case u'P':
        return 0xF328;
    case u'X':
        return 0xF1C3;
    case u'Y':
        return 0xF1C1;
    default:
        return 0;
    }
}

QString TQelPageUtils::GetButtonText(QChar ALetter, TQelPageSegmentType ASegmentType)
{
    const char32_t cp = GetButtonCodePoint(ALetter, ASegmentType);
    // 0 is the table's mark for no glyph and must not be turned into a character.
    if (!cp)
        return QString();
    // The length 1 is needed because cp is a single value without a terminator.
    return QString::fromUcs4(&cp, 1);
}
