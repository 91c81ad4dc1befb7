// This file contains the scoring of the address match (see
// uQelQmAddressScore.h).
#include "uQelQmAddressScore.h"

#include "uQelDistance.h"

#include <algorithm>

namespace {

// The first "strasse" of the AChars characters at AText becomes "str"; the
// new length.
qsizetype ShortenStrasse(QChar *AText, qsizetype AChars)
{
    static const char16_t strasse[] = u"strasse";
    // The bound keeps the comparison inside the written characters, so a text shorter than seven
    // comes back unchanged.
    for (qsizetype at = 0; at + 7 <= AChars; ++at) {
        if (!std::equal(strasse, strasse + 7, AText + at))
            continue;
        // The "str" of the match already stands in place, so only the tail moves, four to the
        // left: "strassenweg" (11) becomes "strnweg" (7). A forward copy is right here because the
        // target lies before the source.
        std::copy(AText + at + 7, AText + AChars, AText + at + 3);
        return AChars - 4;
    }
    return AChars;
}

// A column's cells as texts: a text column's values are read where they
// lie, any other through the data layer's text form.
class TCellTexts {
public:
    TCellTexts(const TQelDataset &ARows, const QString &AField)
        : FRows(ARows), FCol(ARows.FieldByName(AField)),
          FText(ARows.Field(FCol).Kind == TQelFieldKind::fkText)
    {
    }
    // The view may point into FScratch, so it holds only until the next call on the same object;
    // each column needs a reader of its own.
    QStringView At(int ARow)
    {
        const QVariant &value = FRows.ValueAt(ARow, FCol);
        // The column's kind is not enough: the cast reads the variant's storage as a QString, so a
        // value of another type, such as an invalid one, must take the text form.
        if (FText && value.metaType().id() == QMetaType::QString)
            return *static_cast<const QString *>(value.constData());
        FScratch = FRows.TextAt(ARow, FCol);
        return FScratch;
    }

private:
    const TQelDataset &FRows; // not owned
    // Must stay declared before FText, whose initialiser reads it.
    int FCol;
    bool FText;
    QString FScratch;
};

} // namespace

void QelQmNormaliseInto(QStringView AText, TQelQmNormalMode AMode, QString &AOut)
{
    // At most two characters come of one; the buffer is written directly
    // and keeps its room from one row to the next.
    AOut.resize(2 * AText.size());
    QChar *out = AOut.data();
    qsizetype n = 0;
    for (const QChar original : AText) {
        char16_t c = original.unicode();
        if (c < 0x80)
            c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        else
            c = original.toLower().unicode();
        // Accented letters fail this test and have no pair below, so they vanish: "René" becomes
        // "ren".
        if (c >= u'a' && c <= u'z') {
            out[n++] = c;
            continue;
        }
        const char16_t *pair = nullptr;
        switch (c) {
        case u'ß':
            pair = u"ss";
            break;
        case u'ä':
            pair = u"ae";
            break;
        case u'ö':
            pair = u"oe";
            break;
        case u'ü':
            pair = u"ue";
            break;
        case u' ':
        case u'-':
        case u'.':
            // A separator at the very start ends the text too: " Anna" gives an empty first name.
            if (AMode == nmFirstName) {
                AOut.resize(n);
                return;
            }
            break;
        default:
            break;
        }
        if (pair) {
            out[n++] = pair[0];
            out[n++] = pair[1];
        }
    }
    // Shortening comes after "ß" was spelled out and separators were dropped, so "Hauptstraße",
    // "Haupt-Strasse" and "Hauptstr." all end as "hauptstr".
    AOut.resize(AMode == nmStreet ? ShortenStrasse(out, n) : n);
}

QString QelQmNormalise(QStringView AText, TQelQmNormalMode AMode)
{
    QString result;
    QelQmNormaliseInto(AText, AMode, result);
    return result;
}

void QelQmLeadingDigitsInto(QStringView AText, QString &AOut)
{
    qsizetype end = 0;
    while (end < AText.size() && AText.at(end) >= u'0' && AText.at(end) <= u'9')
        ++end;
    AOut.resize(end);
    std::copy_n(AText.data(), end, AOut.data());
}

QString QelQmLeadingDigits(QStringView AText)
{
    QString result;
    QelQmLeadingDigitsInto(AText, result);
    return result;
}

TQelQmAddressTexts QelQmAddressTexts(QStringView AFirstName, QStringView ALastName,
                                     QStringView AStreet, QStringView AHouseNumber)
{
    // These modes must match those in QelQmBestRow, or command and row would be compared in
    // different forms.
    return {QelQmNormalise(AFirstName, nmFirstName), QelQmNormalise(ALastName, nmPlain),
            QelQmNormalise(AStreet, nmStreet), QelQmLeadingDigits(AHouseNumber)};
}

float QelQmShare(const QString &ACommand, const QString &ARow)
{
    const int distance = QelLevenshtein(ACommand, ARow);
    // Two empty texts leave here, before their total length of 0 could become the divisor. One
    // empty text against "anna" gives 200 · 4 / 4 = 200, the highest share.
    if (distance == 0)
        return 0.0f;
    return float(200.0 * distance / double(ACommand.size() + ARow.size()));
}

float QelQmScore(const TQelQmAddressTexts &ACommand, const TQelQmAddressTexts &ARow)
{
    float total = 0.0f;
    total += QelQmShare(ACommand.FirstName, ARow.FirstName);
    total += QelQmShare(ACommand.LastName, ARow.LastName);
    total += QelQmShare(ACommand.Street, ARow.Street);
    total += QelQmShare(ACommand.HouseNumber, ARow.HouseNumber);
    // House numbers "12" and "14" alone differing give a share of 50 and a score of 90. Four
    // shares of 200 give 100 - 160 = -60, the lowest score.
    return float(100.0 - double(total) / 5.0);
}

TQelQmBestRow QelQmBestRow(const TQelDataset &ACandidates, const TQelQmAddressTexts &ACommand)
{
    // The fields are looked up here, before the loop, so a missing one is reported even when there
    // are no candidates.
    TCellTexts firstName(ACandidates, QStringLiteral("vorname"));
    TCellTexts lastName(ACandidates, QStringLiteral("nachname"));
    TCellTexts street(ACandidates, QStringLiteral("str"));
    TCellTexts houseNumber(ACandidates, QStringLiteral("hnr"));
    TQelQmBestRow best;
    TQelQmAddressTexts texts; // the buffers of every row
    for (int row = 0; row < ACandidates.RecordCount(); ++row) {
        QelQmNormaliseInto(firstName.At(row), nmFirstName, texts.FirstName);
        QelQmNormaliseInto(lastName.At(row), nmPlain, texts.LastName);
        QelQmNormaliseInto(street.At(row), nmStreet, texts.Street);
        QelQmLeadingDigitsInto(houseNumber.At(row), texts.HouseNumber);
        const float score = QelQmScore(ACommand, texts);
        // Strictly greater keeps the earlier of equal rows: scores 90, 96, 96 choose row 1.
        if (score > best.Score)
            best = {row, score};
    }
    return best;
}
