// The fixture of the tests of the code editor's two wizards: the platform
// tables with a second connection "second" to the same database, the code
// editor shown offscreen on its "SimpleGrid Wizard" page with a statement
// prepared, opened and configured, the lookup and special lists of the data
// cache, and a screenshot; beside it the process-wide caches around an
// editor, and the code a wizard writes built again in a root interpreter of
// its own.
#pragma once

#include "uCodeToolsTest.h"

#include "foQelCode.h"
#include "uAdminRights.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class TQelInterpreter;
class TQelSimpleGrid;

namespace qeltest {

class WizardTest : public CodeToolsTest {
protected:
    // The scratch database with the platform tables of generation 303, the
    // connection "second" to the same database and the data module on it;
    // false when the test is skipped or failed.
    bool SetUpWizardPlatform();
    // FCode shown offscreen on its "SimpleGrid Wizard" page with ASql
    // prepared, opened and configured (the grid bodies registered).
    void OpenWizardPage(const QString &ASql);
    // The lookup lists ALookupLists and the special lists "colours" and
    // "sizes", the last with the list ASizes (statements whose quotes are
    // doubled, as in a string literal).
    void InsertLookupLists(const QString &ALookupLists, const QString &ASizes) const;
    // FCode's picture as artifacts/<AName> beside the test program.
    void SaveScreenshot(const QString &AName) const;

    std::unique_ptr<TfrmQelCode> FCode;
};

// The process-wide caches while this lives, freed after the code editor
// ACode, whose preview's columns hold their lists.
class TEditorCaches {
public:
    explicit TEditorCaches(std::unique_ptr<TfrmQelCode> &ACode);
    ~TEditorCaches();
    TEditorCaches(const TEditorCaches &) = delete;
    TEditorCaches &operator=(const TEditorCaches &) = delete;

private:
    std::unique_ptr<TfrmQelCode> &FCode;
};

// ACode, as a wizard's Code tab writes it, run in a root interpreter of its
// own between the preview lines (the rights, AFrmLine, the page, its
// division and category) and "#page_ready".
class TRebuiltPage {
public:
    TRebuiltPage(const QString &AFrmLine, const QString &ACode);
    ~TRebuiltPage();
    TRebuiltPage(const TRebuiltPage &) = delete;
    TRebuiltPage &operator=(const TRebuiltPage &) = delete;
    // The grid of the page's first segment; none without a page or grid.
    TQelSimpleGrid *Grid() const { return FGrid; }

private:
    QWidget FPanel;
    std::unique_ptr<TQelInterpreter> FInter;
    TQelSimpleGrid *FGrid = nullptr; // not owned
};

} // namespace qeltest
