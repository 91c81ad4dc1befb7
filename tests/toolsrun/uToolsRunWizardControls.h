// This file contains what the steps of the grid and value-list wizards
// share: the prepared "SimpleGrid Wizard" page of the code steps' editor,
// and setting, clicking and listing a wizard's controls by object name.
// AStep names the step family ("gw", "vw") in the messages.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TfrmWizPage;
class TQelSimpleGrid;

// The editor's wizard page, prepared as the editor's first show does (once).
TfrmWizPage &ToolsRunWizardPage();
// The number AText; raises "<step>: not a number: <text>".
int ToolsRunNumber(const QString &AStep, const QString &AText);
// The control of that object name inside APanel; raises "<step>: no control
// <name>".
QWidget &ToolsRunWizControl(QWidget &APanel, const QString &AStep, const QString &AName);
// "<step> set NAME VALUE": a control changed as a user would: an edit's text,
// a combo box's entry (also chosen when it was shown already), a spin box's
// number, a check box's "yes" or "no", a list's entry; a disabled control
// is refused ("<step> set: disabled <name>").
void ToolsRunWizSet(QWidget &APanel, const QString &AStep, const QStringList &AArgs);
// "<step> click NAME": the button of that object name or, when none, of that
// caption (which must be unique).
void ToolsRunWizClick(QWidget &APanel, const QString &AStep, const QStringList &AArgs);
// "<step> list NAME": a list's or combo box's entries, the current one after
// "> "; a table's rows, its cells separated by tabs, the current cell's row
// after "> ".
void ToolsRunWizList(QWidget &APanel, const QString &AStep, const QStringList &AArgs);
// "<step> grid": a line per header, data and footer row ("h1", "d1", "f1"),
// then the texts of its cells; raises "<step> grid: no preview grid".
void ToolsRunWizPrintGrid(TQelSimpleGrid *AGrid, const QString &AStep);
