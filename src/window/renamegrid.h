#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QStaticText>

#include <functional>

struct AppState;
class NameClashes;
class QAccessibleEvent;

/// The grid grd: draws the rename list with its fixed header row and number
/// column and turns mouse, keys and drops into the list's calls. It keeps no
/// copy of cells or selection; everything is read from AppState::list.
class RenameGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RenameGrid(AppState &app, QWidget *parent = nullptr);

    AppState &app() const { return m_app; }

    /// Where the grid's accessibility events go: QAccessible::updateAccessibility,
    /// which drops them while no assistive technology listens. Tests record them.
    using AccessibilityEventSink = std::function<void(QAccessibleEvent *)>;
    void setAccessibilityEventSink(AccessibilityEventSink sink) { m_accessibilityEvents = std::move(sink); }
    void sendAccessibilityEvent(QAccessibleEvent *event) const { m_accessibilityEvents(event); }

    /// Pixels of a cell's width that its text cannot use: the gap on either
    /// side of the text and the grid line.
    static constexpr int textPadding = 7;

    /// CellLeft, CellTop, column width and CellHeight in twips, relative to
    /// the grid's own corner; the cell is scrolled into view first.
    QRect cellRectTwips(int row, int col);
    /// The cell's rectangle in viewport pixels as currently scrolled.
    QRect cellRectPx(int row, int col) const;
    /// (row, col) of the cell at a viewport position, header cells included;
    /// (-1, -1) outside every cell.
    QPoint cellAt(const QPoint &viewportPos) const;
    void scrollToCell(int row, int col);
    /// The tooltip of the cell at a viewport position: the number cell of a
    /// row whose planned name clashes says with what, and that of a row whose
    /// file name, or only its folder's, is kept in Shift_JIS says which; empty
    /// elsewhere.
    QString toolTipAt(const QPoint &viewportPos) const;
    /// Background of the number cell of such a row.
    static QColor storedNameColor();
    /// Background of the number cell of a row whose planned name clashes.
    static QColor clashColor();
    /// First data row shown under the header.
    int topRow() const;
    int rowHeightPx() const;
    /// Number of data rows that fit whole under the header.
    int visibleRowCount() const;
    /// The grid's width that shows every column whole at its width in the
    /// list, the vertical scroll bar and the frame included.
    int wholeWidthPx() const;

Q_SIGNALS:
    /// The right button went down; the context menu belongs here.
    void contextMenuRequested(const QPoint &globalPos);
    /// The right button went down on the header row, over column col.
    void headerMenuRequested(int col, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QString storedNameToolTip(int row) const;
    int colPx(int col) const;
    int colX(int col) const;
    int rowY(int row) const;
    int fixedWidthPx() const;
    int dataWidthPx() const;
    void updateScrollBars();
    void askForRepaint(int firstRow, int lastRow, int firstCol, int lastCol);
    void moveByKey(int key, Qt::KeyboardModifiers modifiers);
    QPoint dragCellAt(const QPoint &viewportPos);
    struct PaintStyle;
    void paintCell(QPainter &painter, const PaintStyle &style, int row, int col, const QRect &rect);
    void drawCellText(QPainter &painter, const QRect &inner, Qt::Alignment align, const QString &text);

    AppState &m_app;
    NameClashes *m_clashes;
    AccessibilityEventSink m_accessibilityEvents;
    bool m_textAnnouncementQueued = false;
    QPoint m_textChangedAt;
    bool m_dragging = false;
    bool m_clickPending = false;
    bool m_adjustingScrollBars = false;
    // Laid-out texts by text, for the grid's font.
    QHash<QString, QStaticText> m_textLayouts;
};
