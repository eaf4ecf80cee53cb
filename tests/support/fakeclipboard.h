#pragma once

#include "clipboard/clipboard.h"

/// A clipboard held in memory; holdsText false stands for a clipboard with no
/// text on it (an image, say).
class FakeClipboard : public Clipboard {
public:
    bool holdsText = false;
    QString content;
    int writes = 0;

    bool hasText() const override { return holdsText; }
    QString text() const override { return holdsText ? content : QString(); }
    void setText(const QString &text) override
    {
        holdsText = true;
        content = text;
        ++writes;
    }
    void hold(const QString &text)
    {
        holdsText = true;
        content = text;
    }
};
