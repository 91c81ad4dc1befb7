// The "pdf" module with what C++ must set up or inspect: a file size limit
// reached mid-document, a working file on another file system, a module
// that goes with an open document, the dialogs and the opening of the file,
// and the shared steps as the exports call them outside any script line.
#include "uPdfTestTools.h"
#include "uQStringPrint.h"
#include "uOsStuff.h"
#include "uQelInterpreterServices.h"
#include "uQelPdfModule.h"
#include "uQslTestSupport.h"
#include "uTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Answers the save dialogs with a prepared name and records every dialog,
// message box and opened document.
class TRecordingServices : public IQelFileDialogService,
                           public IQelDesktopService,
                           public IQelMessageBoxService {
public:
    TOutcome ChooseFile(bool, const QString &AFilter, const QString &, QString &) override
    {
        Calls << QStringLiteral("asking dialog ") + AFilter;
        return fdCancelled;
    }
    TOutcome ChooseSaveFileUnasked(const QString &AFilter, const QString &ADefaultSuffix,
                                   QString &AFileName) override
    {
        Calls << QStringLiteral("save ") + AFilter + QStringLiteral(" suffix ") + ADefaultSuffix;
        AFileName = SaveAnswer;
        return AFileName.isEmpty() ? fdCancelled : fdChosen;
    }
    bool Run(const TShellOpenPlan &APlan) override
    {
        Calls << QStringLiteral("open ") + QUrl(APlan.Url).toLocalFile();
        return true;
    }
    void ShowError(const QString &AText) override { Calls << QStringLiteral("box ") + AText; }

    QString SaveAnswer;
    QStringList Calls;

private:
    TQelServiceRegistration<IQelFileDialogService> FDialogRegistration{QelFileDialogServiceSlot,
                                                                       *this};
    TQelServiceRegistration<IQelDesktopService> FDesktopRegistration{QelDesktopServiceSlot, *this};
    TQelServiceRegistration<IQelMessageBoxService> FBoxRegistration{QelMessageBoxServiceSlot,
                                                                    *this};
};

TQelPdfModule &pdfModule(qeltest::QslRoot &ARoot)
{
    return dynamic_cast<TQelPdfModule &>(*ARoot.Root->GetModule(QStringLiteral("pdf")));
}

QString lines(int ACount)
{
    QString script;
    for (int i = 0; i < ACount; ++i)
        script += QStringLiteral("#pdf_text c=\"line %1 of a document that grows\"\n").arg(i);
    return script;
}

class PdfModuleTest : public qeltest::TempDirTest {
protected:
    QStringList files() const { return QDir(FDir->path()).entryList(QDir::Files); }
};

// The limit strikes while pages are written: the stop reports it, the old
// file keeps its bytes, and no temporary file is left in the folder.
TEST_F(PdfModuleTest, ASizeLimitMidDocumentKeepsTheOldFile)
{
    const QByteArray old(3000, 'o');
    const QString file = writeFile(QStringLiteral("keep.pdf"), old);
    qeltest::QslRoot root;
    ASSERT_EQ(root.run(QStringLiteral("#pdf_start fn=") + file), QString());

    QString error;
    {
        const qeltest::FileSizeLimit limit(8192);
        error = root.run(lines(400) + QStringLiteral("#pdf_stop"));
    }

    EXPECT_EQ(error, QStringLiteral("Error: #pdf_stop, document not saved as ") + file +
                         QStringLiteral(": File too large"));
    EXPECT_EQ(readFile(QStringLiteral("keep.pdf")), old);
    EXPECT_EQ(files(), QStringList{QStringLiteral("keep.pdf")});
    EXPECT_FALSE(pdfModule(root).HasDocument());
}

// The working file on tmpfs cannot be renamed into the folder: it is copied
// beside the final file and renamed over it.  The old file's permissions
// stay, and a link stays a link to the replaced file.
TEST_F(PdfModuleTest, AWorkingFileOnAnotherFileSystemIsMovedIntoPlace)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/qel-pdf-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    struct stat first {
    }, second{};
    ASSERT_EQ(::stat(FDir->path().toLocal8Bit().constData(), &first), 0);
    ASSERT_EQ(::stat(shm.path().toLocal8Bit().constData(), &second), 0);
    ASSERT_NE(first.st_dev, second.st_dev) << "/dev/shm is no other file system here";

    const QString real = writeFile(QStringLiteral("real.pdf"), "old");
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    const QString link = path(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(real, link));
    const QString work = shm.filePath(QStringLiteral("work.pdf"));

    qeltest::QslRoot root;
    EXPECT_EQ(root.run(QStringLiteral("#pdf_start fn=") + link + QStringLiteral(" tfn=") + work +
                       QStringLiteral("\n#pdf_text c=moved\n#logi [$FILEINFO(") + work +
                       QStringLiteral(",exists)]\n#pdf_stop")),
              QString())
        << root.Log->dump().toStdString();
    EXPECT_EQ(root.Log->texts(QStringLiteral("I")), QStringList{QStringLiteral("[Y]")});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    pdftest::expectQpdfClean(real);
    EXPECT_TRUE(pdftest::text(real).contains(QStringLiteral("moved")));
    EXPECT_EQ(QFile::permissions(real),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ((QStringList{QStringLiteral("link.pdf"), QStringLiteral("real.pdf")}), files());
    EXPECT_TRUE(QDir(shm.path()).entryList(QDir::Files).isEmpty());
}

// A root that goes with an open document takes its working file along; the
// final name never appears.
TEST_F(PdfModuleTest, AModuleThatGoesLeavesNothingBehind)
{
    for (const bool named : {false, true}) {
        {
            qeltest::QslRoot root;
            const QString start =
                QStringLiteral("#pdf_start fn=") + path(QStringLiteral("a.pdf")) +
                (named ? QStringLiteral(" tfn=") + path(QStringLiteral("w.pdf")) : QString());
            ASSERT_EQ(root.run(start + u'\n' + lines(100)), QString());
            EXPECT_EQ(files().size(), 1);
        }
        EXPECT_EQ(files(), QStringList()) << (named ? "with tfn" : "beside fn");
    }
}

// The script's dialog: Qt's overwrite question is off and the Part's own
// message answers a chosen file that exists; the filter texts become Qt's.
TEST_F(PdfModuleTest, TheDialogsRefuseOrOverwriteAnExistingFile)
{
    TRecordingServices services;
    qeltest::QslRoot root;
    TQelPdfModule &module = pdfModule(root);
    services.SaveAnswer = path(QStringLiteral("chosen.pdf"));
    EXPECT_EQ(root.run(QStringLiteral("#pdf_start\n#pdf_text c=chosen\n#pdf_stop")), QString());
    pdftest::expectQpdfClean(services.SaveAnswer);

    EXPECT_EQ(root.run(QStringLiteral("#pdf_start\n#pdf_text c=refused\n#pdf_line\n"
                                      "#logi [$PDF_PAGE()]")),
              QString());
    EXPECT_FALSE(module.HasDocument());
    EXPECT_FALSE(pdftest::text(services.SaveAnswer).contains(QStringLiteral("refused")));

    QString chosen;
    EXPECT_TRUE(module.PdfSaveDialog(chosen));
    EXPECT_EQ(chosen, services.SaveAnswer);
    services.SaveAnswer.clear();
    EXPECT_FALSE(module.PdfSaveDialog(chosen));
    const QString scriptDialog = QStringLiteral("save FILTER_PDF suffix pdf");
    const QString exportDialog =
        QStringLiteral("save PDF-Dateien *.pdf (*.pdf);;Alle Dateien *.* (*.*) suffix pdf");
    EXPECT_EQ(services.Calls,
              (QStringList{scriptDialog, scriptDialog, QStringLiteral("box FILE_EXISTS"),
                           exportDialog, exportDialog}));
}

// "o" opens the file only when it was saved.
TEST_F(PdfModuleTest, OnlyASavedFileIsOpened)
{
    TRecordingServices services;
    qeltest::QslRoot root;
    const QString file = path(QStringLiteral("open.pdf"));
    EXPECT_EQ(root.run(QStringLiteral("#pdf_start fn=") + file + QStringLiteral("\n#pdf_stop o=Y")),
              QString());
    EXPECT_EQ(services.Calls, QStringList{QStringLiteral("open ") + file});
    pdftest::expectQpdfClean(file);
    services.Calls.clear();
    const QString missing = path(QStringLiteral("missing/open.pdf"));
    EXPECT_EQ(root.run(QStringLiteral("#pdf_start fn=") + missing + QStringLiteral(" tfn=") +
                       path(QStringLiteral("w.pdf")) + QStringLiteral("\n#pdf_stop o=Y")),
              QStringLiteral("Error: #pdf_stop, document not saved as ") + missing +
                  QStringLiteral(": No such file or directory (kept in ") +
                  path(QStringLiteral("w.pdf")) + u')');
    EXPECT_EQ(services.Calls, QStringList());
}

// The export calls the steps outside any script line: every parameter they
// read takes its default, whatever the last line said; the orientation
// changes between pages; the stop opens the file.
TEST_F(PdfModuleTest, TheExportRunsTheStepsWithDefaults)
{
    TRecordingServices services;
    qeltest::QslRoot root;
    TQelPdfModule &module = pdfModule(root);
    ASSERT_EQ(root.run(QStringLiteral("#logi tfn=") + path(QStringLiteral("stale.pdf")) +
                       QStringLiteral(" pal=N sleep=-1 o=N")),
              QString());
    const QString file = path(QStringLiteral("export.pdf"));
    module.CmdPdfStart(true, true, file);
    ASSERT_TRUE(module.HasDocument());
    EXPECT_EQ(module.PageSize(), QSizeF(842, 595));
    EXPECT_FLOAT_EQ(module.Zoom(), 842.0f / 297);
    module.PdfDrawText(QStringLiteral("header"), QPointF(42.5, module.Y()));
    module.SetLandscape(false);
    module.PdfNewPage();
    TQelPdfFontStyle style = module.FontStyle();
    style.Size = 8;
    style.Embolden = true;
    module.SetFontStyle(style);
    const float x = module.PdfTextOffset(QStringLiteral("2"), float(module.PageSize().width()) - 10,
                                         taRightJustify);
    module.PdfDrawText(QStringLiteral("2"), QPointF(double(x), module.PageSize().height() - 10));
    module.CmdPdfStop(true);

    EXPECT_EQ(services.Calls, QStringList{QStringLiteral("open ") + file});
    EXPECT_EQ(files(), QStringList{QStringLiteral("export.pdf")});
    pdftest::expectQpdfClean(file);
    EXPECT_EQ(pdftest::pageSizes(file), (std::vector<QSizeF>{{842, 595}, {595, 842}}));
    const auto words = pdftest::words(file);
    EXPECT_NEAR(pdftest::word(words, QStringLiteral("2")).XMax, 595 - 12, 0.5);
    EXPECT_EQ(pdftest::word(words, QStringLiteral("2")).Page, 2);
}

// Without Lato the system's fallback family serves, and one warning per
// process names it: qslrun runs on a font configuration that holds DejaVu
// alone.
TEST_F(PdfModuleTest, WithoutLatoOneWarningNamesTheFallback)
{
    const QString config = writeFile(
        QStringLiteral("fonts.conf"),
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                       "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                       "<cachedir>%1</cachedir></fontconfig>\n")
            .arg(path(QStringLiteral("cache")))
            .toUtf8());
    const QString script =
        writeFile(QStringLiteral("fallback.qsl"),
                  "#pdf_start fn=a.pdf\n#pdf_font s=12 b=Y\n#pdf_text c=text\n#pdf_stop\n"
                  "#pdf_start fn=b.pdf\n#pdf_stop\n");
    QProcess qslrun;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qslrun.setProcessEnvironment(env);
    qslrun.setWorkingDirectory(FDir->path());
    qslrun.start(QStringLiteral(QEL_QSLRUN_PATH), {script});
    ASSERT_TRUE(qslrun.waitForFinished(60000));
    const QStringList out =
        QString::fromUtf8(qslrun.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 1) << out.join(u'\n').toStdString();
    static const QRegularExpression warning(
        QStringLiteral("^W\tPDF font Lato not installed, (DejaVu[^\t]*) used$"));
    const QRegularExpressionMatch match = warning.match(out.first());
    ASSERT_TRUE(match.hasMatch()) << out.first().toStdString();
    EXPECT_EQ(qslrun.exitCode(), 0);
    const QStringList fonts = pdftest::fonts(path(QStringLiteral("a.pdf")));
    ASSERT_FALSE(fonts.isEmpty());
    const QString family = match.captured(1).remove(u' ');
    EXPECT_TRUE(fonts.first().startsWith(family)) << fonts.join(u'\n').toStdString();
}

} // namespace
