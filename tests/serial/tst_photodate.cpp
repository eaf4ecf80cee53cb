/*
 * Tests how capture dates are read from JPEG bytes, from files and for whole lists of rows. The
 * image bytes come from jpegfixture, and writeFile puts them on disk with a fixed modification
 * time, so the capture date and its fallback can be told apart. Damaged images, paths that are not
 * regular files and malformed date texts must give no date. The row tests also cover the marks for
 * fallbacks and stopping through the progress callback.
 */
#include "jpegfixture.h"

#include "io/pathbytes.h"
#include "serial/photodate.h"
#include "serial/rowdates.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace jpegfixture;

namespace {

// Differs from modified in each field, so a result taken from the wrong source cannot pass by
// chance.
const QDateTime taken(QDate(2024, 11, 3), QTime(10, 20, 30));
const QDateTime modified(QDate(2023, 5, 6), QTime(7, 8, 9));

// By the path's bytes, with open(2): Qt cannot make a file whose name is
// not UTF-8.
void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &mtime = modified)
{
    // A failed check returns from this helper only; the test that called it goes on.
    const int fd = ::open(nativeFromPath(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    // futimens takes the access time first and the modification time second. It comes after the
    // write, which would itself set the modification time to now.
    const struct timespec times[2] = { { mtime.toSecsSinceEpoch(), 0 }, { mtime.toSecsSinceEpoch(), 0 } };
    QCOMPARE(::futimens(fd, times), 0);
    QCOMPARE(::close(fd), 0);
}

} // namespace

class TestPhotoDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheCaptureDate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QDateTime>("expected");

        // Kept in a variable because two rows below cut it short at different places.
        const QByteArray photo = jpegTakenAt("2024:11:03 10:20:30");
        QTest::newRow("JPEG with Exif DateTimeOriginal") << photo << taken;
        QTest::newRow("date written with dashes") << jpegTakenAt("2024-11-03 10:20:30") << taken;
        QTest::newRow("JPEG without Exif") << plainJpeg() << QDateTime();
        // The text has the full 19 characters with the colons in place, so it is the blank fields,
        // not the length, that must be refused.
        QTest::newRow("blank date of a camera without a clock") << jpegTakenAt("    :  :     :  :  ") << QDateTime();
        QTest::newRow("month 0") << jpegTakenAt("2024:00:03 10:20:30") << QDateTime();
        QTest::newRow("hour 24") << jpegTakenAt("2024:11:03 24:20:30") << QDateTime();
        QTest::newRow("date too short") << jpegTakenAt("2024:11:03") << QDateTime();
        // The offset is close to the top of 32 bits: adding 256 to 0xffffff00 would wrap to 0, so
        // a bounds check done by a 32-bit sum could be fooled.
        QTest::newRow("IFD0 points past the end")
            << jpegWithExif(exifTiff("2024:11:03 10:20:30", 0xffffff00u)) << QDateTime();
        // The segment still starts with the Exif header, but 0xa5 0xa5 is not one of the TIFF byte
        // order marks, II or MM.
        QTest::newRow("Exif segment of garbage") << jpegWithExif(QByteArray(40, '\xa5')) << QDateTime();
        // The TIFF block starts at byte 12 of the file, so 28 of its bytes remain: the header,
        // IFD0 and the entry count of the Exif IFD. The DateTimeOriginal entry itself is gone.
        QTest::newRow("cut inside the Exif segment") << photo.left(40) << QDateTime();
        // 0xff 0xdb begins the first segment after Exif. The cut leaves the Exif segment whole and
        // drops the image, which the date does not need.
        QTest::newRow("cut after the Exif segment") << photo.left(photo.indexOf("\xff\xdb")) << taken;
        QTest::newRow("only the start marker") << QByteArray("\xff\xd8", 2) << QDateTime();
        QTest::newRow("a text file") << QByteArray("2024:11:03 10:20:30\n") << QDateTime();
        QTest::newRow("empty") << QByteArray() << QDateTime();
    }

    void readsTheCaptureDate()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QDateTime, expected);
        // value_or turns a missing result into an invalid QDateTime, so one expected column serves
        // both outcomes.
        QCOMPARE(captureDateOfImage(bytes).value_or(QDateTime()), expected);

        // The same bytes must give the same answer through a file, here one with a name outside
        // ASCII.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("写真.jpg"));
        writeFile(path, bytes);
        QCOMPARE(captureDateOfFile(nativeFromPath(path)).value_or(QDateTime()), expected);
    }

    void opensOnlyRegularFiles()
    {
        QTemporaryDir dir;
        const QByteArray fifo = nativeFromPath(dir.filePath(QStringLiteral("pipe.jpg")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // Opening a FIFO would wait for a writer that never comes.
        QCOMPARE(captureDateOfFile(fifo), std::nullopt);
        // A directory, a missing file and an empty path all end as no date, like the FIFO.
        QCOMPARE(captureDateOfFile(nativeFromPath(dir.path())), std::nullopt);
        QCOMPARE(captureDateOfFile(nativeFromPath(dir.filePath(QStringLiteral("gone.jpg")))), std::nullopt);
        QCOMPARE(captureDateOfFile(QByteArray()), std::nullopt);
    }

    void readsEachRowsDatesAndMarksTheFallbacks()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
        const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
        writeFile(photo, jpegTakenAt("2024:11:03 10:20:30"));
        writeFile(plain, plainJpeg());
        // 0x8e cannot start a UTF-8 character, so the name survives only if the path conversions
        // keep the raw bytes in both directions.
        writeFile(broken, jpegWithExif(QByteArray(40, '\xa5')));
        // A name in Shift_JIS bytes is read through its own bytes.
        const QString sjis = pathFromNative(nativeFromPath(dir.path()) + "/\x8e\xca\x90\x5e.jpg");
        writeFile(sjis, jpegTakenAt("2024:11:03 10:20:30"));
        // The empty string stands for a row without a path. It and the missing file must still get
        // an entry, so that results and rows keep the same index.
        const QStringList paths { photo, plain, broken, QString(), dir.filePath(QStringLiteral("gone.jpg")), sjis };

        // The second flag asks for capture dates. The modification dates are expected as well,
        // since they are the fallback for photos without one.
        const std::optional<QVector<RowDates>> read
            = readRowDates(paths, DateNeeds { false, true }, [](int, int) { return true; });
        QVERIFY(read);
        QCOMPARE(read->size(), paths.size());
        const QList<QDateTime> capturedDates { taken, QDateTime(), QDateTime(), QDateTime(), QDateTime(), taken };
        const QList<QDateTime> modifiedDates { modified, modified, modified, QDateTime(), QDateTime(), modified };
        QList<DateMark> marks;
        for (int i = 0; i < paths.size(); ++i) {
            QCOMPARE(read->at(i).captured, capturedDates.at(i));
            QCOMPARE(read->at(i).modified, modifiedDates.at(i));
            marks << dateMarkOf(read->at(i), DateNeeds { false, true });
        }
        // plain and broken have only a modification date and are marked as fallbacks. The empty
        // path and the missing file have neither date.
        QCOMPARE(marks,
            (QList<DateMark> { DateMark::None, DateMark::ModifiedForCapture, DateMark::ModifiedForCapture,
                DateMark::NoDate, DateMark::NoDate, DateMark::None }));

        // Only modified dates: no photo is opened, and a photo is not marked.
        const std::optional<QVector<RowDates>> modifiedOnly
            = readRowDates(paths, DateNeeds { true, false }, [](int, int) { return true; });
        QVERIFY(modifiedOnly);
        QCOMPARE(modifiedOnly->at(0).captured, QDateTime());
        // plain.jpg was marked above; with no capture date asked for, its modification date is not
        // a substitute for anything.
        QCOMPARE(dateMarkOf(modifiedOnly->at(1), DateNeeds { true, false }), DateMark::None);
        QCOMPARE(dateMarkOf(modifiedOnly->at(3), DateNeeds { true, false }), DateMark::NoDate);
        // Removed by its own bytes, the way writeFile made it, before QTemporaryDir clears the
        // directory.
        QCOMPARE(::unlink(nativeFromPath(sjis).constData()), 0);
    }

    void stopsWhenProgressSaysSo()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        writeFile(photo, jpegTakenAt("2024:11:03 10:20:30"));
        const QStringList paths(3, photo);
        QList<QPair<int, int>> calls;
        // The callback refuses at its first call, so no partial list may come back, only nullopt.
        const std::optional<QVector<RowDates>> read
            = readRowDates(paths, DateNeeds { false, true }, [&](int done, int total) {
                  calls.append({ done, total });
                  return false;
              });
        QCOMPARE(read, std::nullopt);
        // Told at the start, and never again once stopped.
        QCOMPARE(calls, (QList<QPair<int, int>> { { 0, 3 } }));
    }

    void readsExifDateTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("colons") << QByteArray("2024:11:03 10:20:30") << taken;
        QTest::newRow("dashes and T") << QByteArray("2024-11-03T10:20:30") << taken;
        // The fraction is dropped: 30.25 seconds must equal the whole 30 of taken.
        QTest::newRow("fraction after the seconds") << QByteArray("2024:11:03 10:20:30.25") << taken;
        // The two date separators must match each other; colons alone and dashes alone are both
        // accepted.
        QTest::newRow("mixed separators") << QByteArray("2024:11-03 10:20:30") << QDateTime();
        QTest::newRow("letter in the year") << QByteArray("20x4:11:03 10:20:30") << QDateTime();
        QTest::newRow("year 0") << QByteArray("0000:00:00 00:00:00") << QDateTime();
        QTest::newRow("30 February") << QByteArray("2024:02:30 10:20:30") << QDateTime();
        QTest::newRow("minute 60") << QByteArray("2024:11:03 10:60:30") << QDateTime();
        // 18 characters, one below the 19 of a full date and time.
        QTest::newRow("one character short") << QByteArray("2024:11:03 10:20:3") << QDateTime();
    }

    void readsExifDateTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(exifDateTimeFromText(text).value_or(QDateTime()), expected);
    }
};

QTEST_GUILESS_MAIN(TestPhotoDate)
#include "tst_photodate.moc"
