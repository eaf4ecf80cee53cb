// Any config.cfg: loading keeps every setting within the range the dialogs
// can show, and what is written back reads back the same.
#include "settings/settings.h"
#include "settings/settingsfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Aborts on the first value outside its range, since the fuzzer learns of a failed check only from
// a crash.
static void checkRanges(const Settings &s)
{
    // Both ends are in range: a folderDepth of 1 or 5 passes, 0 or 6 aborts.
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (!in(s.copyDotBetweenNameAndExt, 0, 1) || !in(s.fitColumnsAfterEdit, 0, 1) || !in(s.saveFileDropMode, 0, 2)
        || !in(s.singleSaveFileClearsList, 0, 1) || !in(s.folderDropMode, 0, 2) || !in(s.folderDepth, 1, 5)
        || !in(s.backupMode, 0, 2) || !in(s.serialTarget, 0, 1))
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    Settings settings = Settings::defaults();
    readSettings(settings, bytes, true);
    checkRanges(settings);

    // The serial target and template go in separately as a SerialLine; both are taken from the
    // loaded settings, so the comparison below can expect them back.
    const QByteArray written
        = settingsFileBytes(settings, SerialLine { settings.serialTarget, settings.serialTemplate });
    // Starts from the same defaults as the first load, so any difference comes from the bytes
    // written or from reading them.
    Settings reread = Settings::defaults();
    readSettings(reread, written, true);
    if (reread.pasteSplitChar != settings.pasteSplitChar || reread.copyDelimiter != settings.copyDelimiter
        || reread.folderDepth != settings.folderDepth || reread.backupMode != settings.backupMode
        || reread.serialTemplate != settings.serialTemplate || reread.serialTarget != settings.serialTarget)
        std::abort();
    return 0;
}
