// This file contains the bare dialog the start-up benchmark compares the
// client with: a Qt program that shows a dialog of the login dialog's size.
#include <QApplication>
#include <QDialog>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Login"));
    dialog.setFixedSize(220, 252);
    dialog.show();
    return app.exec();
}
