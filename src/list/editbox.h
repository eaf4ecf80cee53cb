#pragma once

#include <QRect>
#include <QString>

/// The in-place edit box Text1 as the editing logic sees it. Geometry is in
/// twips in the main window's coordinates. The widgets layer adapts a
/// QLineEdit; PlainEditBox serves logic tests.
class EditBox {
public:
    virtual ~EditBox() = default;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual QString text() const = 0;
    /// Replaces the text; the change handling of the editor runs.
    virtual void setText(const QString &text) = 0;
    virtual int selStart() const = 0;
    virtual int selLength() const = 0;
    virtual void setSelection(int start, int length) = 0;
    virtual QString selectedText() const { return text().mid(selStart(), selLength()); }
    /// Replaces the selected text; the caret ends after the inserted text.
    virtual void replaceSelection(const QString &text) = 0;
    virtual int maxLength() const = 0;
    virtual void setMaxLength(int length) = 0;
    virtual QRect geometryTwips() const = 0;
    virtual void setGeometryTwips(const QRect &rect) = 0;
    virtual void setFocus() = 0;
    /// Turns the input method's composition off (true) for typing extensions.
    virtual void setInputMethodOff(bool off) = 0;
};

/// An edit box with no widget behind it.
class PlainEditBox : public EditBox {
public:
    bool isVisible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }
    QString text() const override { return m_text; }
    void setText(const QString &text) override
    {
        // The length limit restricts typing only.
        m_text = text;
        m_selStart = int(m_text.size());
        m_selLength = 0;
    }
    int selStart() const override { return m_selStart; }
    int selLength() const override { return m_selLength; }
    void setSelection(int start, int length) override
    {
        m_selStart = qBound(0, start, int(m_text.size()));
        m_selLength = qBound(0, length, int(m_text.size()) - m_selStart);
    }
    void replaceSelection(const QString &text) override
    {
        m_text.replace(m_selStart, m_selLength, text);
        m_selStart += int(text.size());
        m_selLength = 0;
    }
    int maxLength() const override { return m_maxLength; }
    void setMaxLength(int length) override { m_maxLength = length; }
    QRect geometryTwips() const override { return m_geometry; }
    void setGeometryTwips(const QRect &rect) override { m_geometry = rect; }
    void setFocus() override { m_focused = true; }
    void setInputMethodOff(bool off) override { m_imeOff = off; }
    bool hasFocus() const { return m_focused; }
    bool inputMethodOff() const { return m_imeOff; }

private:
    bool m_visible = false;
    bool m_focused = false;
    bool m_imeOff = false;
    QString m_text;
    int m_selStart = 0;
    int m_selLength = 0;
    int m_maxLength = 256;
    QRect m_geometry;
};
