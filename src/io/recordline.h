#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

class QIODevice;

/// Writer of the comma-separated record format shared by config.cfg and the
/// save files: values separated by ",", texts in double quotes, numbers in
/// plain decimal, every record ended by CR LF (also the last one).
///
/// A double quote inside a text is written doubled ("a""b"), so that it
/// reads back as one; texts without quotes are written unchanged.
class RecordLineWriter {
public:
    void addText(QStringView value);
    void addNumber(qint64 value);
    /// Ends the current record with CR LF.
    void endRecord();
    /// Makes room for about this many bytes at once (a save file of
    /// thousands of records).
    void reserve(qsizetype bytes);

    /// Everything written so far, as text.
    QString text() const;
    /// The text encoded as a whole file (see TextEncoding::encodeFile).
    QByteArray toBytes() const &;
    QByteArray toBytes() &&;

private:
    char *room(qsizetype bytes);
    void separate();
    void toUnicode();

    // The file's bytes in code page 932 while every text fits it, written
    // straight away (m_bytes beyond m_used is room); the text from the first
    // one that does not, which then goes out as UTF-8.
    QByteArray m_bytes;
    qsizetype m_used = 0;
    QString m_text;
    bool m_unicode = false;
    bool m_started = false;
    bool m_recordOpen = false;
};

/// Reader of the same format. It does not read by lines: the file is one
/// stream of fields, each ended by "," or a line end (CR LF, CR or LF), and
/// every read takes the next field wherever it stands.
///
/// - Spaces before a field are skipped.
/// - A field that begins with a double quote is a text up to the closing
///   quote; "," and line ends inside belong to it, a doubled quote stands
///   for one quote. Anything between the closing quote and the next
///   separator is dropped.
/// - Any other field runs up to the next separator; trailing spaces are
///   dropped.
/// - As a number, a field gives its leading decimal integer (optional sign,
///   digits); a quoted field, letters or an empty field give 0.
/// - Reads fail (nullopt) once the stream is exhausted.
class RecordLineReader {
public:
    explicit RecordLineReader(const QString &text);
    /// Reader over a whole file's bytes (decoded by TextEncoding::decodeFile).
    static RecordLineReader fromBytes(const QByteArray &bytes);
    /// Reader over the rest of an open device.
    static RecordLineReader fromDevice(QIODevice *device);

    std::optional<QString> readText();
    std::optional<qint64> readNumber();
    /// True when no field is left.
    bool atEnd() const;

private:
    struct Field {
        QString text;
        bool quoted = false;
    };
    std::optional<Field> readField();

    QString m_text;
    int m_pos = 0;
};
