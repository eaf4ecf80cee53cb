// Any crash journal: the input is given the end line a journal carries (its
// counts and checksum), so that the search reaches the line parser rather
// than stopping at the checksum. What is accepted encodes and decodes to the
// same journal.
#include "rename/journal.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray magic = QByteArrayLiteral("VEMORA RENAME JOURNAL 2\n");

bool sameJournal(const Journal &a, const Journal &b)
{
    if (a.files.size() != b.files.size() || a.steps.size() != b.steps.size())
        return false;
    for (int i = 0; i < a.files.size(); ++i) {
        const JournalFile &x = a.files.at(i);
        const JournalFile &y = b.files.at(i);
        if (x.id != y.id || x.source != y.source || x.target != y.target || x.temporaries != y.temporaries
            || x.size != y.size || x.modified != y.modified)
            return false;
    }
    for (int i = 0; i < a.steps.size(); ++i) {
        const RenameStep &x = a.steps.at(i);
        const RenameStep &y = b.steps.at(i);
        if (x.request != y.request || x.from != y.from || x.to != y.to)
            return false;
    }
    return true;
}

// The end line the writer would give the input's lines.
QByteArray sealed(QByteArray body)
{
    if (!body.startsWith("VEMORA RENAME JOURNAL"))
        body.prepend(magic);
    if (!body.endsWith('\n'))
        body.append('\n');
    qsizetype files = 0;
    qsizetype steps = 0;
    for (const QByteArray &line : body.split('\n')) {
        if (line.startsWith("file\t"))
            ++files;
        else if (line.startsWith("step\t") || line.startsWith("move\t"))
            ++steps;
    }
    const QByteArray sum = QByteArray::number(xxHash64(body), 16).rightJustified(16, '0');
    return body + "end\t" + QByteArray::number(files) + '\t' + QByteArray::number(steps) + '\t' + sum + '\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &bytes : { input, sealed(input) }) {
        const std::optional<Journal> journal = decodeJournal(bytes);
        if (!journal)
            continue;
        const std::optional<Journal> again = decodeJournal(encodeJournal(*journal));
        if (!again || !sameJournal(*journal, *again))
            std::abort();
    }
    return 0;
}
