/*
 * Pins down the record format and its file encoding: quoted texts and bare numbers joined by
 * commas and ended by CR LF, stored as code page 932 or, when a character does not fit, wholly as
 * UTF-8 with a BOM. Expected values are either literals or the output of slow reference functions
 * built on Qt's converter, with which the writer and TextEncoding must agree byte for byte. The
 * reader is run on scripted input, where the caller chooses text or number for the next field, and
 * on bytes the writer produced.
 */
#include "io/recordline.h"
#include "io/textencoding.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

// One read of a scripted sequence: "t" text, "n" number; the expectation is
// the value as text, or "<end>" for an exhausted stream.
struct Read {
    // Decides which reader call is made: "t" calls readText, any other value readNumber.
    QString kind;
    QString expected;
};
// Test data columns hold their values through Qt's meta-type system. The macro specialises a Qt
// template, so it stands at global scope and not in the namespace below.
Q_DECLARE_METATYPE(QList<Read>)

namespace {

// The expectation of one read, written as a literal or as a QString.
struct Expected {
    // Both constructors are implicit on purpose of use: a table entry can be a plain literal or
    // the QString end without naming this type.
    Expected(const char *utf8)
        : text(QString::fromUtf8(utf8))
    {
    }
    Expected(const QString &value)
        : text(value)
    {
    }
    QString text;
};

QList<Read> reads(std::initializer_list<std::pair<const char *, Expected>> list)
{
    QList<Read> result;
    for (const auto &[kind, expected] : list)
        result.append({ QString::fromLatin1(kind), expected.text });
    return result;
}

// Stands in for an empty optional, so that a field and the end of the stream compare as strings.
// An input whose field is literally this text could not be told from the end.
const QString end = QStringLiteral("<end>");

// The bytes a file of text had before the encoder worked from a table: each
// character as the converter writes it where that reads back as the same
// character, otherwise the whole text as UTF-8 with a BOM.
QByteArray convertedFile(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // A new encoder and decoder for each character keep an error or a half-read sequence from
        // one character out of the verdict on the next.
        QStringEncoder encoder("windows-31j");
        QStringDecoder decoder("windows-31j");
        const QByteArray one = encoder.encode(QString(c));
        // One failing character discards the bytes gathered so far: "第é" yields no 91 E6 but a BOM
        // and the UTF-8 of both characters. Any surrogate takes this way too, since half a pair
        // cannot be judged alone.
        if (c.isSurrogate() || encoder.hasError() || decoder.decode(one) != QString(c) || decoder.hasError())
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        bytes += one;
    }
    return bytes;
}

// The record format's text, written the plain way.
QString recordText(const QStringList &fields)
{
    QString text;
    // Taken by value because replace() changes the string in place. The fields a"b and an empty
    // one first give "a""b","", with a comma after each; chop(1) then removes the last comma
    // before CR LF is added.
    for (QString field : fields)
        text += QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\",");
    text.chop(1);
    return text + QStringLiteral("\r\n");
}

} // namespace

class TestRecordLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writerFormat();
    void readerStream_data();
    void readerStream();
    void textRoundTrip_data();
    void textRoundTrip();
    void encodesCodePage932();
    void everyCharacterAsTheConverterWritesIt();
    void writesWhatTheConverterWrites_data();
    void writesWhatTheConverterWrites();
    void fallsBackToUtf8WithBom_data();
    void fallsBackToUtf8WithBom();
    void decodesBothEncodings();
    void decodesInPartsAsWhole_data();
    void decodesInPartsAsWhole();
    void readsFromDevice();
};

void TestRecordLine::writerFormat()
{
    RecordLineWriter writer;
    writer.addText(QStringLiteral("."));
    writer.addText(QStringLiteral(","));
    writer.addNumber(1);
    writer.addNumber(-42);
    writer.endRecord();
    // A null string still has to appear as a pair of quotes, while numbers stay bare. The last
    // number, 2147483648, is one more than a 32-bit int holds, so it shows that 64-bit values pass
    // through whole.
    writer.addText(QString());
    writer.addNumber(0);
    writer.addNumber(2147483648LL);
    writer.endRecord();
    QCOMPARE(writer.text(), QStringLiteral("\".\",\",\",1,-42\r\n\"\",0,2147483648\r\n"));
}

void TestRecordLine::readerStream_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<Read>>("script");

    // A line end separates fields just as a comma does, so a script can read on from one line to
    // the next without asking for a new record.
    QTest::newRow("values flow across line ends")
        << QStringLiteral("1,2\r\n3\r\n4,\"x\"\r\n")
        << reads({ { "n", "1" }, { "n", "2" }, { "n", "3" }, { "n", "4" }, { "t", "x" }, { "n", end } });
    QTest::newRow("CR LF, lone LF and lone CR are each one line end") << QStringLiteral(
        "1\r\n2\n3\r4") << reads({ { "n", "1" }, { "n", "2" }, { "n", "3" }, { "n", "4" }, { "n", end } });
    QTest::newRow("leading spaces skipped, trailing spaces of a bare field dropped")
        << QStringLiteral("  ab  ,   7  ,  \" q \"") << reads({ { "t", "ab" }, { "n", "7" }, { "t", " q " } });
    QTest::newRow("full-width space is not skipped") << QStringLiteral("\u3000a,b") << reads({ { "t", "\u3000a" } });
    QTest::newRow("comma and line end inside quotes belong to the text")
        << QStringLiteral("\"a,b\r\nc\",5\r\n") << reads({ { "t", "a,b\r\nc" }, { "n", "5" }, { "t", end } });
    QTest::newRow("text between closing quote and separator is dropped")
        << QStringLiteral("\"a\"xyz,2") << reads({ { "t", "a" }, { "n", "2" } });
    // Inside quotes two quote characters stand for one. The second field, four quotes in a row, is
    // therefore an opening quote, one doubled quote and a closing quote, and reads as a single
    // quote character.
    QTest::newRow("doubled quote reads as one quote")
        << QStringLiteral("\"say \"\"hi\"\"\",\"\"\"\"") << reads({ { "t", "say \"hi\"" }, { "t", "\"" } });
    // The comma before the line end opens one more empty field: after 1 come an empty field, a
    // quoted empty one and two more empty ones, then x on the next line.
    QTest::newRow("empty fields: 0 as number, empty as text")
        << QStringLiteral("1,,\"\",,\r\nx")
        << reads({ { "n", "1" }, { "n", "0" }, { "t", "" }, { "t", "" }, { "t", "" }, { "t", "x" }, { "t", end } });
    // The number is taken from the leading digits and sign of a bare field, so 12x gives 12 and
    // abc gives 0. A quoted field gives 0 even when it holds digits.
    QTest::newRow("letters and quoted texts read as number give 0") << QStringLiteral(
        "abc,\"5\",12x,-3,+4") << reads({ { "n", "0" }, { "n", "0" }, { "n", "12" }, { "n", "-3" }, { "n", "4" } });
    QTest::newRow("number beyond 64 bits saturates")
        << QStringLiteral("99999999999999999999999,-99999999999999999999999")
        << reads({ { "n", "9223372036854775807" }, { "n", "-9223372036854775808" } });
    QTest::newRow("bare field read as text keeps its digits")
        << QStringLiteral("007, 5") << reads({ { "t", "007" }, { "t", "5" } });
    QTest::newRow("empty stream is exhausted at once") << QString() << reads({ { "t", end }, { "n", end } });
    QTest::newRow("unterminated quote runs to the end")
        << QStringLiteral("\"abc,\r\ndef") << reads({ { "t", "abc,\r\ndef" }, { "t", end } });
}

void TestRecordLine::readerStream()
{
    QFETCH(QString, input);
    QFETCH(QList<Read>, script);

    RecordLineReader reader(input);
    for (int i = 0; i < script.size(); ++i) {
        const Read &read = script[i];
        QString got;
        if (read.kind == QLatin1String("t")) {
            const std::optional<QString> value = reader.readText();
            got = value ? *value : end;
        } else {
            const std::optional<qint64> value = reader.readNumber();
            got = value ? QString::number(*value) : end;
        }
        // The position is put in front of both sides, so that a failure names the read that went
        // wrong and not just the two values.
        QCOMPARE(QStringLiteral("%1: %2").arg(i).arg(got), QStringLiteral("%1: %2").arg(i).arg(read.expected));
    }
}

void TestRecordLine::textRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("abc");
    QTest::newRow("empty") << QString();
    QTest::newRow("comma") << QStringLiteral(",");
    QTest::newRow("one double quote") << QStringLiteral("\"");
    QTest::newRow("quotes around and inside") << QStringLiteral("\"a\"\"b\"");
    QTest::newRow("quote then comma") << QStringLiteral("x\",y");
    QTest::newRow("line end inside") << QStringLiteral("line1\r\nline2");
    QTest::newRow("leading and trailing spaces") << QStringLiteral("  a  ");
    QTest::newRow("template with kanji and full-width space")
        << QString::fromUtf8("第５千<nk+350>回　講義内容 「<s>」");
}

void TestRecordLine::textRoundTrip()
{
    QFETCH(QString, value);

    RecordLineWriter writer;
    writer.addText(value);
    // The number between the two copies of the text shows that the reader stopped exactly at the
    // end of the first one; a quote or comma misread in the value would shift it.
    writer.addNumber(7);
    writer.endRecord();
    writer.addText(value);
    writer.endRecord();

    RecordLineReader reader = RecordLineReader::fromBytes(writer.toBytes());
    // The fallbacks, end and -1, differ from what was written, so a stream that ends too early
    // fails the comparison.
    QCOMPARE(reader.readText().value_or(end), value);
    QCOMPARE(reader.readNumber().value_or(-1), qint64(7));
    QCOMPARE(reader.readText().value_or(end), value);
    QVERIFY(reader.atEnd());
}

void TestRecordLine::encodesCodePage932()
{
    // Windows' mapping: the backslash stays 0x5C, "～" is 0x81 0x60.
    const QString text = QString::fromUtf8("第５\\～①「 」\r\n");
    // In order: 第 is 91 e6, ５ is 82 54, the backslash 5c, ～ 81 60, ① 87 40, 「 81 75, the space 20,
    // 」 81 76, and CR LF 0d 0a.
    QCOMPARE(TextEncoding::encodeFile(text).toHex(' '), QByteArray("91 e6 82 54 5c 81 60 87 40 81 75 20 81 76 0d 0a"));
    QVERIFY(TextEncoding::fitsCodePage932(text));
}

// The encoder works from a table: for every character of the BMP it must give
// exactly the converter's bytes where those read back as the character, and
// refuse the character (one-way "best fit" mappings, unmapped ones) otherwise.
void TestRecordLine::everyCharacterAsTheConverterWritesIt()
{
    int mapped = 0;
    for (int u = 0; u < 0x10000; ++u) {
        const QChar c(u);
        if (c.isSurrogate())
            continue;
        const QString text(c);
        QStringEncoder encoder("windows-31j");
        const QByteArray expected = encoder.encode(text);
        QStringDecoder decoder("windows-31j");
        // A character counts as exact only if encoding succeeds and its bytes decode to the same
        // character. The second half rules out the yen sign, which would be written as a different
        // character by best fit.
        const bool exact = !encoder.hasError() && decoder.decode(expected) == text && !decoder.hasError();
        // Within this branch the two results differ, so !exact in the message is what
        // fitsCodePage932 returned.
        if (TextEncoding::fitsCodePage932(text) != exact)
            QFAIL(qPrintable(
                QStringLiteral("U+%1: fits %2, converter %3").arg(u, 4, 16, QLatin1Char('0')).arg(!exact).arg(exact)));
        if (exact) {
            ++mapped;
            if (TextEncoding::encodeFile(text) != expected)
                QFAIL(qPrintable(QStringLiteral("U+%1 is written differently").arg(u, 4, 16, QLatin1Char('0'))));
        }
    }
    // Code page 932 holds about 7,900 characters besides the single bytes.
    QVERIFY(mapped > 7000);
}

void TestRecordLine::writesWhatTheConverterWrites_data()
{
    QTest::addColumn<QStringList>("fields");
    // Fields are given as UTF-16 so that rows can hold lone surrogates, which a UTF-8 literal
    // could not express. fromUtf16 without a length reads up to the terminating zero.
    auto row = [](const char *name, std::initializer_list<const char16_t *> fields) {
        QStringList list;
        for (const char16_t *f : fields)
            list << QString::fromUtf16(f);
        QTest::newRow(name) << list;
    };
    row("ASCII with backslash and tilde", { u"C:\\dir\\a~b.txt", u"txt" });
    row("long ASCII runs around kanji at every offset",
        { u"/home/user/files/\u8B1B\u7FA9_0001.txt", u"abcdefg\u7B2C", u"abcdefgh\u7B2Cabcdefghijklmno",
            u"\u7B2Cabcdefghijklmnopq" });
    row("controls the converter moves: SUB, FS, DEL, NUL, tab", { u"\u001A\u001C\u007F", u"a\u0000b\tc" });
    row("line ends inside a text", { u"line1\r\nline2\nline3\r" });
    row("half-width kana", { u"\uFF71\uFF72\uFF73\uFF9F\uFF61" });
    row("JIS X 0208 kanji and Windows' symbols",
        { u"\u7B2C\uFF15\u5343\u56DE\u3000\u300C\u300D", u"\uFF5E\uFF0D\uFFE2\u2225" });
    row("NEC special characters", { u"\u2460\u2473\u2160\u3231\u2252\u2261" });
    row("IBM extensions also in NEC's selection", { u"\u7E8A\u2170\uFFE4\u9AD9\uFF07\uFF02" });
    row("user-defined area", { u"\uE000\uE757" });
    row("empty fields", { u"", u"", u"" });
    row("doubled quotes, also around kanji and in long runs",
        { u"\"", u"\"\"", u"a\"b", u"\u7B2C\"\u56DE", u"abcdefg\"hijklmnop\"", u"\"abcdefghijklmnop" });
    // The é comes in the last field, after others were already added, so the earlier field has to
    // end up as UTF-8 as well.
    row("accented letter makes the file UTF-8", { u"\u7B2C\u001A\u007F\uFF5E", u"caf\u00E9" });
    row("emoji makes the file UTF-8", { u"a", u"\U0001F600" });
    row("wave dash code page 932 lacks", { u"\u301C" });
    row("yen sign, written only by best fit", { u"\u00A5", u"\\" });
    row("replacement character", { u"\uFFFD" });
    // The literal is split because d, e and f are hexadecimal digits: written in one piece, the \x
    // escape would run on into them.
    row("lone high surrogate",
        { u"abc\xD800"
          u"def" });
    row("lone low surrogate after a long run", { u"abcdefghijkl\xDC00" });
    // In the record the closing quote, a comma and the next opening quote stand between the two
    // halves, so they must not be joined into one character.
    row("high surrogate ending a field, low one starting the next", { u"a\xD83D", u"\xDE00" });
    row("unrepresentable character after many fields", { u"\u7B2C", u"\"x\"", u"ok", u"\u00E9", u"\u7B2C\"" });
}

// Texts written straight into bytes must give the same file as the text
// written first and converted as a whole, in either encoding.
void TestRecordLine::writesWhatTheConverterWrites()
{
    QFETCH(QStringList, fields);
    // The fields are written twice with a record of numbers between, so a change of encoding
    // caused by the first record also has to hold for the numbers and for the texts that follow.
    const QString text = recordText(fields) + QStringLiteral("12,-3\r\n") + recordText(fields);
    RecordLineWriter writer;
    for (const QString &field : fields)
        writer.addText(field);
    writer.endRecord();
    writer.addNumber(12);
    writer.addNumber(-3);
    writer.endRecord();
    for (const QString &field : fields)
        writer.addText(field);
    writer.endRecord();

    const QByteArray expected = convertedFile(text);
    QCOMPARE(TextEncoding::encodeFile(text), expected);
    // The text begins with a quote character, so a BOM at the front of the expected bytes can come
    // only from the fallback to UTF-8.
    QCOMPARE(TextEncoding::fitsCodePage932(text), !expected.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(writer.toBytes(), expected);
    QCOMPARE(writer.text(), text);
    // The call on an rvalue has to come last, as the writer may give up its contents there. The
    // earlier call on the lvalue must leave the writer intact, which text() and this line both
    // depend on.
    QCOMPARE(std::move(writer).toBytes(), expected);
}

void TestRecordLine::fallsBackToUtf8WithBom_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("accented letter") << QString::fromUtf8("caf\u00e9");
    QTest::newRow("emoji") << QString::fromUtf8("a\U0001F600");
    QTest::newRow("wave dash that code page 932 lacks") << QString::fromUtf8("\u301c");
    QTest::newRow("one odd character among kanji") << QString::fromUtf8("第\u00e9回");
}

void TestRecordLine::fallsBackToUtf8WithBom()
{
    QFETCH(QString, text);
    QVERIFY(!TextEncoding::fitsCodePage932(text));
    const QByteArray bytes = TextEncoding::encodeFile(text);
    QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    // None of the texts contains a question mark, so one in the bytes would mean that a character
    // had been replaced instead of the encoding changed.
    QVERIFY(!bytes.contains('?'));
    QCOMPARE(TextEncoding::decodeFile(bytes), text);
}

void TestRecordLine::decodesBothEncodings()
{
    // The bytes are 第, then the full-width space at 81 40, then 5C, which must come back as a
    // backslash and not as a yen sign.
    QCOMPARE(TextEncoding::decodeFile(QByteArray::fromHex("91e6 8140 5c")), QString::fromUtf8("第　\\"));
    QCOMPARE(TextEncoding::decodeFile(QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("第é").toUtf8()),
        QString::fromUtf8("第é"));
    // Without a BOM, UTF-8 bytes are taken as code page 932, not guessed.
    QVERIFY(TextEncoding::decodeFile(QString::fromUtf8("第").toUtf8()) != QString::fromUtf8("第"));
}

void TestRecordLine::decodesInPartsAsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("partsAtLeast");
    // Parts are a mebibyte: the character at the seam has its first byte in
    // one part and its second in the next.
    const qsizetype mebibyte = qsizetype(1) << 20;
    const QByteArray kanji = QByteArray::fromHex("91e6"); // 第
    // The kanji's first byte lands at offset 1048575, the last of the first mebibyte, and its
    // second at 1048576. With the 1000 letters after it the file reaches into a second part.
    QTest::newRow("code page 932, a kanji across the seam")
        << QByteArray(mebibyte - 1, 'a') + kanji + QByteArray(1000, 'b') << 2;
    // The lead byte has no second byte to follow it. What it turns into is not laid down here,
    // only that decoding in parts and decoding at once agree on it.
    QTest::newRow("code page 932, a lead byte ending the file")
        << QByteArray(mebibyte + 10, 'a') + QByteArray::fromHex("91") << 2;
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray wave = QString::fromUtf8("\u301c").toUtf8();
    // Counted after the BOM, the three-byte wave dash starts at offset 1048575 and so crosses the
    // seam. The text is 1048575 + 3 + 3145728 = 4194306 bytes, two more than four mebibytes, hence
    // at least four parts.
    QTest::newRow("UTF-8 with a BOM, a character across the seam")
        << bom + QByteArray(mebibyte - 1, 'a') + wave + QByteArray(3 * mebibyte, 'c') << 4;
    // A minimum of 0 leaves open whether the callback is called at all for a small file.
    QTest::newRow("small file in one part") << QByteArray("4\r\n") << 0;
}

void TestRecordLine::decodesInPartsAsWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, partsAtLeast);
    int parts = 0;
    const QString text = TextEncoding::decodeFile(bytes, [&parts] { ++parts; });
    // The call without a callback serves as the reference, so this test compares the two ways of
    // decoding and does not judge the text itself.
    QCOMPARE(text, TextEncoding::decodeFile(bytes));
    QVERIFY2(parts >= partsAtLeast, qPrintable(QString::number(parts)));
}

void TestRecordLine::readsFromDevice()
{
    // The bytes spell "第",3 and CR LF in code page 932. QBuffer works on this array and does not
    // copy it, so the array has to outlive the buffer.
    QByteArray bytes = QByteArray::fromHex("2291e6222c330d0a");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    RecordLineReader reader = RecordLineReader::fromDevice(&buffer);
    QCOMPARE(reader.readText().value_or(end), QString::fromUtf8("第"));
    QCOMPARE(reader.readNumber().value_or(-1), qint64(3));
    // An empty optional, not the number 0, marks the end: the CR LF that closes the last record
    // must not count as one more empty field.
    QVERIFY(!reader.readNumber());
}

QTEST_GUILESS_MAIN(TestRecordLine)
#include "tst_recordline.moc"
