// The address match's scoring: the three normalisation modes, the leading
// digits of a house number and the score of four pairs in single precision.
#include "uQStringPrint.h"
#include "uQelQmAddressScore.h"

#include <gtest/gtest.h>

TEST(QmAddressScore, NormalisationModes)
{
    struct TCase {
        const char16_t *Text;
        TQelQmNormalMode Mode;
        const char16_t *Normalised;
    };
    const TCase cases[] = {
        {u"Müller", nmPlain, u"mueller"},
        {u"ÄÖÜ äöü ß", nmPlain, u"aeoeueaeoeuess"},
        {u"Groß-Gerau", nmPlain, u"grossgerau"},
        {u"O'Brien 2.", nmPlain, u"obrien"},   // apostrophe, digit, blank, "." dropped
        {u"Ångström é", nmPlain, u"ngstroem"}, // other letters dropped
        {u"Hans-Peter", nmFirstName, u"hans"}, // a double name counts by its first part
        {u"Anna Maria", nmFirstName, u"anna"},
        {u"J. Ludwig", nmFirstName, u"j"},
        {u" Hans", nmFirstName, u""}, // a leading blank ends it at once
        {u"Jörg", nmFirstName, u"joerg"},
        {u"Hauptstraße", nmStreet, u"hauptstr"},
        {u"Haupt-Straße 5", nmStreet, u"hauptstr"},
        {u"Strassenstraße", nmStreet, u"strnstrasse"}, // only the first "strasse"
        {u"Hauptstr.", nmStreet, u"hauptstr"},
        {u"", nmStreet, u""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(QelQmNormalise(QString::fromUtf16(c.Text), c.Mode),
                  QString::fromUtf16(c.Normalised))
            << QString::fromUtf16(c.Text).toStdString() << " mode " << c.Mode;
}

TEST(QmAddressScore, LeadingDigitsOfAHouseNumber)
{
    EXPECT_EQ(QelQmLeadingDigits(u"12a"), "12");
    EXPECT_EQ(QelQmLeadingDigits(u"7 - 9"), "7");
    EXPECT_EQ(QelQmLeadingDigits(u" 12"), "");
    EXPECT_EQ(QelQmLeadingDigits(u"a12"), "");
    EXPECT_EQ(QelQmLeadingDigits(u""), "");
}

TEST(QmAddressScore, SharesAndScores)
{
    const TQelQmAddressTexts command =
        QelQmAddressTexts(u"Hans-Peter", u"Müller", u"Hauptstraße", u"12a");
    struct TCase {
        const char *What;
        TQelQmAddressTexts Row;
        float Score;
    };
    const TCase cases[] = {
        {"identical after normalising", QelQmAddressTexts(u"hans", u"MUELLER", u"Hauptstr.", u"12"),
         100.0f},
        // one wrong letter: 200 * 1 / (4 + 4) = 25, a fifth of it off
        {"one letter of the first name",
         QelQmAddressTexts(u"Hanz", u"Müller", u"Hauptstraße", u"12"), 100.0f - 200.0f * 1 / 8 / 5},
        {"house number missing", QelQmAddressTexts(u"Hans", u"Müller", u"Hauptstraße", u""),
         60.0f}, // share 200 * 2 / 2
    };
    for (const TCase &c : cases)
        EXPECT_FLOAT_EQ(QelQmScore(command, c.Row), c.Score) << c.What;

    // The edge the default threshold 96 sits on: exactly 96, not above it.
    const TQelQmAddressTexts anna = QelQmAddressTexts(u"Anna", u"Meier", u"Ring", u"1");
    const float score = QelQmScore(QelQmAddressTexts(u"Annas", u"Meier", u"Ring", u"1"),
                                   QelQmAddressTexts(u"Annat", u"Meier", u"Ring", u"1"));
    EXPECT_EQ(score, 96.0f);
    EXPECT_FALSE(score > 96.0f);
    EXPECT_EQ(QelQmScore(anna, anna), 100.0f);
}
