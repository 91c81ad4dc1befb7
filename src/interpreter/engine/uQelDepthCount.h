// This file contains TQelDepthCount, the guard of the root's depth counters
// (nested runs, replacements of texts from data, untraced replacements): it
// counts one level for its life and takes it back on every way out.
#pragma once

class TQelDepthCount {
public:
    explicit TQelDepthCount(int &ADepth) : FDepth(ADepth) { ++FDepth; }
    ~TQelDepthCount() { --FDepth; }
    TQelDepthCount(const TQelDepthCount &) = delete;
    TQelDepthCount &operator=(const TQelDepthCount &) = delete;

private:
    int &FDepth;
};
