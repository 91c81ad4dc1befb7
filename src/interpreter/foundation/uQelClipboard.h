// This file contains TQelClipboard, the one process-wide clipboard wrapper:
// the clipboard's content as text, and nothing (the empty text) where the
// platform offers no clipboard.
#pragma once

#include <QString>
#include <memory>

// The clipboard service under the wrapper: Qt's clipboard in the program,
// an own one in tests.
class TQelClipboardService {
public:
    virtual ~TQelClipboardService() = default;
    // The content as text; the empty text when it holds no text.
    virtual QString Text() const = 0;
    virtual void SetText(const QString &AText) = 0;
};

class TQelClipboard {
public:
    // Asks the platform for its clipboard (a GUI application must exist).
    TQelClipboard();
    ~TQelClipboard();
    TQelClipboard(const TQelClipboard &) = delete;
    TQelClipboard &operator=(const TQelClipboard &) = delete;

    // The clipboard's text; empty without a clipboard or for content that is
    // no text (a picture).
    QString AsText() const;
    // Puts a text on the clipboard; nothing without a clipboard.
    void SetAsText(const QString &AText);
    bool HasClip() const { return FHasClip; }

    // Replaces the service (tests); nullptr leaves the wrapper without one.
    void SetService(std::unique_ptr<TQelClipboardService> AService);
    // Qt's clipboard as a service; nullptr without a GUI application.
    static std::unique_ptr<TQelClipboardService> PlatformService();

private:
    std::unique_ptr<TQelClipboardService> FClip; // owned
    bool FHasClip = false;
};

// The process-wide wrapper, created at the first use.
TQelClipboard &QelClipboard();
