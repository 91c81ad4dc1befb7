// This file contains the start-up shared by the benchmarks of page forms:
// a data module on one settings section and a root interpreter with a page
// form on a shown panel, and the run of QSL code that ends the program on
// an error.
#pragma once

#include "dmMain.h"
#include "uQelError.h"
#include "uQelInterpreter.h"
#include "uQelInterpreterModuleList.h"
#include "uQelStringList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

inline void RunQsl(TQelInterpreter &ARoot, const QString &ACode)
{
    try {
        ARoot.ExecuteCode(QelSplitLines(ACode));
    } catch (const EQelError &e) {
        std::fprintf(stderr, "QSL failed: %s\n", qPrintable(e.Message()));
        std::exit(1);
    }
}

// The user settings folder of the data modules here, a scratch folder that
// outlives the data layer (which writes the user settings file when it
// goes, after the benchmark's own folders are gone).
inline const QString &BenchUserFolder()
{
    static const QTemporaryDir dir;
    static const QString folder = [] {
        QDir().mkpath(dir.filePath("user"));
        return dir.filePath("user") + u'/';
    }();
    return folder;
}

// A data module on the settings section ASection (database "bench") and a
// root interpreter "I1" with a page form on a shown panel.
struct TBenchForm {
    explicit TBenchForm(const QString &ASection)
    {
        const QString ini = Dir.filePath("QelClientFM.ini");
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write(("[DB]\ndb_1=bench\n" + ASection).toUtf8());
        f.close();
        Dm = std::make_unique<TdataMain>(TdataMain::TPlaces{Dir.path(), ini, BenchUserFolder()});
        Dm->InitWithoutLogin();
        Panel.resize(1000, 700);
        Panel.show();
        Root = QelNewRootInterpreter(itClient, QStringLiteral("I1"),
                                     [&](TQelInterpreter &ARoot) { ARoot.SetParentPanel(&Panel); });
        RunQsl(*Root, QStringLiteral("#frm y=page"));
    }
    QTemporaryDir Dir;
    std::unique_ptr<TdataMain> Dm;
    QWidget Panel;
    std::unique_ptr<TQelInterpreter> Root;
};
