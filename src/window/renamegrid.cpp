/*
 * Shows the rename list as a scrolling table whose header row 0 and number column 0 stay in place,
 * and turns keys, mouse and drops into changes of that list. Cells, widths and selection live in
 * the list of AppState; the grid sets them there, and the list's signals come back as repaints,
 * new scroll ranges and accessibility announcements. The vertical bar counts rows and the
 * horizontal one pixels, and hit testing, scrolling and painting all derive their positions from
 * these two values. Cell edits and dropped files are passed on to functions working on AppState.
 */
#include "window/renamegrid.h"

#include "app/appstate.h"
#include "app/celledit.h"
#include "app/selectioncommands.h"
#include "intake/dropintake.h"
#include "io/nativepath.h"
#include "io/pathnames.h"
#include "list/selectionops.h"
#include "rename/nameclashes.h"
#include "rename/renamecalls.h"
#include "ui/twips.h"
#include "window/renamegridaccessible.h"

#include <QAccessible>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStaticText>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

// Keeps the order of the URLs and skips those that are not local files, so a mixed drag still
// yields its files. An empty result makes the drag and drop handlers refuse.
QStringList localPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = pathFromFileUrl(url);
        if (path.isEmpty())
            continue;
        // A folder arrives with a trailing separator from some file managers.
        paths << QDir::toNativeSeparators(QDir::cleanPath(path));
    }
    return paths;
}

} // namespace

RenameGrid::RenameGrid(AppState &app, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_app(app)
    , m_clashes(new NameClashes(app.list, systemRenameCalls(), this))
    , m_accessibilityEvents(&QAccessible::updateAccessibility)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // paintEvent() fills the whole area itself, so a background filled beforehand would be wasted.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // One step is one row here, but 20 pixels on the horizontal bar.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);

    // Only a change of rows or widths moves the scroll bars, so a text change
    // just asks for a repaint.
    connect(&m_app.list, &RenameList::textsChanged, this, &RenameGrid::askForRepaint);
    const auto relayout = [this] {
        updateScrollBars();
        viewport()->update();
    };
    connect(&m_app.list, &RenameList::shapeChanged, this, relayout);
    connect(&m_app.list, &RenameList::widthsChanged, this, relayout);
    connect(&m_app.list, &RenameList::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_clashes, &NameClashes::marksChanged, viewport(), qOverload<>(&QWidget::update));
    // The list may already hold rows before its first signal arrives.
    updateScrollBars();

    RenameGridAccessible::installFactory();
    setAccessibleName(QStringLiteral("ファイル一覧"));
    connect(&m_app.list, &RenameList::rowColChange, this, [this] { announceCurrentCell(this); });
    // Once for a burst (a paste writes thousands of cells one by one), for
    // the cell that was current at its last write: Enter moves on after it.
    connect(&m_app.list, &RenameList::textsChanged, this, [this] {
        // Column in x and row in y, the same order as the points of cellAt().
        m_textChangedAt = QPoint(m_app.list.col(), m_app.list.row());
        if (m_textAnnouncementQueued)
            return;
        // The first write of a burst queues the call and later ones only move m_textChangedAt. The
        // flag is cleared before announcing, so a write made during the announcement queues a new
        // one.
        m_textAnnouncementQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_textAnnouncementQueued = false;
                announceCellText(this, m_textChangedAt.y(), m_textChangedAt.x());
            },
            Qt::QueuedConnection);
    });
    connect(&m_app.list, &RenameList::selectionChanged, this, [this] { announceSelection(this); });
    connect(&m_app.list, &RenameList::shapeChanged, this, [this] { announceShapeChange(this); });
}

// 240 twips are a sixth of an inch, 16 px at 96 dpi. A font 14 px high asks for 18 px and wins, so
// text is not cut off at the top or bottom.
int RenameGrid::rowHeightPx() const
{
    return qMax(twipsToPxY(240, this), fontMetrics().height() + 4);
}

// The last column never gets narrower than its own width. With a viewport of 800 px and 600 px for
// the others, a last column of 150 px is drawn 200 px wide; at a viewport of 700 px it keeps its
// 150 and the horizontal bar gets a range of 50.
int RenameGrid::colPx(int col) const
{
    const int px = twipsToPxX(m_app.list.colWidth(col), this);
    if (col != RenameList::Cols - 1)
        return px;
    // The last column fills what the others leave of the grid; its width in
    // the list stays as it is.
    int others = 0;
    for (int c = 0; c < col; ++c)
        others += twipsToPxX(m_app.list.colWidth(c), this);
    return qMax(px, viewport()->width() - others);
}

// Adds up the widths of the list and not colPx(), whose last column depends on the present
// viewport: the result stays the same however wide the grid is now. Room for the vertical scroll
// bar is included whether or not it shows.
int RenameGrid::wholeWidthPx() const
{
    int columns = 0;
    for (int c = 0; c < RenameList::Cols; ++c)
        columns += twipsToPxX(m_app.list.colWidth(c), this);
    return columns + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int RenameGrid::fixedWidthPx() const
{
    return colPx(colNumber);
}

int RenameGrid::dataWidthPx() const
{
    int w = 0;
    for (int c = 1; c < RenameList::Cols; ++c)
        w += colPx(c);
    return w;
}

// The bar's value 0 stands for list row 1, the first below the header.
int RenameGrid::topRow() const
{
    return verticalScrollBar()->value() + 1;
}

// Counts whole rows below the header: a viewport of 330 px with rows of 18 px gives 312 / 18 = 17,
// and the cut row at the bottom is left out. The minimum of 1 keeps the page step and the sums in
// scrollToCell() usable in a tiny window.
int RenameGrid::visibleRowCount() const
{
    return qMax(1, (viewport()->height() - rowHeightPx()) / rowHeightPx());
}

// In viewport pixels, and possibly left of the number column once scrolled: with a number column
// of 40 px and the bar at 100, column 1 starts at -60.
int RenameGrid::colX(int col) const
{
    if (col <= 0)
        return 0;
    int x = fixedWidthPx() - horizontalScrollBar()->value();
    for (int c = 1; c < col; ++c)
        x += colPx(c);
    return x;
}

// The top row sits right under the header; rows scrolled out above it come out at 0 or less,
// behind the header or higher.
int RenameGrid::rowY(int row) const
{
    if (row <= 0)
        return 0;
    return rowHeightPx() + (row - topRow()) * rowHeightPx();
}

QRect RenameGrid::cellRectPx(int row, int col) const
{
    return QRect(colX(col), rowY(row), colPx(col), rowHeightPx());
}

// Returns column in x and row in y, or (-1, -1) if either misses. Header and number cells count as
// hits, so callers that want data cells must check for 0 themselves.
QPoint RenameGrid::cellAt(const QPoint &pos) const
{
    const RenameList &list = m_app.list;
    const int h = rowHeightPx();
    int row = -1;
    if (pos.y() >= 0 && pos.y() < h) {
        row = 0;
    } else if (pos.y() >= h) {
        row = topRow() + (pos.y() - h) / h;
        // The empty area below the last row belongs to no cell.
        if (row >= list.rows())
            row = -1;
    }
    int col = -1;
    if (pos.x() >= 0 && pos.x() < fixedWidthPx()) {
        col = 0;
    } else if (pos.x() >= fixedWidthPx()) {
        // Only points right of the number column get here, so the part of a column hidden behind
        // it cannot be hit.
        for (int c = 1; c < RenameList::Cols; ++c) {
            const int x = colX(c);
            if (pos.x() >= x && pos.x() < x + colPx(c)) {
                col = c;
                break;
            }
        }
    }
    if (row < 0 || col < 0)
        return QPoint(-1, -1);
    return QPoint(col, row);
}

// Only the number cells of data rows have a tip. If both reasons apply, the clash comes first and
// the stored name follows on a line of its own.
QString RenameGrid::toolTipAt(const QPoint &viewportPos) const
{
    const QPoint cell = cellAt(viewportPos);
    if (cell.x() != colNumber || cell.y() < 1)
        return QString();
    const QString clash = m_clashes->reasonAt(cell.y());
    const QString stored = storedNameToolTip(cell.y());
    if (clash.isEmpty())
        return stored;
    return QStringLiteral("変更後の名前が重複しています: %1").arg(clash)
        + (stored.isEmpty() ? QString() : QStringLiteral("\n") + stored);
}

QString RenameGrid::storedNameToolTip(int row) const
{
    if (!m_app.list.hasStoredFilePath(row))
        return QString();
    // A name converted in a Shift_JIS folder is UTF-8 itself: what keeps the
    // old bytes is the folder, which renaming files never touches.
    if (!holdsRawBytes(fileNameOf(m_app.list.filePath(row))))
        return QStringLiteral("このファイルがあるフォルダの名前はShift_JISで保存されています。\n"
                              "ファイル名の更新では、フォルダの名前は変わりません。");
    return QStringLiteral("このファイルの名前はShift_JISで保存されています。\n"
                          "変換後に名前を入れて変更すると、UTF-8の名前になります。");
}

QColor RenameGrid::storedNameColor()
{
    return QColor(255, 213, 128);
}

QColor RenameGrid::clashColor()
{
    return QColor(255, 150, 150);
}

bool RenameGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // The event is answered here even without a tip: the one left from the previous cell has
        // just been hidden.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Has to run after each change of row count, column widths, viewport size or font, as the ranges
// are computed from all four. With 100 data rows and 17 visible the range is 0 to 83, and at 83
// rows 84 to 100 fill the view.
void RenameGrid::updateScrollBars()
{
    // A range that shrinks under the current position is no scroll of the user's.
    const QScopedValueRollback<bool> adjusting(m_adjustingScrollBars, true);
    const int visible = visibleRowCount();
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, qMax(0, m_app.list.dataRows() - visible));
    v->setPageStep(visible);
    const int room = qMax(0, viewport()->width() - fixedWidthPx());
    QScrollBar *hb = horizontalScrollBar();
    hb->setRange(0, qMax(0, dataWidthPx() - room));
    hb->setPageStep(qMax(1, room));
}

// Scrolls by the least that shows the cell; a row or column below 1 leaves its bar alone. For row
// 30 with 17 rows visible from row 1 the value becomes 13, so rows 14 to 30 show.
void RenameGrid::scrollToCell(int row, int col)
{
    if (row >= 1) {
        QScrollBar *v = verticalScrollBar();
        const int visible = visibleRowCount();
        if (row < topRow())
            v->setValue(row - 1);
        else if (row >= topRow() + visible)
            v->setValue(row - visible);
    }
    if (col >= 1) {
        QScrollBar *hb = horizontalScrollBar();
        const int x = colX(col);
        const int right = x + colPx(col);
        const int fixed = fixedWidthPx();
        // A column partly behind the number column moves right by the hidden part. Otherwise the
        // overhang on the right is scrolled in, but no further than the column's left edge: with a
        // viewport of 400 px, a number column of 40 and a column of 500 px at 300, the overhang is
        // 400, yet only 260 are scrolled and the column starts at 40.
        if (x < fixed)
            hb->setValue(hb->value() - (fixed - x));
        else if (right > viewport()->width())
            hb->setValue(hb->value() + qMin(right - viewport()->width(), x - fixed));
    }
}

// Scrolls first, since the position depends on the bars, and that scroll can commit a cell edit
// through scrollContentsBy(). The rectangle is relative to the grid, not the viewport, and its
// width is the list's, without the stretch of the last column.
QRect RenameGrid::cellRectTwips(int row, int col)
{
    scrollToCell(row, col);
    const QRect px = cellRectPx(row, col).translated(viewport()->geometry().topLeft());
    return QRect(pxToTwipsX(px.left(), this), pxToTwipsY(px.top(), this), m_app.list.colWidth(col),
        pxToTwipsY(px.height(), this));
}

void RenameGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The height decides how many rows fit, and the width also how far the last column stretches.
    updateScrollBars();
}

void RenameGrid::scrollContentsBy(int, int)
{
    // Moving the painted pixels along would carry the header row and number column with them, so
    // everything is painted again.
    viewport()->update();
    // Setting a smaller range clamps the value and arrives here from within updateScrollBars(),
    // with the flag set. All other scrolls, those of scrollToCell() included, commit the cell
    // edit.
    if (!m_adjustingScrollBars)
        commitCellEdit(m_app);
}

void RenameGrid::askForRepaint(int firstRow, int lastRow, int firstCol, int lastCol)
{
    // Rows out of view are painted when they come into it. The header row
    // is always in view.
    const int from = qMax(firstRow, topRow());
    // One row more than the whole ones, for the row cut off at the bottom.
    const int to = qMin(lastRow, topRow() + visibleRowCount());
    // Without a visible row there is still work if the range includes the header.
    if (firstRow != 0 && from > to)
        return;
    // The column range may reach beyond the grid; after this it holds at least one valid column.
    firstCol = qBound(0, firstCol, RenameList::Cols - 1);
    lastCol = qBound(firstCol, lastCol, RenameList::Cols - 1);
    // Only the changed columns, and the number cells, which show each row's
    // mark and kept path, that any text may change.
    const int h = rowHeightPx();
    QRegion dirty;
    // Adds two pieces for each band of rows: the number cells and the span of changed columns. A
    // scrolled span may reach behind the number column, where the clips of paintEvent() hold it
    // back.
    const auto addRows = [&](int top, int height) {
        dirty += QRect(0, top, fixedWidthPx(), height);
        const int left = colX(firstCol);
        dirty += QRect(left, top, colX(lastCol) + colPx(lastCol) - left, height);
    };
    if (firstRow == 0)
        addRows(0, h);
    if (from <= to)
        addRows(rowY(from), rowY(to) + h - rowY(from));
    viewport()->update(dirty);
}

// What every cell of one paint shares: looked up once, not for each of the
// hundred cells of a page (a resolution lookup walks up to the screen).
struct RenameGrid::PaintStyle {
    QColor fixedBackground;
    QColor fixedText;
    QColor background;
    QColor text;
    QColor highlight;
    QColor highlightedText;
    QColor fixedLine;
    QColor line;
    // Chooses between a solid and a dotted frame around the current cell.
    bool focused = false;
};

void RenameGrid::paintCell(QPainter &p, const PaintStyle &style, int row, int col, const QRect &rect)
{
    const RenameList &list = m_app.list;
    const bool fixed = row == 0 || col == 0;
    // The current cell is left out of the highlight, so inside a selected block it keeps the
    // normal colours and its frame stands out.
    const bool current = row == list.row() && col == list.col();
    const bool selected = !fixed && !current && row >= list.selTop() && row <= list.selBottom() && col >= list.selLeft()
        && col <= list.selRight();

    QColor background = fixed ? style.fixedBackground : style.background;
    QColor foreground = fixed ? style.fixedText : style.text;
    if (selected) {
        background = style.highlight;
        foreground = style.highlightedText;
    }
    // A clash wins over a stored name, as the cell has room for one colour. The text turns black
    // because both marks are fixed light colours, while the palette's text may be light as well.
    if (col == colNumber && row > 0) {
        if (!m_clashes->knownReasonAt(row).isEmpty()) {
            background = clashColor();
            foreground = Qt::black;
        } else if (list.hasStoredFilePath(row)) {
            background = storedNameColor();
            foreground = Qt::black;
        }
    }
    p.fillRect(rect, background);
    p.setPen(fixed ? style.fixedLine : style.line);
    // Each cell draws only its right and bottom line; its neighbours on the left and above supply
    // the others.
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());

    const QString &text = list.text(row, col);
    if (!text.isEmpty()) {
        p.setPen(foreground);
        // 3 px on the left and the rest of textPadding on the right; the last pixel row belongs to
        // the grid line.
        const QRect inner = rect.adjusted(3, 0, -(textPadding - 3), -1);
        Qt::Alignment align = Qt::AlignVCenter;
        if (row == 0)
            align |= Qt::AlignHCenter;
        else if (col == 0)
            align |= Qt::AlignRight;
        else
            align |= Qt::AlignLeft;
        drawCellText(p, inner, align, text);
    }
    if (current) {
        QPen pen(style.text);
        pen.setStyle(style.focused ? Qt::SolidLine : Qt::DotLine);
        p.setPen(pen);
        // drawRect() with a pen of one pixel covers one pixel more than the rectangle's width and
        // height. Taking 2 off right and bottom puts the frame just inside the grid lines.
        p.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

// Shaping text is the costly part of drawing it, so finished layouts are kept by text and reused
// in later paints. They fit one font only: changeEvent() drops them when it changes.
void RenameGrid::drawCellText(QPainter &p, const QRect &inner, Qt::Alignment align, const QString &text)
{
    // Line breaks and other controls are drawn as drawText shows one line.
    const bool plain = std::none_of(text.begin(), text.end(),
        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029; });
    if (!plain) {
        p.drawText(inner, int(align) | Qt::TextSingleLine, text);
        return;
    }
    auto found = m_textLayouts.find(text);
    if (found == m_textLayouts.end()) {
        // Bounded: a page shows a hundred texts, a scroll through the list
        // all of them once.
        if (m_textLayouts.size() >= 8192)
            m_textLayouts.clear();
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.prepare(QTransform(), font());
        // Taken from insert(), as the earlier iterator does not survive clear().
        found = m_textLayouts.insert(text, layout);
    }
    const QSizeF size = found->size();
    qreal x = inner.left();
    if (align & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - size.width()) / 2;
    else if (align & Qt::AlignRight)
        x = inner.left() + inner.width() - size.width();
    // Whole pixels, so that a centred text does not land between two of them. A right-aligned text
    // of 120 px in a cell of 100 starts 20 px before the cell and loses its beginning to the clip
    // below.
    const QPointF at(qRound(x), qRound(inner.top() + (inner.height() - size.height()) / 2));
    if (size.width() <= inner.width()) {
        p.drawStaticText(at, *found);
        return;
    }
    p.save();
    // Intersecting keeps the clip set by paintEvent(); replacing it would let text run over the
    // number column or the header.
    p.setClipRect(inner, Qt::IntersectClip);
    p.drawStaticText(at, *found);
    p.restore();
}

// Paints in four passes, each with its own clip: data cells, header row, number column, corner.
// The clips keep half-scrolled data cells off the fixed ones.
void RenameGrid::paintEvent(QPaintEvent *event)
{
    // A change of a few columns asks for those alone (askForRepaint).
    const QRegion dirty = event->region();
    QPainter p(viewport());
    const RenameList &list = m_app.list;
    const QRect area = viewport()->rect();
    const QPalette &pal = palette();
    PaintStyle style;
    style.fixedBackground = pal.color(QPalette::Button);
    style.fixedText = pal.color(QPalette::ButtonText);
    style.background = pal.color(QPalette::Base);
    style.text = pal.color(QPalette::Text);
    style.highlight = pal.color(QPalette::Highlight);
    style.highlightedText = pal.color(QPalette::HighlightedText);
    style.fixedLine = pal.color(QPalette::Dark);
    style.line = pal.color(QPalette::Midlight).darker(115);
    style.focused = hasFocus();
    // Stays visible where no cell is drawn, below the last row.
    p.fillRect(area, pal.color(QPalette::Mid));
    p.setFont(font());

    const int h = rowHeightPx();
    // The same positions as colX() and colPx() give, worked out once: both add up columns on each
    // call, which would be repeated for every cell.
    std::array<int, RenameList::Cols> x;
    std::array<int, RenameList::Cols> w;
    for (int c = 0; c < RenameList::Cols; ++c)
        w[c] = colPx(c);
    x[0] = 0;
    x[1] = w[0] - horizontalScrollBar()->value();
    for (int c = 2; c < RenameList::Cols; ++c)
        x[c] = x[c - 1] + w[c - 1];
    const int fixed = w[0];
    const int first = topRow();
    // The + 1 reaches past the row cut off at the bottom. In a list with only its header, last is
    // 0 and first is at least 1, so the row loops do nothing.
    const int last = qMin(list.rows() - 1, first + (area.height() - h) / h + 1);
    auto cellRect = [&](int r, int c) { return QRect(x[c], r == 0 ? 0 : h + (r - first) * h, w[c], h); };

    // Only the visible rows are drawn: the list may hold thousands.
    p.save();
    p.setClipRect(QRect(fixed, h, area.width() - fixed, area.height() - h));
    for (int r = first; r <= last; ++r) {
        for (int c = 1; c < RenameList::Cols; ++c) {
            const QRect rect = cellRect(r, c);
            if (rect.right() < fixed || rect.left() > area.right() || !dirty.intersects(rect))
                continue;
            paintCell(p, style, r, c, rect);
        }
    }
    p.restore();

    p.save();
    // The header moves sideways with the data but never up or down; the number column below does
    // the reverse.
    p.setClipRect(QRect(fixed, 0, area.width() - fixed, h));
    for (int c = 1; c < RenameList::Cols; ++c) {
        if (dirty.intersects(cellRect(0, c)))
            paintCell(p, style, 0, c, cellRect(0, c));
    }
    p.restore();

    p.save();
    p.setClipRect(QRect(0, h, fixed, area.height() - h));
    for (int r = first; r <= last; ++r) {
        if (dirty.intersects(cellRect(r, 0)))
            paintCell(p, style, r, 0, cellRect(r, 0));
    }
    p.restore();

    paintCell(p, style, 0, 0, cellRect(0, 0));
}

// Shift moves the far end of the selection and leaves the current cell as its anchor: with the
// current row 3 and the end at 5, Shift+Down moves the end to 6. Without Shift the current cell
// itself moves. Steps may overshoot, since the target is clamped to the data cells afterwards.
void RenameGrid::moveByKey(int key, Qt::KeyboardModifiers modifiers)
{
    RenameList &list = m_app.list;
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    int row = extend ? list.rowSel() : list.row();
    int col = extend ? list.colSel() : list.col();
    switch (key) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_PageUp:
        row -= visibleRowCount();
        break;
    case Qt::Key_PageDown:
        row += visibleRowCount();
        break;
    case Qt::Key_Home:
        col = 1;
        if (ctrl)
            row = 1;
        break;
    case Qt::Key_End:
        col = RenameList::Cols - 1;
        if (ctrl)
            row = list.rows() - 1;
        break;
    default:
        return;
    }
    // The keyboard, like the grid's, never enters the fixed row or column.
    row = qBound(1, row, qMax(1, list.rows() - 1));
    col = qBound(1, col, RenameList::Cols - 1);
    if (extend) {
        list.setRowSel(row);
        list.setColSel(col);
    } else {
        if (row != list.row())
            list.setRow(row);
        if (col != list.col())
            list.setCol(col);
    }
    // The moving end is brought into view, not the anchor.
    scrollToCell(row, col);
}

void RenameGrid::keyPressEvent(QKeyEvent *event)
{
    // Leaves out the keypad flag, which would make the exact comparisons below fail.
    const Qt::KeyboardModifiers mods
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_A && mods == Qt::ControlModifier)
        selectAll(m_app.list);

    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        moveByKey(event->key(), event->modifiers());
        event->accept();
        return;
    case Qt::Key_F2:
        // The desktop's key for editing in place; it types no character.
        if (mods == Qt::NoModifier) {
            event->accept();
            beginCellEdit(m_app);
            return;
        }
        break;
    // These keys carry a control character as text and would otherwise open the edit box further
    // down. The base class leaves them to the parent widgets.
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        break;
    }

    // A key that types a character opens the edit box and is typed there;
    // Enter, Backspace, Esc and other control keys only open it.
    const QString typed = event->text();
    // Combinations with Alt or Meta are no typing and go to the base class.
    if (!typed.isEmpty() && !(mods & (Qt::AltModifier | Qt::MetaModifier))) {
        event->accept();
        const bool printable = std::all_of(typed.begin(), typed.end(), [](QChar ch) { return ch.isPrint(); });
        if (printable)
            beginCellEditTyping(m_app, typed);
        else
            beginCellEdit(m_app);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Unlike cellAt() this always names a data cell, even for a pointer outside the viewport. Above or
// below the rows it gives the one just out of view, so each mouse move scrolls by a row: with rows
// 10 to 26 in view, a pointer below gives 27 and scrollToCell() makes 11 the top row.
QPoint RenameGrid::dragCellAt(const QPoint &pos)
{
    const RenameList &list = m_app.list;
    const int h = rowHeightPx();
    int row;
    if (pos.y() < h)
        row = topRow() - 1;
    else if (pos.y() >= viewport()->height())
        row = topRow() + visibleRowCount();
    else
        row = topRow() + (pos.y() - h) / h;
    row = qBound(1, row, qMax(1, list.rows() - 1));

    // Stays the answer when the pointer is right of all columns.
    int col = RenameList::Cols - 1;
    if (pos.x() < fixedWidthPx()) {
        // Left of the data: one column beyond the leftmost shown.
        const int fixed = fixedWidthPx();
        col = 1;
        // Skips the columns wholly hidden behind the number column. If the one found is only
        // partly hidden it is the target itself; if it shows in full, the step back picks its
        // hidden neighbour.
        while (col < RenameList::Cols - 1 && colX(col) + colPx(col) <= fixed)
            ++col;
        if (col > 1 && colX(col) >= fixed)
            --col;
    } else {
        for (int c = 1; c < RenameList::Cols; ++c) {
            if (pos.x() < colX(c) + colPx(c)) {
                col = c;
                break;
            }
        }
    }
    return QPoint(col, row);
}

// The right button opens a menu; the left one selects a column, a row or a cell, and only a press
// on a data cell starts a drag.
void RenameGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    RenameList &list = m_app.list;
    const QPoint pos = event->position().toPoint();
    const QPoint cell = cellAt(pos);
    const int row = cell.y();
    const int col = cell.x();

    if (event->button() == Qt::RightButton) {
        // The header row has a menu of its own, for sorting; the selection
        // stays as it is.
        if (row == 0) {
            Q_EMIT headerMenuRequested(col, event->globalPosition().toPoint());
            return;
        }
        // Below the last row the selection stays, but the menu still opens.
        if (row >= 0)
            selectCellUnderPointer(list, row, col);
        Q_EMIT contextMenuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || row < 0)
        return;

    // Set before the header cases return, so a click on a header or row number also commits the
    // cell edit on release. A press outside the cells has returned already.
    m_clickPending = true;
    if (row == 0 && col == 0)
        return;
    if (row == 0) {
        // A column header selects the whole column.
        list.selectBlock(1, col, list.rows() - 1, col);
        return;
    }
    if (col == 0) {
        // A row number selects the whole row.
        list.selectBlock(row, 1, row, RenameList::Cols - 1);
        return;
    }
    // Shift keeps the current cell as the anchor and stretches the selection to the clicked one.
    if (event->modifiers() & Qt::ShiftModifier) {
        list.setRowSel(row);
        list.setColSel(col);
    } else {
        if (row != list.row())
            list.setRow(row);
        if (col != list.col())
            list.setCol(col);
    }
    m_dragging = true;
}

void RenameGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Moves after a press on a header or row number end here, so the whole column or row stays
    // selected.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    RenameList &list = m_app.list;
    const QPoint cell = dragCellAt(event->position().toPoint());
    // Most moves stay within one cell; the list is told only when an end really changes.
    if (cell.y() != list.rowSel())
        list.setRowSel(cell.y());
    if (cell.x() != list.colSel())
        list.setColSel(cell.x());
    scrollToCell(cell.y(), cell.x());
    normaliseDragSelection(list);
}

void RenameGrid::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    updateSelectionCommands(m_app);
    if (m_clickPending && event->button() == Qt::LeftButton) {
        m_clickPending = false;
        commitCellEdit(m_app);
    }
}

// Qt sends this in place of the second press, so mousePressEvent() does not run for it. With the
// flag cleared, the release that follows does not commit the edit opened here.
void RenameGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is not a click.
    m_clickPending = false;
    if (event->button() != Qt::LeftButton)
        return;
    if (cellAt(event->position().toPoint()).y() < 0)
        return;
    beginCellEdit(m_app);
}

void RenameGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // Without acceptance here Qt delivers neither the moves nor the drop.
    if (!m_app.commands.isBusy() && !localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void RenameGrid::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked again on each move, as a command may start or end while the files hover.
    if (!m_app.commands.isBusy() && !localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void RenameGrid::dropEvent(QDropEvent *event)
{
    // Copied out now: the mime data need not outlive the event, and the paths are used later from
    // the timer.
    const QStringList paths = localPaths(event->mimeData());
    // A drop while a command runs is refused: nothing enters a half-done one.
    if (paths.isEmpty() || m_app.commands.isBusy()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The intake may ask questions and walk folders; run it once the file
    // manager has been told that the drop is done.
    QTimer::singleShot(0, this, [this, paths] {
        // Another command may have started between the drop and this call; the paths are then
        // discarded.
        if (!m_app.commands.isBusy())
            dropPaths(m_app, paths);
    });
}

void RenameGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The frame of the current cell turns solid with the focus, and dotted again in
    // focusOutEvent().
    viewport()->update();
    // The grid has the focus, the user is on its current cell.
    announceCurrentCell(this);
}

void RenameGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void RenameGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Layouts prepared with the old font would go on being drawn in it. The row height follows
        // the font as well, so the number of visible rows and the ranges change.
        m_textLayouts.clear();
        updateScrollBars();
    }
}
