// This file contains the fixture of the mail and transfer tests: a root
// interpreter with the modules, a fresh folder that is also the program's
// data root (so "key/" lies inside it), the dialog service answering the
// host-key question as the test says, a clipboard of its own, and a
// progress service that can abort a transfer.
#pragma once

#include "uOsStuff.h"
#include "uQelClipboard.h"
#include "uQelFormsServices.h"
#include "uQelTransferProgress.h"
#include "uQslTestSupport.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Failure messages of these tests stream texts as they are.
inline std::ostream &operator<<(std::ostream &AOut, const QString &AText)
{
    return AOut << AText.toStdString();
}

namespace qeltest {

class TransferTestBase : public ::testing::Test,
                         public IQelDialogService,
                         public IQelTransferProgress {
public:
    // The dialog service: records every yes/no question, answers FYes.
    TQelDialogAnswer ExecModal(QDialog &, TQelDialogKind AKind, const QString &ATitle,
                               const QString &AText) override
    {
        Questions << ATitle + u'\n' + AText;
        if (AKind == dkYesNo)
            return Yes ? daYes : daNo;
        return daOk;
    }
    void ShowProgress(QDialog &) override {}
    // The progress service: records the calls, aborts after AbortAfter.
    void TransferProgress(TQelInterpreter &ARoot, const QString &AWord, qint64 ADone,
                          qint64 ATotal) override
    {
        ProgressWord = AWord;
        LastDone = ADone;
        LastTotal = ATotal;
        if (++ProgressCalls == AbortAfter)
            ARoot.SetProgressAborted(true);
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FOldRoot = RootFolder();
        SetRootFolder(FDir.path());
        QelClipboard().SetService(std::make_unique<TClip>());
    }
    void TearDown() override
    {
        SetRootFolder(FOldRoot);
        QelClipboard().SetService(TQelClipboard::PlatformService());
    }

    // Runs QSL text whose {NAME} placeholders are replaced from Vars ({D}
    // is the test's folder); answers the error that ended it, "" for none.
    QString Run(const QString &AText)
    {
        QString text = AText;
        text.replace(QStringLiteral("{D}"), Folder());
        for (auto it = Vars.cbegin(); it != Vars.cend(); ++it)
            text.replace(u'{' + it.key() + u'}', it.value());
        return FRoot.run(text);
    }
    // A line and the text of the "E" line that ends it.
    struct TErrorCase {
        const char *Line;
        const char *Error; // the run answers "Error: " and this
    };
    // Runs each line on a fresh log: it fails with its error, logged once.
    void ExpectErrors(std::initializer_list<TErrorCase> ACases)
    {
        for (const TErrorCase &c : ACases) {
            ClearLog();
            EXPECT_EQ(Run(QLatin1String(c.Line)),
                      QStringLiteral("Error: ") + QLatin1String(c.Error));
            EXPECT_EQ(Texts("E"), QStringList{QLatin1String(c.Error)}) << c.Line;
        }
    }
    QString Folder() const { return FDir.path(); }
    QString Path(const QString &AName) const { return QDir(FDir.path()).filePath(AName); }
    QStringList Texts(const char *AType) const { return FRoot.Log->texts(QLatin1String(AType)); }
    QString Dump() const { return FRoot.Log->dump(); }
    void ClearLog() { FRoot.Log->clear(); }
    QString Var(const QString &AName) const { return FRoot.Root->GetVariable(AName); }
    // The entries of a local folder (hidden ones too), sorted.
    QStringList Entries(const QString &AFolder) const
    {
        return QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }

public:
    static void WriteFile(const QString &APath, const QByteArray &ABytes);

protected:
    static QByteArray ReadFile(const QString &APath);

    QHash<QString, QString> Vars;
    bool Yes = false;
    QStringList Questions;
    int AbortAfter = -1;
    int ProgressCalls = 0;
    QString ProgressWord;
    qint64 LastDone = 0;
    qint64 LastTotal = 0;

private:
    class TClip : public TQelClipboardService {
    public:
        QString Text() const override { return FText; }
        void SetText(const QString &AText) override { FText = AText; }

    private:
        QString FText;
    };

    QTemporaryDir FDir;
    QString FOldRoot;
    QslRoot FRoot;
    TQelServiceRegistration<IQelDialogService> FDialogs{QelDialogServiceSlot, *this};
    TQelServiceRegistration<IQelTransferProgress> FProgress{QelTransferProgressSlot, *this};
};

} // namespace qeltest
