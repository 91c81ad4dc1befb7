// This file contains the main program of QelClientFM: the application
// object, the process-wide objects in their order, the main window and the
// event loop.
#include "foMain.h"
#include "uQelIconFont.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    QelLoadIconFonts();
    int result = 0;
    {
        TfrmMain main;
        main.show();
        result = app.exec();
    }
    return result;
}
