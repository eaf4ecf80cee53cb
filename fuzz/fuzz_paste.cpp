// Any clipboard text pasted into any selection: the list keeps its rows, its
// header and numbers, only new-name cells of the selected rows change, and the
// text logic stays bounded.
#include "clipboard/clipboardops.h"
#include "support/fuzzapp.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const int rows = 1 + data[0] % 12;
    FuzzApp f(rows);
    RenameList &list = f.app.list;
    f.ui.answers = data[3] * 0x01010101u;
    // Any selection, headers and reversed extents included.
    list.selectBlock(data[1] % (rows + 1), data[2] % 6, (data[1] >> 4) % (rows + 1), (data[2] >> 4) % 6);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 4, int(size) - 4);

    const QString stripped = stripTrailingLineEnds(text);
    if (!text.startsWith(stripped) || stripTrailingLineEnds(stripped) != stripped)
        std::abort();
    if (isLinesText(text)) {
        const QStringList lines = pasteLines(text);
        if (lines.isEmpty() || lines.size() > text.size() / 2 + 1)
            std::abort();
        for (const QString &l : lines) {
            if (l.contains(QStringLiteral("\r\n")))
                std::abort();
        }
    }

    QVector<QString> before;
    for (int r = 0; r < list.rows(); ++r) {
        for (int c = 0; c < 6; ++c)
            before << list.text(r, c);
    }
    const int top = list.row(), bottom = list.rowSel();
    f.clipboard.value = text;
    pasteIntoSelection(f.app);
    if (list.rows() != rows + 1)
        std::abort();
    f.checkFrame();
    for (int r = 0; r < list.rows(); ++r) {
        for (int c = 0; c < 6; ++c) {
            const bool mayChange = r >= 1 && r >= top && r <= bottom && (c == colAfter || c == colExt);
            if (!mayChange && list.text(r, c) != before.at(r * 6 + c))
                std::abort();
        }
    }

    // Copy and cut of the same selection stay bounded and keep the frame too.
    copySelection(f.app);
    qsizetype cells = 0;
    for (int r = 0; r < list.rows(); ++r) {
        for (int c = 0; c < 6; ++c)
            cells += list.text(r, c).size() + 2;
    }
    if (f.clipboard.value.size() > cells + 2 * list.rows())
        std::abort();
    cutSelection(f.app);
    f.checkFrame();
    return 0;
}
