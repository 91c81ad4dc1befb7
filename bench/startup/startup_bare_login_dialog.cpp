// This file contains the second dialog the start-up benchmark compares the
// client with: a Qt program that shows a dialog of the login dialog's size
// with its labels, edits, list and buttons, so that it also sets up the fonts
// for their texts (which the empty bare dialog never needs).
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Login"));
    dialog.setFixedSize(220, 252);
    (new QLabel(QStringLiteral("Username"), &dialog))->setGeometry(8, 8, 193, 16);
    (new QLineEdit(&dialog))->setGeometry(8, 26, 193, 22);
    (new QLabel(QStringLiteral("Password"), &dialog))->setGeometry(8, 64, 193, 16);
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(8, 82, 193, 22);
    (new QLabel(QStringLiteral("Database"), &dialog))->setGeometry(8, 144, 193, 16);
    auto *database = new QComboBox(&dialog);
    database->addItem(QStringLiteral("Demo"));
    database->setGeometry(8, 162, 193, 22);
    (new QPushButton(QStringLiteral("Ok"), &dialog))->setGeometry(16, 211, 80, 22);
    (new QPushButton(QStringLiteral("Abort"), &dialog))->setGeometry(112, 211, 80, 22);
    dialog.show();
    return app.exec();
}
