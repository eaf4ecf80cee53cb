#pragma once

#include <QString>

/// The system clipboard's plain text. A clipboard that cannot be read counts
/// as one without text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool hasText() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};
