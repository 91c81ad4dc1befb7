// Tests of the functions of the "var" module that need C++ around the
// script: file sizes and times, a file dialog stub, the administrator flags
// of a user, and the parameter-count errors no script can reach.
#include "QslVarFixture.h"

#include "uQelFileFunctions.h"
#include "uQelTestFunctions.h"

#include <QDateTime>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

using qeltest::QslVarTest;

namespace {

// A file dialog that answers as told and records what it was asked.
class TStubFileDialog : public IQelFileDialogService {
public:
    // Registers the stub while it is being built, so a test only has to declare one to have the
    // dialog function reach it.
    TQelServiceRegistration<IQelFileDialogService> Registration{QelFileDialogServiceSlot, *this};
    // Hands over the chosen name whatever the outcome is. A cancelled dialog therefore still
    // carries a file name, and the test can see that the function answers "abort" instead of
    // passing it on.
    TOutcome ChooseFile(bool ASave, const QString &AFilter, const QString &ADefaultSuffix,
                        QString &AFileName) override
    {
        Save = ASave;
        Filter = AFilter;
        Suffix = ADefaultSuffix;
        AFileName = Chosen;
        return Outcome;
    }
    TOutcome Outcome = fdChosen;
    QString Chosen = QStringLiteral("/home/u/Berichte/März.pdf");
    // Save, Filter and Suffix hold the latest request only; each call overwrites them, so a check
    // has to follow its own run.
    bool Save = false;
    QString Filter, Suffix;
};

// A user whose two administrator flags differ.
class TAdminFlags : public IQelUserRights {
public:
    // Takes the login flag first and then the right, in the order of the table in the test below.
    // Two bools swapped by mistake would still compile.
    TAdminFlags(bool ALogin, bool ARight) : FLogin(ALogin), FRight(ARight) {}
    bool RightIsAdmin() const override { return FRight; }
    bool LoginIsAdmin() const override { return FLogin; }
    // No groups are given, so the two flags are all that this user offers for a decision.
    QStringList UserGroups() const override { return {}; }

private:
    bool FLogin, FRight;
};

} // namespace

TEST_F(QslVarTest, FileInfoSizesTimesAndExistence)
{
    struct TCase {
        qint64 Size;
        const char *Plain, *Point, *Auto, *Kb;
    };
    // The sizes sit at the edges of the units: 1023 stays in bytes, 1024 becomes 1,00 kB and
    // 1048576 becomes 1,00 MB. size_kb rounds to the nearest whole number: 1500 ÷ 1024 = 1,46
    // gives 1, 1023 gives 1 as well, and 3000000000 ÷ 1024 = 2929687,5 gives 2.929.688. That
    // largest size also does not fit into a signed 32-bit number.
    const TCase cases[] = {
        {1500, "1500", "1.500", "1,46 kB", "1 kB"},
        {1024, "1024", "1.024", "1,00 kB", "1 kB"},
        {1048576, "1048576", "1.048.576", "1,00 MB", "1.024 kB"},
        {3000000000LL, "3000000000", "3.000.000.000", "2,79 GB", "2.929.688 kB"},
        {0, "0", "0", "0 Byte", "0 kB"},
        {1023, "1023", "1.023", "1023 Byte", "1 kB"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Size);
        QFile file(path("f.bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(c.Size)); // sparse where large
        file.close();
        Root->SetValues(1, path("f.bin"));
        // One keyword is written in capitals to show that its case does not matter.
        EXPECT_EQ(Run("#setval n=0 z=\"$FILEINFO($VAL(1),size)|$FILEINFO($VAL(1),size_point)|"
                      "$FILEINFO($VAL(1),SIZE_AUTO)|$FILEINFO($VAL(1),size_kb)\""),
                  "");
        EXPECT_EQ(Root->GetValues(0), QString("%1|%2|%3|%4").arg(c.Plain, c.Point, c.Auto, c.Kb));
    }

    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
    // The first entry is the access time and the second the modification time. The local time goes
    // through epoch seconds and comes back as local time, so the expected texts do not depend on
    // the zone.
    const timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("f.bin")).constData(), times, 0), 0);
    // Value 1 still names f.bin from the last pass of the loop. The brackets make the empty result
    // of an unknown keyword visible.
    EXPECT_EQ(Run("#setval n=0 z=\"$FILEINFO($VAL(1),date)|$FILEINFO($VAL(1),date_yyyy)|"
                  "$FILEINFO($VAL(1),datetime)|$FILEINFO($VAL(1),datetime_yyyy)|"
                  "$FILEINFO($VAL(1),exists)|[$FILEINFO($VAL(1),other)]\""),
              "");
    EXPECT_EQ(Root->GetValues(0), "05.03.2024|20240305|05.03.2024 07:08:09|20240305070809|Y|[]");

    // A missing file is no error: the sizes are zero, the date is empty, and only "exists" tells
    // it apart from an empty file.
    Root->SetValues(1, path("missing.bin"));
    EXPECT_EQ(
        Run("#setval n=0 z=\"$FILEINFO($VAL(1),size)|$FILEINFO($VAL(1),size_auto)|"
            "$FILEINFO($VAL(1),size_kb)|[$FILEINFO($VAL(1),date)]|$FILEINFO($VAL(1),exists)\""),
        "");
    EXPECT_EQ(Root->GetValues(0), "0|0 Byte|0 kB|[]|N");

    // A folder does not exist as a file; a mask takes the first match's size.
    writeFile("b.dat", "bb");
    // A.dat has one byte and b.dat two, and A.dat is written last. The size 1 expected for the
    // mask thus shows that the match is taken by name and not by order of creation.
    writeFile("A.dat", "a");
    Root->SetValues(1, FDir->path());
    Root->SetValues(2, path("*.dat"));
    EXPECT_EQ(
        Run("#setval n=0 "
            "z=\"$FILEINFO($VAL(1),exists)|$FILEINFO($VAL(2),size)|$FILEINFO($VAL(2),exists)\""),
        "");
    EXPECT_EQ(Root->GetValues(0), "N|1|N");
}

TEST_F(QslVarTest, FileDialogThroughTheService)
{
    // Without a service (qslrun, tests) every dialog is cancelled, as the
    // client's is without a display.
    EXPECT_EQ(Run("#setval n=0 z=$FILEDIALOG(save,PDF|*.pdf|All|*.*,pdf)"), "");
    // This part has to come before the stub is declared, since from then on a service is
    // registered.
    EXPECT_EQ(Root->GetValues(0), "abort");
    const QStringList noDisplay{"$FILEDIALOG - no display"};
    EXPECT_EQ(LogOf("W"), noDisplay);

    TStubFileDialog dialog;
    EXPECT_EQ(Run("#setval n=0 z=$FILEDIALOG(Save,PDF|*.pdf|All|*.*,pdf)"), "");
    EXPECT_EQ(Root->GetValues(0), "/home/u/Berichte/März.pdf");
    EXPECT_TRUE(dialog.Save);
    // The parameter lists names and masks in turn, divided by "|"; each pair becomes one entry in
    // the form Qt's dialogs take, with ";;" between entries.
    EXPECT_EQ(dialog.Filter, "PDF (*.pdf);;All (*.*)");
    EXPECT_EQ(dialog.Suffix, "pdf");

    // Without parameters the dialog is one for opening. Save was true after the run before, so
    // false here shows that the flag was passed anew.
    EXPECT_EQ(Run("#setval n=0 z=$FILEDIALOG()"), "");
    EXPECT_FALSE(dialog.Save);
    EXPECT_EQ(dialog.Filter, "");

    dialog.Outcome = IQelFileDialogService::fdCancelled;
    EXPECT_EQ(Run("#setval n=0 z=$FILEDIALOG(open)"), "");
    EXPECT_EQ(Root->GetValues(0), "abort");
    EXPECT_EQ(LogOf("W"), noDisplay) << "a cancelled dialog warns of nothing";

    dialog.Outcome = IQelFileDialogService::fdNoDisplay;
    EXPECT_EQ(Run("#setval n=0 z=$FILEDIALOG(open)"), "");
    EXPECT_EQ(Root->GetValues(0), "abort");
    // The log is not cleared between the runs, so the warning from the start of the test is still
    // there and this run adds the second.
    EXPECT_EQ(LogOf("W"), noDisplay + noDisplay);

    // Several masks of one entry are divided by ";" in the script and by blanks in the result. A
    // last name without a mask stays as it is.
    EXPECT_EQ(QelDialogFilter("Bilder|*.png;*.jpg|Alle"), "Bilder (*.png *.jpg);;Alle");
}

TEST_F(QslVarTest, AdministratorFlagsOfTheLoginAndOfTheRights)
{
    struct TCase {
        bool Login, Right;
        const char *Expected; // $ADM(Y,N) $ADM() $RADM(Y,N) $RADM()
    };
    // Without parameters both functions give an empty text for an administrator and "N" for anyone
    // else, hence "Y||" where the flag is set. The two mixed rows show that $ADM follows the login
    // flag and $RADM the right.
    const TCase cases[] = {
        {true, true, "Y||Y|"},
        {true, false, "Y||N|N"},
        {false, true, "N|N|Y|"},
        {false, false, "N|N|N|N"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Expected);
        TAdminFlags user(c.Login, c.Right);
        // Declared after the user, so it is destroyed first at the end of each pass and never
        // refers to a user that is already gone.
        const TQelServiceRegistration<IQelUserRights> registration(QelUserRightsSlot, user);
        EXPECT_EQ(Run("#setval n=0 z=\"$ADM(Y,N)|$ADM()|$RADM(Y,N)|$RADM()\""), "");
        EXPECT_EQ(Root->GetValues(0), c.Expected);
    }
}

TEST_F(QslVarTest, ParameterErrorsOfTheFunctions)
{
    struct TCase {
        const char *Name;
        QStringList Params;
        const char *Error;
    };
    // Each row has too few parameters, except the bad pattern of $REGEX and the missing file of
    // $BASE64, which fail while the function works. Messages are compared whole, so their wording
    // and spelling count.
    const TCase cases[] = {
        {"$EMPTYVAR", {}, "Error: $EMPTYVAR(n) / $NEMPTYVAR(n) - number of params low"},
        {"$NEMPTYVAR", {}, "Error: $EMPTYVAR(n) / $NEMPTYVAR(n) - number of params low"},
        {"$BCALC", {"and", "Y"}, "Error: $BCALC - number of params too low"},
        {"$VT", {"a"}, "Error: $VT - number of params too low"},
        {"$VTRDB", {"a", "b"}, "Error: $VTRDB(item, value1, result1...) - count of params less 3"},
        {"$REGEX", {"a"}, "Error: $REGEX - Number of Params less 2"},
        {"$REGEX", {"a", "(b"}, "missing closing parenthesis"},
        {"$NUMBETWEEN", {"1", "2"}, "Error: $NUMBETWEEN - less then 3 parameters"},
        {"$DATEBETWEEN", {"1"}, "Error: $DATEBETWEEN - less then 3 parameters"},
        {"$INTMAX", {"5"}, "List index out of bounds (1)"},
        {"$INTMIN", {"5"}, "List index out of bounds (1)"},
        {"$BASE64", {"e"}, "Error: $BASE64 - Number of Params less 2"},
        {"$BASE64",
         {"ef", "missing.bin"},
         "Cannot open file \"missing.bin\". No such file or directory"},
        {"$FILEINFO", {"a"}, "Error: $FILEINFO needs at least two Parameters"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QString result;
        try {
            Var().ReplaceFunction(c.Name, c.Params, result);
            // Unlike FAIL, this does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const EQelError &E) {
            EXPECT_EQ(E.Message(), c.Error);
        }
    }
    // "$HASH" never fails: too few parameters give the empty text.
    QString result = "x";
    // The result starts as "x", so the empty text below shows that the function has set it.
    EXPECT_TRUE(Var().ReplaceFunction("$HASH", {"abc"}, result));
    EXPECT_EQ(result, "");
}

TEST_F(QslVarTest, Base64OfAFile)
{
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty. Three bytes make exactly four Base64 characters, so "AP8Q" has no padding.
    writeFile("b.bin", QByteArray("\x00\xff\x10", 3));
    Root->SetValues(1, path("b.bin"));
    EXPECT_EQ(Run("#setval n=0 z=$BASE64(EF,$VAL(1))"), "");
    EXPECT_EQ(Root->GetValues(0), "AP8Q");
}
