// This file contains the two layout panels with button docks of the form
// layouts: TQelSplitter with two parts and a splitter bar between them,
// TQelSingleSplitter with one part.
//
//   TQelSplitter (not vertical)             TQelSplitter (vertical)
//   +--------------+-+-----------------+    +----------------------+
//   | Dock1        |b| Dock2           |    | Dock1                |
//   +--------------+a+-----------------+    +----------------------+
//   | Panel1       |r| Panel2          |    | Panel1               |
//   |              | |                 |    +======== bar =========+
//   | (Panel1Size  | |                 |    | Dock2                |
//   |  wide)       | |                 |    +----------------------+
//   +--------------+-+-----------------+    | Panel2               |
//                                           +----------------------+
#pragma once

#include "uQelButtonDock.h"
#include "uQelControls.h"

class TQelSplitter : public TQelPanel {
public:
    TQelSplitter(QWidget *AOwner, bool AVertical);

    int Panel1Size() const { return FPanel1Size; }
    // Stores the value and sets part 1's design width (height when vertical).
    void SetPanel1Size(int AValue);
    TQelPanel *Panel1() const { return FPanel1; }
    TQelPanel *Panel2() const { return FPanel2; }
    TQelButtonDock *Dock1() const { return FDock1; }
    TQelButtonDock *Dock2() const { return FDock2; }
    bool Vertical() const { return FVertical; }

    // PlaceControls of Dock1, then of Dock2.
    void RefreshDocks();
    // Lays both parts out anew after a page was built: part 1 one unit
    // larger and back, each time with the layouts activated. It never runs
    // the event loop (that would fire command and page timers mid-build).
    void ResizePage();

private:
    int FPanel1Size = 0;
    bool FVertical;
    TQelPanel *FPanel01; // the part panels, owned by the splitter
    TQelPanel *FPanel02;
    TQelSplitterBar *FSplit;
    TQelButtonDock *FDock1;
    TQelButtonDock *FDock2;
    TQelPanel *FPanel1;
    TQelPanel *FPanel2;
};

class TQelSingleSplitter : public TQelPanel {
public:
    explicit TQelSingleSplitter(QWidget *AOwner);
    TQelPanel *Panel1() const { return FPanel1; }
    TQelButtonDock *Dock1() const { return FDock1; }
    // PlaceControls of Dock1.
    void RefreshDocks();

private:
    TQelPanel *FPanel01; // owned by the panel
    TQelButtonDock *FDock1;
    TQelPanel *FPanel1;
};
