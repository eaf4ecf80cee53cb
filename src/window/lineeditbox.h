#pragma once

#include "list/editbox.h"

#include <QLineEdit>

struct AppState;

/// Text1: a borderless line edit. Enter is reported instead of handled, and
/// the window's menu shortcuts come before the line edit's own keys.
class EditLine : public QLineEdit {
    Q_OBJECT
public:
    explicit EditLine(QWidget *parent = nullptr);

    using QLineEdit::inputMethodQuery;
    /// Qt::ImEnabled is false while the input method is switched off.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void enterPressed();
    /// Tab, or Shift+Tab (backwards): the next editable cell.
    void tabPressed(bool backwards);
    void focusReturned();
    /// The user left the box: the focus gone to another control or to a
    /// dialog of the program. Menus and other programs'
    /// windows do not count: the box is still the one being typed into.
    void left();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class LineEditBox;
    bool m_focusRequested = false;
    /// The box hands the focus back itself while it closes.
    bool m_closing = false;
    bool m_inputMethodOff = false;
};

/// The editing logic's view of Text1. Geometry in twips in the coordinates of
/// the line edit's parent (the window's client area). The length limit only
/// restricts typing: texts set by the program are kept whole.
class LineEditBox : public EditBox {
public:
    /// focusBack takes the focus when the box is hidden while it has it.
    LineEditBox(AppState &app, EditLine *line, QWidget *focusBack);

    bool isVisible() const override;
    void setVisible(bool visible) override;
    QString text() const override;
    void setText(const QString &text) override;
    int selStart() const override;
    int selLength() const override;
    void setSelection(int start, int length) override;
    QString selectedText() const override;
    void replaceSelection(const QString &text) override;
    int maxLength() const override { return m_maxLength; }
    void setMaxLength(int length) override;
    QRect geometryTwips() const override;
    void setGeometryTwips(const QRect &rect) override;
    void setFocus() override;
    void setInputMethodOff(bool off) override;

    EditLine *line() const { return m_line; }

private:
    void allowLength(int length);

    AppState &m_app;
    EditLine *m_line;
    QWidget *m_focusBack;
    int m_maxLength = 256;
};
