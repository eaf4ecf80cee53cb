/*
 * Writes and reads comma-separated records, texts in quotes and numbers bare, with TextEncoding
 * turning the whole text into bytes and back. The writer appends to m_text; the reader moves m_pos
 * forward through its own m_text, one field per call. The reader treats a comma and a line end
 * alike, so callers must ask for fields in the order they were written.
 */
#include "settings/recordline.h"

#include "settings/textencoding.h"

#include <QIODevice>

#include <limits>

namespace {

const QChar quote(u'"');
const QChar comma(u',');
const QChar cr(u'\r');
const QChar lf(u'\n');
const QChar space(u' ');

bool isLineEnd(QChar c)
{
    return c == cr || c == lf;
}

// Leading integer of a field; 0 when it does not start with one. Values
// beyond 64 bits saturate, which every caller's range check then refuses.
qint64 leadingNumber(const QString &field)
{
    int i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) {
        negative = field[i] == u'-';
        ++i;
    }
    quint64 value = 0;
    bool overflow = false;
    for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
        const unsigned digit = field[i].unicode() - u'0';
        // Tested before multiplying, so value cannot wrap: at 1844674407370955161 a further 5
        // still fits, a 6 sets overflow.
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }
    constexpr quint64 maxMagnitude = quint64(std::numeric_limits<qint64>::max());
    if (overflow || value > maxMagnitude)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -qint64(value) : qint64(value);
}

} // namespace

void RecordLineWriter::separate()
{
    // Only a field that follows another in the same record gets a comma; endRecord clears the flag
    // for the next one.
    if (m_recordOpen)
        m_text += comma;
    m_recordOpen = true;
}

void RecordLineWriter::addText(const QString &value)
{
    separate();
    m_text += quote;
    // Inner quotes are doubled, so a"b is written as "a""b"; commas and line ends need no escape
    // inside the quotes.
    if (value.contains(quote)) {
        QString escaped = value;
        escaped.replace(quote, QStringLiteral("\"\""));
        m_text += escaped;
    } else {
        m_text += value;
    }
    m_text += quote;
}

void RecordLineWriter::addNumber(qint64 value)
{
    separate();
    m_text += QString::number(value);
}

void RecordLineWriter::endRecord()
{
    m_text += QStringLiteral("\r\n");
    m_recordOpen = false;
}

QByteArray RecordLineWriter::toBytes() const
{
    return TextEncoding::encodeFile(m_text);
}

RecordLineReader::RecordLineReader(const QString &text)
    : m_text(text)
{
}

RecordLineReader RecordLineReader::fromBytes(const QByteArray &bytes)
{
    return RecordLineReader(TextEncoding::decodeFile(bytes));
}

RecordLineReader RecordLineReader::fromDevice(QIODevice *device)
{
    return fromBytes(device ? device->readAll() : QByteArray());
}

bool RecordLineReader::atEnd() const
{
    return m_pos >= m_text.size();
}

std::optional<RecordLineReader::Field> RecordLineReader::readField()
{
    // Tested before spaces are skipped: an empty field between two commas is an empty text, and
    // nullopt means only that the text is used up.
    if (atEnd())
        return std::nullopt;
    const int size = m_text.size();
    while (m_pos < size && m_text[m_pos] == space)
        ++m_pos;

    Field field;
    if (m_pos < size && m_text[m_pos] == quote) {
        field.quoted = true;
        ++m_pos;
        // Whole runs up to the next quote: a save file holds thousands of paths.
        while (m_pos < size) {
            // For "a""b" the first pass takes a and one quote, the second takes b and stops.
            // Without a closing quote the field runs to the end of the text.
            const int q = int(m_text.indexOf(quote, m_pos));
            const int end = q < 0 ? size : q;
            field.text += QStringView(m_text).mid(m_pos, end - m_pos);
            m_pos = end;
            if (q < 0)
                break;
            ++m_pos;
            if (m_pos < size && m_text[m_pos] == quote) {
                field.text += quote;
                ++m_pos;
            } else {
                break;
            }
        }
        // Whatever stands between the closing quote and the separator is dropped.
        while (m_pos < size && m_text[m_pos] != comma && !isLineEnd(m_text[m_pos]))
            ++m_pos;
    } else {
        const int start = m_pos;
        while (m_pos < size && m_text[m_pos] != comma && !isLineEnd(m_text[m_pos]))
            ++m_pos;
        int end = m_pos;
        while (end > start && m_text[end - 1] == space)
            --end;
        field.text = m_text.mid(start, end - start);
    }

    // Step over the separator; CR LF is one line end.
    if (m_pos < size) {
        // Taking CR LF as two separators would yield an extra empty field and shift every later
        // value by one.
        if (m_text[m_pos] == cr && m_pos + 1 < size && m_text[m_pos + 1] == lf)
            m_pos += 2;
        else
            ++m_pos;
    }
    return field;
}

std::optional<QString> RecordLineReader::readText()
{
    const std::optional<Field> field = readField();
    if (!field)
        return std::nullopt;
    return field->text;
}

std::optional<qint64> RecordLineReader::readNumber()
{
    const std::optional<Field> field = readField();
    if (!field)
        return std::nullopt;
    // A quoted field counts as text, so even "5" reads as 0.
    if (field->quoted)
        return 0;
    return leadingNumber(field->text);
}
