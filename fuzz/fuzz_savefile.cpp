// Any save file: the reader accepts it whole or not at all, what it accepts
// writes and reads back unchanged, and loading it (replacing and appending)
// keeps the list within its capacity with its header and numbers intact.
#include "intake/savefile.h"
#include "support/fuzzapp.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

// Files the corpus names, so that loading takes real rows in.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Paths with NUL make Qt warn on every run; the warnings only slow the search.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QDir().mkpath(QStringLiteral("/tmp/vemora-fuzz"));
    for (const char *name : { "a.txt", "b.jpg", "c d.doc", "ファイル一.txt" }) {
        QFile f(QStringLiteral("/tmp/vemora-fuzz/") + QString::fromUtf8(name));
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
    }
    return 0;
}

static bool sameRecords(const SaveData &a, const SaveData &b)
{
    if (a.count != b.count || a.records.size() != b.records.size())
        return false;
    for (int i = 0; i < a.records.size(); ++i) {
        const SaveRecord &x = a.records.at(i), &y = b.records.at(i);
        if (x.name != y.name || x.ext != y.ext || x.path != y.path)
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<SaveData> read = readSaveFile(buffer);
    if (!read)
        return 0;
    if (read->count < 1 || read->records.size() != read->count - 1)
        std::abort();

    QByteArray again = encodeSaveData(*read);
    QBuffer second(&again);
    second.open(QIODevice::ReadOnly);
    const std::optional<SaveData> reread = readSaveFile(second);
    if (!reread || !sameRecords(*read, *reread))
        std::abort();

    for (const bool replace : { true, false }) {
        FuzzApp f(3);
        const int before = f.app.list.rows();
        const int loaded = loadSaveRecords(f.app, replace ? 1 : before, *read);
        if (loaded < 0 || loaded > read->records.size())
            std::abort();
        refreshAfterIntake(f.app);
        if (f.app.list.rows() > RenameList::MaxRows)
            std::abort();
        f.checkFrame();
        if (!replace && f.app.list.rows() != before + loaded)
            std::abort();
        for (int r = 1; r < f.app.list.rows(); ++r) {
            if (f.app.list.text(r, colPath).isEmpty() && f.app.state.listHasFiles && loaded > 0)
                std::abort(); // rows that describe files have no gaps
        }
    }
    return 0;
}
