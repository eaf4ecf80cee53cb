/*
 * Writes and reads comma-separated records with quoted texts and bare numbers. The writer puts
 * code page 932 bytes straight into a buffer and, at the first value that cannot be written so,
 * decodes what it has and goes on in Unicode text for good; toBytes then encodes that text as a
 * whole. The reader decodes the whole input first and hands out one field per call, moving m_pos
 * past the field and its separator.
 */
#include "io/recordline.h"

#include "io/textencoding.h"

#include <QIODevice>

#include <charconv>
#include <limits>
#include <utility>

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
        // Tested before multiplying, so value itself cannot wrap round. The flag stays set
        // whatever digits follow.
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }
    constexpr quint64 maxMagnitude = quint64(std::numeric_limits<qint64>::max());
    // A magnitude of 2^63 also lands here, and with a minus sign the minimum returned is its exact
    // value.
    if (overflow || value > maxMagnitude)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return negative ? -qint64(value) : qint64(value);
}

} // namespace

// Gives the place for the next bytes, or nullptr once the writer holds text, which sends the
// caller to its m_text branch. It does not advance m_used; the caller does that after writing. The
// pointer holds until the buffer next grows.
char *RecordLineWriter::room(qsizetype bytes)
{
    if (!m_started) {
        m_started = true;
        // Otherwise every byte goes through the text (never on Windows'
        // code page, kept for a converter that maps ASCII elsewhere).
        if (!TextEncoding::codePage932KeepsAscii())
            toUnicode();
    }
    if (m_unicode)
        return nullptr;
    // The size of m_bytes is the space at hand, while m_used counts what is written. Doubling
    // keeps the copying low over many small fields.
    if (m_bytes.size() - m_used < bytes)
        m_bytes.resize(qMax(m_bytes.size() * 2, m_used + bytes));
    return m_bytes.data() + m_used;
}

void RecordLineWriter::reserve(qsizetype bytes)
{
    if (!m_unicode && m_bytes.size() < bytes)
        m_bytes.resize(bytes);
}

// Bytes written so far read back as the very text they came from: each
// character was written only where its bytes read back as it.
void RecordLineWriter::toUnicode()
{
    m_unicode = true;
    m_text = m_used > 0 ? TextEncoding::decodeFile(QByteArray(m_bytes.constData(), m_used)) : QString();
    m_bytes = QByteArray();
    m_used = 0;
}

void RecordLineWriter::separate()
{
    // The comma goes before a field, not after it, so the first field of a record gets none and
    // endRecord has none to take back.
    const bool open = m_recordOpen;
    m_recordOpen = true;
    if (!open)
        return;
    if (char *out = room(1)) {
        *out = ',';
        ++m_used;
    } else {
        m_text += comma;
    }
}

void RecordLineWriter::addText(QStringView value)
{
    separate();
    // Two bytes for each UTF-16 unit and two for the enclosing quotes: a value of 3 units asks for
    // 8 bytes.
    if (char *out = room(2 * value.size() + 2)) {
        *out++ = '"';
        if (char *end = TextEncoding::writeCodePage932(value, out, u'"')) {
            *end++ = '"';
            // m_used moves only when the whole value went in. After a failure the half-written
            // bytes lie beyond it, so toUnicode leaves them out and the value is added again
            // below, from its start.
            m_used = end - m_bytes.constData();
            return;
        }
        toUnicode();
    }
    m_text += quote;
    if (value.contains(quote)) {
        QString escaped = value.toString();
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
    // The longest 64-bit number, the minimum with its sign, takes 20 characters, so to_chars does
    // not run out of room.
    if (char *out = room(24)) {
        m_used = std::to_chars(out, out + 24, value).ptr - m_bytes.constData();
        return;
    }
    m_text += QString::number(value);
}

void RecordLineWriter::endRecord()
{
    m_recordOpen = false;
    if (char *out = room(2)) {
        out[0] = '\r';
        out[1] = '\n';
        m_used += 2;
        return;
    }
    m_text += QStringLiteral("\r\n");
}

QString RecordLineWriter::text() const
{
    if (m_unicode)
        return m_text;
    return m_used > 0 ? TextEncoding::decodeFile(QByteArray(m_bytes.constData(), m_used)) : QString();
}

QByteArray RecordLineWriter::toBytes() const &
{
    if (m_unicode)
        return TextEncoding::encodeFile(m_text);
    return QByteArray(m_bytes.constData(), m_used);
}

QByteArray RecordLineWriter::toBytes() &&
{
    if (m_unicode)
        return TextEncoding::encodeFile(m_text);
    // Hands over the buffer itself instead of a copy, cut to the bytes written; the writer is used
    // up after this.
    m_bytes.truncate(m_used);
    return std::move(m_bytes);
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

// A comma and a line end both just end a field, so "1,2", CR LF, "3" reads as three fields in a
// row and the caller has to know how many make a record. After a separator that is the last
// character there is no further empty field.
std::optional<RecordLineReader::Field> RecordLineReader::readField()
{
    if (atEnd())
        return std::nullopt;
    const int size = int(m_text.size());
    while (m_pos < size && m_text[m_pos] == space)
        ++m_pos;

    Field field;
    if (m_pos < size && m_text[m_pos] == quote) {
        field.quoted = true;
        ++m_pos;
        // Most texts hold no doubled quote: taken in one piece, of their own
        // size (appending would leave room to grow in every cell of the list).
        const int close = int(m_text.indexOf(quote, m_pos));
        // The first quote found closes the field unless another follows it. For "a""b" it is
        // doubled, so the loop below collects a, one quote and b. With no closing quote the loop
        // takes the rest of the text, line ends included.
        const bool whole = close >= 0 && (close + 1 >= size || m_text[close + 1] != quote);
        if (whole) {
            field.text = m_text.mid(m_pos, close - m_pos);
            m_pos = close + 1;
        }
        // Otherwise whole runs up to the next quote, a doubled one between.
        while (!whole && m_pos < size) {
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
        // Spaces round an unquoted field do not count; inside quotes they are kept.
        while (end > start && m_text[end - 1] == space)
            --end;
        field.text = m_text.mid(start, end - start);
    }

    // Step over the separator; CR LF is one line end.
    if (m_pos < size) {
        if (m_text[m_pos] == cr && m_pos + 1 < size && m_text[m_pos + 1] == lf)
            m_pos += 2;
        else
            ++m_pos;
    }
    return field;
}

std::optional<QString> RecordLineReader::readText()
{
    std::optional<Field> field = readField();
    if (!field)
        return std::nullopt;
    return std::move(field->text);
}

std::optional<qint64> RecordLineReader::readNumber()
{
    const std::optional<Field> field = readField();
    if (!field)
        return std::nullopt;
    // A quoted field counts as 0 even if it holds digits, so nullopt means just that the text has
    // ended. Unquoted, "12ab" gives 12 and an empty field 0.
    if (field->quoted)
        return 0;
    return leadingNumber(field->text);
}
