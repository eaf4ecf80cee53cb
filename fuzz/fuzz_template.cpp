// Any template over any block of rows: one result per row, results bounded by
// the template and the cells they quote, a template without "<" copied as it
// is, and the list never read outside its rows.
#include "list/renamelist.h"
#include "serial/serialtemplate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    constexpr int rows = RenameList::MaxDataRows;
    const int top = 1 + (data[0] | (data[1] << 8) | ((data[3] & 0xf0) << 12)) % rows;
    const int count = qMin(1 + (data[2] | ((data[3] & 0x0f) << 8)) % 300, rows + 1 - top);
    const QString templ = QString::fromUtf8(reinterpret_cast<const char *>(data) + 4, int(size) - 4);

    qsizetype longestCell = 0;
    const auto cells = [&](int row, int col) -> QString {
        if (row < 1 || row > rows || col < 0 || col > 5)
            std::abort();
        QString t;
        if (col == 1)
            t = row % 3 ? QStringLiteral("my.photo.%1.jpg").arg(row) : QStringLiteral("noext%1").arg(row);
        else if (col == 2 && row % 2)
            t = QStringLiteral("<m>%1").arg(row);
        longestCell = qMax(longestCell, t.size());
        return t;
    };
    const QStringList results = expandTemplate(templ, top, count, cells);
    if (results.size() != count)
        std::abort();
    for (const QString &r : results) {
        // Every tag is at least 3 characters and expands to at most a cell or 15 characters.
        if (r.size() > templ.size() * qMax<qsizetype>(longestCell + 1, 16))
            std::abort();
        if (!templ.contains(QLatin1Char('<')) && r != templ)
            std::abort();
    }
    return 0;
}
