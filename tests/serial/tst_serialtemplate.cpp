/*
 * Checks the functions that find tags such as <n2> or <x:yyyy> in a template and turn a template
 * into one text per list row. Most slots come in pairs: Qt Test runs the function ending in _data
 * first, then calls its partner once per row of that table. Tag search comes first, then number
 * tags alone, whole templates and date tags, and last the order of cell reads and a very large
 * selection. The expansion tables write a list as one string split at |, so "1|2" stands for two
 * rows.
 */
#include "list/renamelist.h"
#include "serial/serialtemplate.h"

#include <QtTest>

// Has no data members, so no slot depends on another having run; lists and dates are built inside
// the slot that needs them.
class TestSerialTemplate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Positions count from 1 in UTF-16 units, and 0 with an empty tag means that nothing was
    // found. In "ab<o>" the < is the third unit, so the position is 3.
    void findsTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("tag");

        // Some texts hold kanji, full-width digits or an emoji, so they are decoded before
        // positions are counted. Counted in UTF-8 bytes, a tag after such text would seem to start
        // too far right.
        auto row = [](const char *name, const char *text, int position, const char *tag) {
            QTest::newRow(name) << QString::fromUtf8(text) << position << QString::fromUtf8(tag);
        };
        row("no tag at all", "img_", 0, "");
        row("empty text", "", 0, "");
        row("<s>", "<s>", 1, "<s>");
        row("<o> after literal text", "ab<o>", 3, "<o>");
        row("<m>", "<m>", 1, "<m>");
        row("<n2>", "x<n2>", 2, "<n2>");
        row("<m3>", "<m3>", 1, "<m3>");
        row("<nk>", "<nk>", 1, "<nk>");
        row("one offset digit", "<m2+1>", 1, "<m2+1>");
        row("four offset digits", "<n3+1234>", 1, "<n3+1234>");
        row("minus offset on kanji", "<nk-1>", 1, "<nk-1>");
        row("offset with leading zeros", "<mk+0003>", 1, "<mk+0003>");
        // Tag letters and markers are case-sensitive. A near miss is plain text and not an error,
        // so it gives the same result as no tag.
        row("upper-case letter is literal", "<M>", 0, "");
        row("upper-case S is literal", "<S>", 0, "");
        row("upper-case marker is literal", "<mK>", 0, "");
        row("space after < is literal", "< m>", 0, "");
        // An offset needs a marker (2, 3 or k) in front of it: <m2+1> is a tag, <m+1> is text.
        row("offset without marker is literal", "<m+1>", 0, "");
        row("minus offset without marker is literal", "<n-1>", 0, "");
        // An offset has one to four ASCII digits. A fifth digit turns the whole tag into text; the
        // number is not cut to four.
        row("five offset digits are literal", "<n3+12345>", 0, "");
        row("sign without digits is literal", "<m2+>", 0, "");
        row("non-digit in offset is literal", "<m2+1a>", 0, "");
        row("full-width digit in offset is literal", "<m2+１>", 0, "");
        row("unclosed kanji tag is literal", "<mk", 0, "");
        row("unclosed kanji tag before text", "<mk img", 0, "");
        row("unknown marker is literal", "<m4>", 0, "");
        row("double < finds the tag after it", "<<m>", 2, "<m>");
        // The search goes on after a literal tag. <m+1> fills units 1 to 5, so <n> starts at 6.
        row("literal tag skipped for the next one", "<m+1><n>", 6, "<n>");
        row("five-digit offset skipped for the next tag", "<n3+12345><s>", 11, "<s>");
        row("first of two tags", "<m>-<nk>", 1, "<m>");
        row("lone > is literal", "a>b", 0, "");
        row("tag at the end of the text", "abc<n", 0, "");
        // The emoji takes two UTF-16 units, which puts the < at 3 and not at 2.
        row("after a surrogate pair", "😀<m>", 3, "<m>");
        row("<d>", "a<d>", 2, "<d>");
        row("<x>", "<x>", 1, "<x>");
        row("<d:FORMAT>", "<d:yyyy-MM-dd_HHmm>_", 1, "<d:yyyy-MM-dd_HHmm>");
        row("<x:FORMAT> with kanji", "<x:yyyy年M月d日>", 1, "<x:yyyy年M月d日>");
        row("empty format is literal", "<d:>", 0, "");
        row("unclosed format is literal", "<d:yyyy", 0, "");
        // A < ends an unfinished format. "<x:yyyy" is seven units of text, so the tag after it
        // starts at 8 and is not swallowed by the format.
        row("unclosed format before a tag", "<x:yyyy<n>", 8, "<n>");
        row("upper-case date letter is literal", "<D><X:yyyy>", 0, "");
        row("date letter with a marker is literal", "<d2>", 0, "");
    }

    void findsTags()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, tag);
        // The text keeps its angle brackets, so position and text together give the exact range
        // that the tag covers.
        const SerialTag found = findNextTag(text);
        QCOMPARE(found.position, position);
        QCOMPARE(found.text, tag);
    }

    // The value is the list row for m or the 1-based place in the selection for n, plus the
    // offset. It is raised to 0 if negative, and then padded or written in kanji. <n2-2> on three
    // rows counts -1, 0, 1 and so gives 00, 00, 01.
    void expandsNumberTags_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");

        auto row = [](const char *name, const char *tag, int top, int count, const char *expected) {
            // split() keeps empty parts, which the tables rely on: "|一" is an empty text followed
            // by 一, and "|" is two empty texts.
            QTest::newRow(name) << QString::fromUtf8(tag) << top << count
                                << QString::fromUtf8(expected).split(QLatin1Char('|'));
        };
        row("<m> is the list row", "<m>", 7, 3, "7|8|9");
        row("<n> is the position in the selection", "<n>", 7, 3, "1|2|3");
        // The digit in the marker is a least width. It adds zeros to short numbers and takes
        // nothing from long ones, as 121 under <n2+120> shows.
        row("<n2> pads below ten", "<n2>", 9, 3, "01|02|03");
        row("<m2> stops padding at ten", "<m2>", 9, 3, "09|10|11");
        row("<n3> pads two zeros below ten", "<n3>", 1, 3, "001|002|003");
        row("<m3> pads one zero from ten to 99", "<m3>", 98, 3, "098|099|100");
        row("<m3> keeps all digits of wider values", "<m3>", 1234, 1, "1234");
        row("<n2+120> never cuts a wide value", "<n2+120>", 1, 3, "121|122|123");
        row("<nk+350> in kanji", "<nk+350>", 1, 3, "三百五十一|三百五十二|三百五十三");
        row("<mk> on rows 5 and 6", "<mk>", 5, 2, "五|六");
        row("<n2-2> is raised to 0, then padded", "<n2-2>", 1, 3, "00|00|01");
        row("<n2-5> on the top row gives 00", "<n2-5>", 1, 1, "00");
        // Zero has no kanji form here: 1 - 1 = 0 gives an empty text, where the digit forms give
        // 00 or 000.
        row("<nk-1> gives the empty text for 0", "<nk-1>", 1, 2, "|一");
        row("<m3-9999> is raised to 0", "<m3-9999>", 5460, 1, "000");
        row("<mk+9999> on the last row of the old list", "<mk+9999>", 5460, 1, "一万五千四百五十九");
        // 32767 is the largest signed 16-bit number, so the second row fails if the value is ever
        // held in 16 bits.
        row("<m> past 16 bits", "<m>", 32767, 2, "32767|32768");
        row("<m2+9999> on the last rows of a full list", "<m2+9999>", 999999, 2, "1009998|1009999");
        row("<mk+9999> on the last row of a full list", "<mk+9999>", 1000000, 1, "百万九千九百九十九");
        row("leading zeros of an offset", "<m2+0010>", 1, 1, "11");
        row("not a number tag gives empty texts", "<s>", 1, 2, "|");
    }

    void expandsNumberTags()
    {
        QFETCH(QString, tag);
        QFETCH(int, top);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        QCOMPARE(expandNumberTag(tag, top, count), expected);
    }

    // Kept apart from the table because its notation can't express an empty list: splitting an
    // empty string still gives one empty text.
    void noRowsGiveNoTexts()
    {
        QCOMPARE(expandNumberTag(QStringLiteral("<m>"), 3, 0), QStringList());
        // A negative count behaves like zero, and the list passed here has had no rows set.
        QCOMPARE(expandTemplate(QStringLiteral("<m>"), 3, -2, RenameList()), QStringList());
    }

    // The list has rows 1..9: colBefore "f<r>.txt" except the cells set
    // below, colAfter as given.
    void expandsTemplates_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("expected");

        // The number of parts should match count: "||" gives three empty cells for three rows.
        auto list = [](const char *s) { return QString::fromUtf8(s).split(QLatin1Char('|')); };
        auto row = [&](const char *name, const char *tmpl, int top, int count, const char *before, const char *after,
                       const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(tmpl) << top << count << list(before) << list(after)
                                << list(expected);
        };
        // Tags are replaced and the text around them is copied unchanged, full-width characters
        // included. Row 1 gives 1 + 350 = 351 in kanji and the colAfter cell "A".
        row("worked example", "第５千<nk+350>回　講義内容 「<s>」", 1, 3, "a.txt|b.txt|c.txt", "A|B|C",
            "第５千三百五十一回　講義内容 「A」|第５千三百五十二回　講義内容 「B」|第５千三百五十三回　講義内容 「C」");
        row("template without tags is copied to every row", "講義", 1, 2, "a|b", "|", "講義|講義");
        row("empty template gives empty texts", "", 1, 2, "a|b", "|", "|");
        row("<m> on rows 7 to 9", "<m>", 7, 3, "a|b|c", "||", "7|8|9");
        row("<o> stops at the first of several dots", "<o>", 1, 2, "my.photo.jpg|a.b", "|", "my|a");
        row("<o> takes a name without dot whole", "<o>_x", 1, 1, "README", "", "README_x");
        row("<o> on an empty name adds nothing", "[<o>]", 1, 1, "", "", "[]");
        row("<o> on a name starting with a dot is empty", "[<o>]", 1, 1, ".profile", "", "[]");
        row("<s> on an empty cell adds nothing", "<s>-<n>", 1, 2, "a|b", "x|", "x-1|-2");
        row("two number tags each keep their own form", "<m>-<nk>", 5, 2, "a|b", "|", "5-一|6-二");
        row("literal text with tag letters keeps tags intact", "img_<n2>", 1, 2, "a|b", "|", "img_01|img_02");
        row("literal digits before a tag", "2x<n>", 1, 1, "a", "", "2x1");
        row("double < keeps the first as text", "<<m>", 4, 1, "a", "", "<4");
        row("literal tags stay in place", "<M><m+1><n3+12345>", 1, 1, "a", "", "<M><m+1><n3+12345>");
        row("unclosed kanji tag stays literal", "<mk_<n>", 1, 1, "a", "", "<mk_1");
        // Three outcomes for a number below zero: <n-1> has no marker and stays text, <n3-5> gives
        // 1 - 5 = -4, raised to 0 and padded to 000, and <nk-2> gives the empty kanji text.
        row("offsets below zero become zero", "<n-1>/<n3-5>/<nk-2>", 1, 1, "a", "", "<n-1>/000/");
        row("<s> and <o> together", "<o>_<s>", 2, 2, "p.q|r", "S1|S2", "p_S1|r_S2");
    }

    void expandsTemplates()
    {
        QFETCH(QString, templateText);
        QFETCH(int, top);
        QFETCH(int, count);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, expected);

        RenameList list;
        // The highest row used by the table is 9 (top 7, count 3), so a new table row that reaches
        // further needs a larger list.
        list.setRows(10);
        for (int i = 0; i < count; ++i) {
            // value() gives an empty string past the end of the list, so a table row with too few
            // cells gets empty ones instead of an assertion.
            list.setText(top + i, colBefore, before.value(i));
            list.setText(top + i, colAfter, after.value(i));
        }
        QCOMPARE(expandTemplate(templateText, top, count, list), expected);
    }

    void expandsDateTags_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("expected");
        auto row = [](const char *name, const char *tmpl, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(tmpl) << QString::fromUtf8(expected).split(QLatin1Char('|'));
        };
        // Row 1: a photo; row 2: a file without capture date; row 3: no file.
        row("<d> is the modified date", "<d>", "20230506|20220101|");
        // Row 2 has no capture date and falls back to the modified one. Row 3 has neither and
        // gives an empty text.
        row("<x> is the capture date, else the modified date", "<x>", "20241103|20220101|");
        row("<d:FORMAT>", "<d:yyyy-MM-dd_HHmm>", "2023-05-06_0708|2022-01-01_2359|");
        // A missing date empties just its own tag: row 3 still gets the underscore and its number,
        // "_003".
        row("the README's photo example", "<x:yyyyMMdd>_<n3>", "20241103_001|20220101_002|_003");
        row("names of months in the C locale", "<x:d MMM yy>", "3 Nov 24|1 Jan 22|");
        row("quoted letters stay letters", "<x:yyyy'y'MM>", "2024y11|2022y01|");
        row("kanji in the format", "<x:yyyy年M月d日>", "2024年11月3日|2022年1月1日|");
        // The seconds of row 1 differ between the two dates, 09 modified and 30 captured, so
        // mixing up the tags would show.
        row("date and number tags together", "<n2>-<d:ss>-<x:ss>", "01-09-30|02-59-59|03--");
    }

    void expandsDateTags()
    {
        QFETCH(QString, templateText);
        QFETCH(QStringList, expected);
        // Entry i belongs to row top + i. Entry 1 is given no capture date and entry 2 no date at
        // all, which makes the three cases of the table.
        QVector<RowDates> dates(3);
        dates[0].modified = QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9));
        dates[0].captured = QDateTime(QDate(2024, 11, 3), QTime(10, 20, 30));
        dates[1].modified = QDateTime(QDate(2022, 1, 1), QTime(23, 59, 59));
        const CellReader cells = [](int, int) { return QString(); };
        QCOMPARE(expandTemplate(templateText, 1, 3, cells, dates), expected);
        // Without dates (no file was read) a date tag gives nothing.
        QCOMPARE(expandTemplate(QStringLiteral("a<d>b<x:yyyy>"), 1, 1, cells), QStringList { QStringLiteral("ab") });
    }

    // The flags name the dates whose tags occur. A template with just <x> reports capture alone,
    // although its expansion can fall back to the modified date.
    void tellsWhichDatesATemplateNeeds_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("capture");
        QTest::newRow("no date tag") << QStringLiteral("<n>_<s>") << false << false;
        QTest::newRow("<d>") << QStringLiteral("<d>") << true << false;
        QTest::newRow("<x:FORMAT>") << QStringLiteral("a<x:yyyy>") << false << true;
        QTest::newRow("both") << QStringLiteral("<x><d:HH>") << true << true;
        // <d:> has an empty format and <x:yyyy is cut off by the next <, so both are plain text
        // and ask for no date.
        QTest::newRow("literal date texts read nothing") << QStringLiteral("<d:><x:yyyy<D>") << false << false;
    }

    void tellsWhichDatesATemplateNeeds()
    {
        QFETCH(QString, templateText);
        QFETCH(bool, modified);
        QFETCH(bool, capture);
        const DateNeeds needs = dateNeedsOf(templateText);
        QCOMPARE(needs.modified, modified);
        QCOMPARE(needs.capture, capture);
    }

    // Covers text that starts like a date tag with a format but has that format unclosed, empty,
    // without a field outside quotes, or with a quote left open. Position 0 and an empty text mean
    // that nothing is wrong.
    void findsMalformedDateTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("tag");
        auto row = [](const char *name, const char *text, int position, const char *tag) {
            QTest::newRow(name) << QString::fromUtf8(text) << position << QString::fromUtf8(tag);
        };
        row("sound tags", "<d>_<x>_<d:yyyy-MM-dd_HHmm>_<x:'at' HH>", 0, "");
        row("no date tag", "<n3>_<s>", 0, "");
        row("a date letter without colon is no date tag", "<dx>", 0, "");
        row("unclosed at the end", "a<d:yyyy", 2, "<d:yyyy");
        // The reported text ends before the next <, so the sound <n3> is not blamed.
        row("unclosed before another tag", "<x:yyyy_<n3>", 1, "<x:yyyy_");
        row("empty format", "<n><d:>", 4, "<d:>");
        row("format without a date or time field", "<x:abc>", 1, "<x:abc>");
        row("field only inside quotes", "<d:'yyyy'>", 1, "<d:'yyyy'>");
        row("open quote", "<d:yyyy'MM>", 1, "<d:yyyy'MM>");
        // Two quotes in a row stand for one quote character and open nothing, unlike the single
        // quote in the row above.
        row("doubled quote is a quote character", "<d:yyyy''MM>", 0, "");
        row("the first of two bad ones", "<d:><x:", 1, "<d:>");
        // The sound <d:yyyy> fills units 1 to 8, so the bad tag starts at 9.
        row("a sound one before a bad one", "<d:yyyy><x:q>", 9, "<x:q>");
    }

    void findsMalformedDateTags()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, tag);
        const SerialTag found = findMalformedDateTag(text);
        QCOMPARE(found.position, position);
        QCOMPARE(found.text, tag);
    }

    void readsCellsOnlyOfTheGivenRowsAndColumns()
    {
        QList<QPair<int, int>> reads;
        // The reader stands in for a list and records its calls, so both the texts and the order
        // of the reads can be compared.
        const CellReader reader = [&](int row, int col) {
            reads.append({ row, col });
            return QStringLiteral("r%1c%2").arg(row).arg(col);
        };
        const QStringList out = expandTemplate(QStringLiteral("<s><o><m>"), 3, 2, reader);
        // The last digit comes from <m>: row 3 is "r3c2" for <s>, "r3c1" for <o> and "3". The cell
        // text has no dot, so <o> takes it whole.
        QCOMPARE(out, (QStringList { QStringLiteral("r3c2r3c13"), QStringLiteral("r4c2r4c14") }));
        // Row by row, each cell once.
        QCOMPARE(
            reads, (QList<QPair<int, int>> { { 3, colAfter }, { 3, colBefore }, { 4, colAfter }, { 4, colBefore } }));
    }

    // A selection of 40,000 rows numbers past the old limits of 5,460 rows
    // and 16 bits.
    void numbersFortyThousandRowsAtOnce()
    {
        const int rows = 40000;
        RenameList list;
        // One more than the number of selected rows, because the loop fills rows 1 to 40000 and
        // row 0 counts too.
        list.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            list.setText(r, colAfter, QStringLiteral("n"));
        const QStringList out = expandTemplate(QStringLiteral("第<mk+9999>回_<n3>_<s>_<m2-3>"), 1, rows, list);
        QCOMPARE(out.size(), rows);
        // Row 1: 1 + 9999 = 10000 is 一万, and 1 - 3 = -2 is raised to 0 and padded to 00.
        QCOMPARE(out.first(), QStringLiteral("第一万回_001_n_00"));
        // Index 5459 is row 5460: 5460 + 9999 = 15459 and 5460 - 3 = 5457.
        QCOMPARE(out.at(5459), QStringLiteral("第一万五千四百五十九回_5460_n_5457"));
        QCOMPARE(out.last(), QStringLiteral("第四万九千九百九十九回_40000_n_39997"));
    }
};

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestSerialTemplate)
#include "tst_serialtemplate.moc"
