// Any bytes read as a stream of record fields: the reader ends, every field it
// gives survives a write and a second read unchanged, and the fields are
// bounded by the input.
#include "io/recordline.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

static QStringList readAllTexts(RecordLineReader reader, int limit)
{
    QStringList texts;
    while (!reader.atEnd()) {
        const auto t = reader.readText();
        if (!t)
            break;
        texts << *t;
        if (texts.size() > limit)
            std::abort(); // a reader that does not advance
    }
    return texts;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QStringList texts = readAllTexts(RecordLineReader::fromBytes(bytes), int(size) + 1);

    // Numbers never stall either.
    RecordLineReader numbers = RecordLineReader::fromBytes(bytes);
    int count = 0;
    while (numbers.readNumber()) {
        if (++count > int(size) + 1)
            std::abort();
    }

    if (texts.isEmpty())
        return 0; // a record needs at least one field
    RecordLineWriter writer;
    for (const QString &t : texts)
        writer.addText(t);
    writer.endRecord();
    const QStringList again = readAllTexts(RecordLineReader::fromBytes(writer.toBytes()), int(texts.size()) + 1);
    if (again != texts)
        std::abort();
    return 0;
}
