// This file contains the filtered line edit (see uQelEdit.h).
#include "uQelEdit.h"

#include "uQelAlignLayout.h"
#include "uQelPageEvents.h"

#include <QKeyEvent>
#include <QValidator>

// The digit test takes ASCII 0 to 9 only, so digits of other scripts are refused where the type is
// filtered.
bool QelEditAccepts(TQelPageCellType ADataType, QChar AChar)
{
    const bool digit = AChar >= u'0' && AChar <= u'9';
    switch (ADataType) {
    case ctCurr:
    case ctCurr4:
    case ctCurrInt:
        return digit || AChar == u'\b' || AChar == u',' || AChar == u'-';
    case ctInt:
        return digit || AChar == u'\b' || AChar == u'-';
    case ctDate:
        return digit || AChar == u'.';
    default:
        return true;
    }
}

bool QelEditHasDateShortcuts(TQelPageCellType ADataType)
{
    return QelCellIsDate(ADataType);
}

std::optional<QDate> QelDateShortcut(QChar AChar, const QDate &AToday)
{
    // Lower case first, so that "G" and "Ü" meet the same cases as "g" and "ü". addDays crosses
    // month ends: with 1 March 2024 as today, "v" gives 28 February 2024.
    switch (AChar.toLower().unicode()) {
    case u'g':
    case u'y':
        return AToday.addDays(-1);
    case u'h':
    case u't':
        return AToday;
    case u'm':
        return AToday.addDays(1);
    case u'v':
        return AToday.addDays(-2);
    case 0x00FC: // ü
        return AToday.addDays(2);
    default:
        return std::nullopt;
    }
}

QString QelExpandDateText(const QString &AText)
{
    // The test for a point keeps finished texts as they are: "010224" becomes "01.02.24", which
    // has 8 characters itself and would be split again at the next Enter.
    if ((AText.size() != 6 && AText.size() != 8) || AText.contains(u'.'))
        return AText;
    return AText.left(2) + u'.' + AText.mid(2, 2) + u'.' + AText.mid(4);
}

TQelEdit::TQelEdit(QWidget *AOwner) : QLineEdit(AOwner)
{
    QelSetDesignHeight(this, 22);
    Clock = [] { return QDate::currentDate(); };
}

namespace {

// Typed and pasted text pass the validator: it turns them into one case.
class TQelCaseValidator : public QValidator {
public:
    TQelCaseValidator(QObject *AParent, bool AUpper) : QValidator(AParent), FUpper(AUpper) {}
    State validate(QString &AInput, int &) const override
    {
        // Changes the text in place and accepts it, so the validator converts but never refuses
        // input.
        AInput = FUpper ? AInput.toUpper() : AInput.toLower();
        return Acceptable;
    }

private:
    bool FUpper;
};

} // namespace

void TQelEdit::SetCharCase(TQelEditCharCase ACase)
{
    FCharCase = ACase;
    // Fetched before the change and deleted after it, so the edit never refers to a freed
    // validator; setValidator does not delete the previous one. On the first call it is null,
    // which delete allows.
    const QValidator *old = validator();
    setValidator(ACase == eccNormal ? nullptr : new TQelCaseValidator(this, ACase == eccUpperCase));
    delete old;
}

namespace {

bool IsEditingShortcut(const QKeyEvent *AEvent)
{
    // These combinations reach QLineEdit even if their event carries a printable text; Ctrl with
    // another key is judged by its text below.
    if (!(AEvent->modifiers() & Qt::ControlModifier))
        return false;
    switch (AEvent->key()) {
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_A:
    case Qt::Key_Z:
        return true;
    default:
        return false;
    }
}

} // namespace

void TQelEdit::keyPressEvent(QKeyEvent *AEvent)
{
    const QString text = AEvent->text();
    // Arrows and similar keys have an empty text and so do not count as typed.
    const bool typed = text.size() == 1 && (text.at(0).isPrint() || text.at(0) == u'\b');
    if (!typed || IsEditingShortcut(AEvent) || AEvent->key() == Qt::Key_Backspace) {
        // Backspace arrives as a key with the text "\b" on some platforms;
        // it is filtered only where the table lets it through anyway.
        QLineEdit::keyPressEvent(AEvent);
        return;
    }
    const QChar c = text.at(0);
    if (QelEditHasDateShortcuts(DataType)) {
        // Must come before the filter, which refuses letters for ctDate and would drop the
        // shortcut. An empty Clock falls back to the system date.
        if (std::optional<QDate> day = QelDateShortcut(c, Clock ? Clock() : QDate::currentDate())) {
            setText(day->toString(QStringLiteral("dd.MM.yyyy")));
            AEvent->accept();
            return;
        }
    }
    if (!QelEditAccepts(DataType, c)) {
        // Accepted but not handed to QLineEdit: the character is dropped and the key does not
        // travel on to the parent widget.
        AEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TQelEdit::keyReleaseEvent(QKeyEvent *AEvent)
{
    QLineEdit::keyReleaseEvent(AEvent);
    // A key held down sends repeated releases; only the real one goes on, so OnFilter runs once
    // per key press.
    if (AEvent->isAutoRepeat())
        return;
    const int key = AEvent->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_F12)
        return;
    QelPageEventEntry([&] {
        // Expanded before OnFilter, so that the handler already reads the text with points.
        if (QelEditHasDateShortcuts(DataType)) {
            const QString expanded = QelExpandDateText(text());
            if (expanded != text())
                setText(expanded);
        }
        if (OnFilter)
            OnFilter(this);
    });
}

bool TQelEdit::event(QEvent *AEvent)
{
    // Tab and Backtab reach the edit here, before focus handling; the basic
    // handling (focus to the next control) is all the edit does with them.
    return QLineEdit::event(AEvent);
}
