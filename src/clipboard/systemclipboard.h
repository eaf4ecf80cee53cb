#pragma once

#include "clipboard/clipboard.h"

/// The desktop's clipboard, plain text only.
class SystemClipboard : public Clipboard {
public:
    bool hasText() const override;
    QString text() const override;
    void setText(const QString &text) override;
};
