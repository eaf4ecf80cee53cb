/*
 * Runs intake, clipboard, serial numbering, renaming and the save file against real files whose
 * names are Shift_JIS bytes. A list row has two views of its file: the decoded text in colPath,
 * and filePath(), from which nativeFromPath() gives back the bytes on disk; hasStoredFilePath() is
 * true for the rows where the two differ. Most tests make files in a ShiftJisFolder, drop them on
 * an IntakeApp, act on the list, then compare both the disk and the rows. Names that a rename
 * creates are passed to adopt() before their existence is checked. User answers are queued ahead
 * of the call that asks for them.
 */
#include "../serial/scriptedserialquestions.h"
#include "clipboard/clipboardops.h"
#include "fakeclipboard.h"
#include "intake/dropintake.h"
#include "intake/insertfile.h"
#include "intakefixture.h"
#include "io/nativepath.h"
#include "rename/renaming.h"
#include "scriptedrenamequestions.h"
#include "serial/serialnumbering.h"
#include "shiftjisfixture.h"

#include <QUrl>

// Files whose names are Shift_JIS bytes, as archives made on Windows bring
// them: taken in with their real bytes, shown decoded.
class TestShiftJisNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot ending in _data first to fill a table, then calls the slot without that
    // ending once per table row.
    void pathsKeepEveryByte_data();
    void pathsKeepEveryByte();
    void droppedFileIsTakenAndMarked();
    void folderWalkTakesShiftJisFolder();
    void droppedUrlKeepsItsBytes();
    void insertFindsTypedName();
    void insertReportsWhatItLeavesOut();
    void rowMovesKeepTheBytes();
    void copiedNamesBecomeUtf8Names();
    void serialNumbersOnOldNamesBecomeUtf8Names();
    void utf8NamesakeIsNeverReplaced_data();
    void utf8NamesakeIsNeverReplaced();
    void onlyNewExtensionKeepsTheNameBytes();
    void savedListReadsBack_data();
    void savedListReadsBack();
    void undoFromBackupGivesUtf8Name_data();
    void undoFromBackupGivesUtf8Name();

private:
    // Static, with the app and clipboard passed in. The app keeps a pointer to the clipboard, so
    // the caller's object must live as long as the app uses it.
    static void convertByPaste(IntakeApp &t, FakeClipboard &clipboard, int rows);
};

// The raw column says whether the path holds bytes that are not UTF-8. An empty shown column
// stands for "no decoded text", which the test turns into std::nullopt.
void TestShiftJisNames::pathsKeepEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("/d/a.txt") << false << QStringLiteral("/d/a.txt");
    QTest::newRow("UTF-8") << QByteArray("/d/\xe8\xac\x9b.txt") << false << QStringLiteral("/d/講.txt");
    QTest::newRow("four-byte UTF-8") << QByteArray("/d/\xf0\x9f\x93\x84") << false << QStringLiteral("/d/\U0001F4C4");
    QTest::newRow("Shift_JIS name") << QByteArray("/d/\x8d\x75\x8b\x60.txt") << true << QStringLiteral("/d/講義.txt");
    // A single folder outside UTF-8 makes the whole path raw. The expected text has both halves
    // readable, so the folder is decoded as Shift_JIS and the name as UTF-8 within one path.
    QTest::newRow("Shift_JIS folder and UTF-8 name")
        << QByteArray("/\x8e\x91\x97\xbf/\xe8\xac\x9b") << true << QStringLiteral("/資料/講");
    // ソ ends in 0x5C, the backslash.
    QTest::newRow("second byte 0x5C") << QByteArray("/d/\x83\x5c") << true << QStringLiteral("/d/ソ");
    // 0x82 opens a two-byte character in Shift_JIS, but "." (0x2E) cannot be its second byte, and
    // 0x82 alone is not UTF-8 either. The bytes must still survive the round trip although there
    // is no text to show.
    QTest::newRow("neither encoding") << QByteArray("/d/a\x82.txt") << true << QString();
    QTest::newRow("every high byte") << QByteArray("\x80\x81\xfe\xff") << true << QString();
}

void TestShiftJisNames::pathsKeepEveryByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, raw);
    QFETCH(QString, shown);
    // The QString form has to be reversible for bytes that are not UTF-8, since every later step
    // opens and renames files through it.
    const QString path = pathFromNative(bytes);
    QCOMPARE(nativeFromPath(path), bytes);
    QCOMPARE(holdsRawBytes(path), raw);
    QCOMPARE(shownPath(path), shown.isEmpty() ? std::nullopt : std::optional<QString>(shown));
    // A UTF-8 namesake is another path.
    if (raw && !shown.isEmpty())
        QVERIFY(path != shown);
}

void TestShiftJisNames::droppedFileIsTakenAndMarked()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QString file = files.make(ShiftJisFolder::lecture());
    const QString plain = makeFile(files.root() + QStringLiteral("/plain.txt"));
    IntakeApp t;
    // The drop order decides the rows: the Shift_JIS file becomes row 1, the plain one row 2.
    dropPaths(t.app, { file, plain });
    QCOMPARE(t.app.list.dataRows(), 2);
    QCOMPARE(t.app.list.text(1, colBefore), QStringLiteral("講義.txt"));
    QCOMPARE(t.app.list.text(1, colPath), files.shown(QStringLiteral("講義.txt")));
    // The row shows 講義.txt, but the path behind it must still give the Shift_JIS bytes, or the
    // file could not be opened again.
    QCOMPARE(nativeFromPath(t.app.list.filePath(1)), files.bytes(ShiftJisFolder::lecture()));
    QVERIFY(t.app.list.hasStoredFilePath(1));
    // No file of the shown name exists yet, so a time in this column has to come from the file
    // reached by its raw path.
    QVERIFY(!t.app.list.text(1, colCreated).isEmpty());
    QCOMPARE(t.app.list.filePath(2), plain);
    QVERIFY(!t.app.list.hasStoredFilePath(2));
    // Nothing was reported by the first drop, so the two reports counted further down both come
    // from the second one.
    QVERIFY(t.ui.shown.isEmpty());

    // Dropped again it is listed already; a UTF-8 file of the shown name is
    // another file; a name of neither encoding is reported as unreadable.
    const QString namesake = makeFile(files.shown(QStringLiteral("講義.txt")));
    const QString neither = files.make(ShiftJisFolder::neither());
    dropPaths(t.app, { file, namesake, neither });
    // Three files dropped, one row more: 2 + 1 = 3. The duplicate check compares paths with their
    // bytes, not shown text; otherwise the namesake would be refused along with the first file.
    QCOMPARE(t.app.list.dataRows(), 3);
    QCOMPARE(t.app.list.filePath(3), namesake);
    QVERIFY(!t.app.list.hasStoredFilePath(3));
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ files.shown(QStringLiteral("講義.txt")) }));
    QCOMPARE(reports.at(1).label, QStringLiteral("以下のファイルは名前を読み取れないため、取り込まれませんでした"));
    // The byte that cannot be decoded is reported as U+FFFD, so the user can still recognize the
    // rest of the name.
    QCOMPARE(reports.at(1).text, crlfJoined({ files.shown(QStringLiteral("a\uFFFD.txt")) }));
}

void TestShiftJisNames::folderWalkTakesShiftJisFolder()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QByteArray folder = ShiftJisFolder::papers();
    files.make(folder + '/' + ShiftJisFolder::firstPart());
    files.make(folder + "/memo.txt");
    files.make(folder + '/' + ShiftJisFolder::neither());
    IntakeApp t;
    // The walk settings are read from the app during the drop, so they have to be set before it.
    t.app.settings.folderDropMode = FoldersToDepth;
    t.app.settings.folderDepth = 5;
    dropPaths(t.app, { files.path(folder) });
    // Of the three files made in the folder, the one with the undecodable name is left out, and it
    // does not stop the walk from taking the other two.
    QCOMPARE(t.app.list.dataRows(), 2);
    QStringList shown;
    for (int row = 1; row <= 2; ++row) {
        // memo.txt is plain ASCII, yet its row has a stored path too, because the folder in front
        // of it is raw.
        shown << t.app.list.text(row, colPath);
        // The folder's bytes as well as the name's.
        QVERIFY(t.app.list.hasStoredFilePath(row));
        QVERIFY(nativeFromPath(t.app.list.filePath(row)).startsWith(files.bytes(folder + '/')));
        QVERIFY(pathExists(t.app.list.filePath(row)));
    }
    // The order in which a folder walk returns files is not fixed, so the paths are sorted.
    // "memo.txt" sorts before "第1回.txt" as ASCII comes first.
    shown.sort();
    QCOMPARE(shown,
        QStringList({ files.shown(QStringLiteral("資料/memo.txt")), files.shown(QStringLiteral("資料/第1回.txt")) }));
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("取り込めなかったファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ files.shown(QStringLiteral("資料/a\uFFFD.txt")) }));
}

// File managers hand a drop over as URLs, the bytes percent-encoded.
void TestShiftJisNames::droppedUrlKeepsItsBytes()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    files.make(ShiftJisFolder::lecture());
    const QByteArray bytes = files.bytes(ShiftJisFolder::lecture());
    // The "/" is excluded from encoding so that the separators stay. The name's bytes 8D 75 8B 60
    // become "%8Du%8B%60": only bytes outside the unreserved ASCII characters are escaped.
    // fromEncoded() takes this text as already encoded.
    const QUrl url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
    QVERIFY(url.isLocalFile());
    const QString path = pathFromFileUrl(url);
    QCOMPARE(nativeFromPath(path), bytes);
    QVERIFY(pathExists(path));
    // A URL built from text carries UTF-8 bytes and must come out as a plain path.
    QCOMPARE(pathFromFileUrl(QUrl::fromLocalFile(QStringLiteral("/d/講義.txt"))), QStringLiteral("/d/講義.txt"));
}

// A name typed into the file dialog as text finds the file stored in Shift_JIS.
void TestShiftJisNames::insertFindsTypedName()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QString file = files.make(ShiftJisFolder::papers() + '/' + ShiftJisFolder::lecture());
    IntakeApp t;
    t.fill({ makeFile(files.root() + QStringLiteral("/a.txt")), makeFile(files.root() + QStringLiteral("/b.txt")) });
    // The current row is where the new file goes: inserting at row 2 pushes b.txt down to row 3.
    t.app.list.setRow(2);
    t.ui.fileNames << files.shown(QStringLiteral("資料/講義.txt"));
    insertFileAtRow(t.app);
    QCOMPARE(t.app.list.dataRows(), 3);
    QCOMPARE(t.app.list.text(2, colBefore), QStringLiteral("講義.txt"));
    // The text typed was the decoded path, but the row must hold the raw path that make()
    // returned; no file exists under the typed name in UTF-8.
    QCOMPARE(t.app.list.filePath(2), file);
    QVERIFY(t.app.list.hasStoredFilePath(2));
    QCOMPARE(t.app.list.text(3, colBefore), QStringLiteral("b.txt"));
    // b.txt moved from row 2 to row 3 and must not pick up the stored path of the row now above
    // it.
    QVERIFY(!t.app.list.hasStoredFilePath(3));

    // The same file again is already listed.
    t.ui.fileNames << files.shown(QStringLiteral("資料/講義.txt"));
    insertFileAtRow(t.app);
    QCOMPARE(t.app.list.dataRows(), 3);
}

// What 挿入 leaves out is reported by the name the user reads.
void TestShiftJisNames::insertReportsWhatItLeavesOut()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QString neither = files.make(ShiftJisFolder::neither());
    const QString sjis = files.make(ShiftJisFolder::papers() + '/' + ShiftJisFolder::lecture());
    IntakeApp t;
    t.fill({ makeFile(files.root() + QStringLiteral("/a.txt")) });
    // This name has no decoded text that could be typed, so the dialog hands over the raw path
    // itself.
    t.ui.fileNames << neither;
    insertFileAtRow(t.app);
    QCOMPARE(t.app.list.dataRows(), 1);

    t.app.list.setCapacity(20);
    // The row count includes one row after the data rows, so 21 rows give 20 data rows and the
    // list is full at its capacity of 20.
    t.app.list.setRows(21);
    t.ui.fileNames << sjis;
    insertFileAtRow(t.app);
    QCOMPARE(t.app.list.dataRows(), 20);
    // An insert refused for lack of room must not leave its raw path behind on an existing row.
    QVERIFY(!t.app.list.hasStoredFilePath(1));

    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルは名前を読み取れないため、取り込まれませんでした"));
    QCOMPARE(reports.at(0).text, crlfJoined({ files.shown(QStringLiteral("a\uFFFD.txt")) }));
    QCOMPARE(reports.at(1).label, overCapacityLabel(20));
    // The file was given by its raw path, and the report still names it by the decoded text.
    QCOMPARE(reports.at(1).text, crlfJoined({ files.shown(QStringLiteral("資料/講義.txt")) }));
}

// Rows that move take their file's bytes with them; writing colPath as text
// leaves a plain path.
void TestShiftJisNames::rowMovesKeepTheBytes()
{
    // Works on a bare list with no files behind it: the raw and shown paths are made-up strings,
    // different so that a mix-up shows.
    RenameList list;
    list.setRows(5);
    for (int row = 1; row <= 4; ++row)
        list.setFilePath(row, QStringLiteral("/d/raw%1").arg(row), QStringLiteral("/d/shown%1").arg(row));
    // Row 4 had a stored path as well; setting the text must drop it, or filePath() would go on
    // returning /d/raw4.
    list.setText(4, colPath, QStringLiteral("/d/plain"));
    // Joins filePath() of the rows before the last one, which is not a data row. An empty row
    // shows up as two spaces in a row.
    auto stored = [&] {
        QStringList out;
        for (int row = 1; row < list.rows(); ++row)
            out << list.filePath(row);
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(stored(), QStringLiteral("/d/raw1 /d/raw2 /d/raw3 /d/plain"));
    QCOMPARE(list.text(1, colPath), QStringLiteral("/d/shown1"));
    list.swapRowContents(1, 2);
    QCOMPARE(stored(), QStringLiteral("/d/raw2 /d/raw1 /d/raw3 /d/plain"));
    // Rows 2 to 3 move up by one, and the row above them goes below: raw2, raw1, raw3 becomes
    // raw1, raw3, raw2.
    list.rotateRowContents(2, 3, -1);
    QCOMPARE(stored(), QStringLiteral("/d/raw1 /d/raw3 /d/raw2 /d/plain"));
    // The reverse direction: rows 1 to 2 move down by one, and raw2 from row 3 goes to the top.
    // This restores the order from before the previous rotation.
    list.rotateRowContents(1, 2, +1);
    QCOMPARE(stored(), QStringLiteral("/d/raw2 /d/raw1 /d/raw3 /d/plain"));
    list.insertRow(2);
    QCOMPARE(stored(), QStringLiteral("/d/raw2  /d/raw1 /d/raw3 /d/plain"));
    // Takes out rows 1 and 2, which are raw2 and the empty row just inserted, so raw1 is back in
    // row 1 together with its shown text.
    list.removeRows(1, 2);
    QCOMPARE(stored(), QStringLiteral("/d/raw1 /d/raw3 /d/plain"));
    QCOMPARE(list.text(1, colPath), QStringLiteral("/d/shown1"));
    list.clear();
    // clear() empties the rows but keeps their number: three empty paths joined by two spaces.
    QCOMPARE(stored(), QStringLiteral("  "));
}

// The conversion as a user makes it: 変換前 copied, pasted into 変換後 and
// 拡張子 (split at the "."), applied.
void TestShiftJisNames::convertByPaste(IntakeApp &t, FakeClipboard &clipboard, int rows)
{
    t.app.clipboard = &clipboard;
    t.app.focusedControl = [] { return QStringLiteral("grd"); };
    t.app.list.selectBlock(1, colBefore, rows, colBefore);
    copySelection(t.app);
    // One copied column is pasted over two, colAfter to colExt, so "講義.txt" arrives as "講義" and
    // "txt".
    t.app.list.selectBlock(1, colAfter, rows, colExt);
    // Queued before the paste, which asks a question. The check of ui.unexpected at the end shows
    // that nothing else was asked.
    t.ui.answers << Answer::Yes;
    pasteIntoSelection(t.app);
    bool cancelled = applyRenames(t.app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    QCOMPARE(t.ui.unexpected, QStringList());
}

void TestShiftJisNames::copiedNamesBecomeUtf8Names()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QByteArray folder = ShiftJisFolder::papers();
    const QString first = files.make(folder + '/' + ShiftJisFolder::firstPart(), "first");
    const QString lecture = files.make(ShiftJisFolder::lecture(), "lecture");
    IntakeApp t;
    dropPaths(t.app, { first, lecture });
    FakeClipboard clipboard;
    convertByPaste(t, clipboard, 2);
    // A failed check in the helper returns only from the helper, so the failure has to be looked
    // up here to stop this test too.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(clipboard.content, QStringLiteral("第1回.txt\r\n講義.txt"));
    // The literal is cut around the "1" because a hex escape takes in all hex digits that follow:
    // "\xac1" would be read as one number.
    const QByteArray firstUtf8 = folder
        + "/\xe7\xac\xac"
          "1"
          "\xe5\x9b\x9e.txt";
    const QByteArray lectureUtf8 = "\xe8\xac\x9b\xe7\xbe\xa9.txt";
    // Both new names are adopted before the first check, since a failing check leaves the function
    // at once.
    files.adopt(firstUtf8);
    files.adopt(lectureUtf8);
    // On disk: the new names in UTF-8, the Shift_JIS names gone, the folder's bytes as they were.
    QVERIFY(files.exists(firstUtf8));
    QVERIFY(files.exists(lectureUtf8));
    QVERIFY(!files.exists(folder + '/' + ShiftJisFolder::firstPart()));
    QVERIFY(!files.exists(ShiftJisFolder::lecture()));
    QFile renamed(files.shown(QStringLiteral("講義.txt")));
    QVERIFY(renamed.open(QIODevice::ReadOnly));
    // The content proves that the Shift_JIS file itself was renamed, not that another file was
    // created under the new name.
    QCOMPARE(renamed.readAll(), QByteArray("lecture"));

    QCOMPARE(t.app.list.text(1, colBefore), QStringLiteral("第1回.txt"));
    QCOMPARE(t.app.list.text(1, colPath), files.shown(QStringLiteral("資料/第1回.txt")));
    QCOMPARE(nativeFromPath(t.app.list.filePath(1)), files.bytes(firstUtf8));
    // The name is UTF-8 now but its folder is still raw, so row 1 keeps a stored path. Row 2 lies
    // directly under the root and becomes a plain row.
    QVERIFY(t.app.list.hasStoredFilePath(1));
    QCOMPARE(t.app.list.text(2, colPath), files.shown(QStringLiteral("講義.txt")));
    QVERIFY(!t.app.list.hasStoredFilePath(2));
    QCOMPARE(t.app.list.text(2, colAfter), QString());
    QVERIFY(t.ui.shownOfKind(QStringLiteral("report")).isEmpty());
}

// 連番入力 with <o> fills 変換後 with the name as 変換前 shows it, up to its
// first "."; the file keeps its own extension, however long: the same names
// in UTF-8.
void TestShiftJisNames::serialNumbersOnOldNamesBecomeUtf8Names()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QByteArray folder = ShiftJisFolder::papers() + '/';
    const QString lecture = files.make(folder + ShiftJisFolder::lecture());
    const QString first = files.make(folder + ShiftJisFolder::firstPart());
    // An extension of four letters, to show that it is kept whole.
    const QString papers = files.make(folder + ShiftJisFolder::papers() + ".docx");
    QTemporaryDir data;
    QVERIFY(data.isValid());
    IntakeApp t;
    t.app.dataDir = data.path();
    ScriptedSerialQuestions questions;
    t.app.serialQuestions = &questions;
    dropPaths(t.app, { lecture, first, papers });
    t.app.list.selectBlock(1, colAfter, 3, colAfter);
    // The press and the preview answer are queued before runSerialNumbering(), which takes them
    // without a real dialog.
    questions.presses.enqueue({ ScriptedSerialQuestions::Button::Ok, QStringLiteral("<o>"), 0 });
    questions.previewAnswers.enqueue(true);
    runSerialNumbering(t.app);
    // The preview follows row order and ends each line, the last included, with CR LF. "講義.txt"
    // gives "講義": the extension is not part of what <o> yields.
    QCOMPARE(questions.previews, QStringList { QStringLiteral("講義\r\n第1回\r\n資料\r\n") });
    bool cancelled = applyRenames(t.app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    // Only colAfter was filled, yet the name is written anew in UTF-8, as it was given as text.
    // The folder in front keeps its Shift_JIS bytes.
    const QByteArray lectureUtf8 = folder + "\xe8\xac\x9b\xe7\xbe\xa9.txt";
    const QByteArray firstUtf8 = folder
        + "\xe7\xac\xac"
          "1"
          "\xe5\x9b\x9e.txt";
    const QByteArray papersUtf8 = folder + "\xe8\xb3\x87\xe6\x96\x99.docx";
    for (const QByteArray &utf8 : { lectureUtf8, firstUtf8, papersUtf8 }) {
        files.adopt(utf8);
        QVERIFY2(files.exists(utf8), utf8.constData());
    }
    QCOMPARE(t.app.list.text(1, colBefore), QStringLiteral("講義.txt"));
    QCOMPARE(t.app.list.text(2, colBefore), QStringLiteral("第1回.txt"));
    QCOMPARE(t.app.list.text(3, colBefore), QStringLiteral("資料.docx"));
    QCOMPARE(questions.unexpected, 0);
    QVERIFY(t.ui.shownOfKind(QStringLiteral("report")).isEmpty());
}

void TestShiftJisNames::utf8NamesakeIsNeverReplaced_data()
{
    QTest::addColumn<QString>("namesakeTo");
    // An empty new name leaves the namesake's row without a rename, so it goes on holding the
    // wanted name.
    QTest::newRow("namesake stays: refused") << QString();
    // The planner sees two files: the namesake frees the name, the
    // Shift_JIS file takes it.
    QTest::newRow("namesake moves away in the same run") << QStringLiteral("old");
}

// 講義.txt in UTF-8 beside 講義.txt in Shift_JIS: two files. Converting the
// second onto the first is refused and both stay as they were, unless the
// first leaves that name in the same run.
void TestShiftJisNames::utf8NamesakeIsNeverReplaced()
{
    QFETCH(QString, namesakeTo);
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QString sjis = files.make(ShiftJisFolder::lecture(), "Shift_JIS");
    const QString namesake = makeFile(files.shown(QStringLiteral("講義.txt")), "UTF-8");
    IntakeApp t;
    dropPaths(t.app, { sjis, namesake });
    QCOMPARE(t.app.list.dataRows(), 2);
    // Both rows show the same path; only filePath() tells the two files apart.
    QCOMPARE(t.app.list.text(1, colPath), t.app.list.text(2, colPath));
    // The new name equals the one shown, yet it is a real rename, because the bytes on disk
    // differ.
    t.app.list.setText(1, colAfter, QStringLiteral("講義"));
    t.app.list.setText(1, colExt, QStringLiteral("txt"));
    t.app.list.setText(2, colAfter, namesakeTo);
    ScriptedRenameQuestions questions; // はい: the rest goes on
    t.app.renameQuestions = &questions;
    bool cancelled = applyRenames(t.app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);

    // "(none)" stands for a file that cannot be opened, so a missing file is not mistaken for an
    // empty one.
    auto content = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    if (namesakeTo.isEmpty()) {
        QVERIFY(files.exists(ShiftJisFolder::lecture()));
        QCOMPARE(content(namesake), QByteArray("UTF-8"));
        // After a refusal the row still points to the Shift_JIS file and keeps the name that was
        // typed.
        QCOMPARE(t.app.list.filePath(1), sjis);
        QCOMPARE(t.app.list.text(1, colAfter), QStringLiteral("講義"));
        const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).title, QStringLiteral("変更できなかったファイル"));
        QCOMPARE(reports.at(0).text,
            crlfJoined({ files.shown(QStringLiteral("講義.txt（同じ名前のファイルが既にあります）")) }));
        return;
    }
    // Row 2 was given only a new base name, so its file keeps .txt and becomes old.txt.
    files.adopt("old.txt");
    QVERIFY(!files.exists(ShiftJisFolder::lecture()));
    // The namesake's path now holds the other file's content. Row 2's file had to leave the name
    // before row 1's file took it, although it comes later in the list.
    QCOMPARE(content(namesake), QByteArray("Shift_JIS"));
    QCOMPARE(content(files.shown(QStringLiteral("old.txt"))), QByteArray("UTF-8"));
    QCOMPARE(t.app.list.filePath(1), namesake);
    QVERIFY(!t.app.list.hasStoredFilePath(1));
    QCOMPARE(t.app.list.text(2, colBefore), QStringLiteral("old.txt"));
    QVERIFY(t.ui.shownOfKind(QStringLiteral("report")).isEmpty());
}

// Only a new extension given: the name keeps its bytes, as any row keeps its
// base name, and the row stays marked.
void TestShiftJisNames::onlyNewExtensionKeepsTheNameBytes()
{
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QString sjis = files.make(ShiftJisFolder::lecture());
    IntakeApp t;
    dropPaths(t.app, { sjis });
    // colAfter stays empty, so there is no new text for the base name and nothing to convert to
    // UTF-8.
    t.app.list.setText(1, colExt, QStringLiteral("md"));
    bool cancelled = applyRenames(t.app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    // The four bytes of 講義 are unchanged; only what follows the "." is new.
    const QByteArray renamed("\x8d\x75\x8b\x60.md");
    files.adopt(renamed);
    QVERIFY(files.exists(renamed));
    QVERIFY(!files.exists(ShiftJisFolder::lecture()));
    QCOMPARE(t.app.list.text(1, colBefore), QStringLiteral("講義.md"));
    QCOMPARE(nativeFromPath(t.app.list.filePath(1)), files.bytes(renamed));
    QVERIFY(t.app.list.hasStoredFilePath(1));
}

void TestShiftJisNames::savedListReadsBack_data()
{
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("code page 932") << QStringLiteral("新しい") << false;
    // é is outside code page 932: the whole file falls back to UTF-8 with a BOM.
    QTest::newRow("UTF-8 with a BOM") << QStringLiteral("café") << true;
}

// The save file holds the decoded text, which encodes back to the name's
// bytes; read back, the row reaches the Shift_JIS file again.
void TestShiftJisNames::savedListReadsBack()
{
    QFETCH(QString, otherName);
    QFETCH(bool, utf8);
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QByteArray relative = ShiftJisFolder::papers() + '/' + ShiftJisFolder::firstPart();
    const QString sjis = files.make(relative);
    const QString plain = makeFile(files.root() + QStringLiteral("/plain.txt"));
    IntakeApp t;
    dropPaths(t.app, { sjis, plain });
    t.app.list.setText(1, colAfter, QStringLiteral("第一回"));
    // This name alone decides the encoding of the whole save file, as the other texts in the list
    // fit code page 932.
    t.app.list.setText(2, colAfter, otherName);
    const SaveData data = listRecords(t.app.list);
    QCOMPARE(data.records.at(0).path, files.shown(QStringLiteral("資料/第1回.txt")));
    const QByteArray bytes = encodeSaveData(data);
    // The byte order mark is present exactly when the file fell back to UTF-8.
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
    // In code page 932 the decoded path encodes back to the very bytes the file has on disk.
    if (!utf8)
        QVERIFY(bytes.contains(files.bytes(relative)));
    const QString saveFile = files.root() + QStringLiteral("/list.vmr");
    QVERIFY(writeSaveData(saveFile, data));

    const std::optional<SaveData> read = readSaveFile(saveFile);
    // Checked before it is dereferenced further down; reading returns an empty optional on
    // failure.
    QVERIFY(read);
    // A save file in the Shift_JIS folder is read as well.
    const QString inFolder = files.make(ShiftJisFolder::papers() + "/list.vmr", bytes);
    QVERIFY(holdsRawBytes(inFolder));
    const std::optional<SaveData> readThere = readSaveFile(inFolder);
    QVERIFY(readThere);
    QCOMPARE(readThere->records.size(), 2);
    IntakeApp back;
    loadSaveRecords(back.app, 1, *read);
    QCOMPARE(back.app.list.dataRows(), 2);
    // The record held only decoded text, yet the row gets the raw path again: loading looks for
    // the file on disk and finds the one stored in Shift_JIS.
    QCOMPARE(back.app.list.filePath(1), sjis);
    QVERIFY(back.app.list.hasStoredFilePath(1));
    QCOMPARE(back.app.list.text(1, colBefore), QStringLiteral("第1回.txt"));
    QCOMPARE(back.app.list.text(1, colAfter), QStringLiteral("第一回"));
    QCOMPARE(back.app.list.filePath(2), plain);
    QCOMPARE(back.app.list.text(2, colAfter), otherName);
    QVERIFY(back.ui.shown.isEmpty());

    // Appended to the list that holds it, it is listed already.
    loadSaveRecords(back.app, back.app.list.rows(), *read);
    QCOMPARE(back.app.list.dataRows(), 2);
    const QList<ScriptedUserInterface::Shown> reports = back.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ files.shown(QStringLiteral("資料/第1回.txt")), plain }));
}

void TestShiftJisNames::undoFromBackupGivesUtf8Name_data()
{
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QString>("shownFolder");
    QTest::newRow("plain folder") << QByteArray() << QString();
    // The backup names the folder by its decoded text too.
    QTest::newRow("Shift_JIS folder") << ShiftJisFolder::papers() + '/' << QStringLiteral("資料/");
}

// The backup names the old name as text: undoing gives 講義.txt in UTF-8,
// not the Shift_JIS bytes it had; a folder on the way keeps its bytes.
void TestShiftJisNames::undoFromBackupGivesUtf8Name()
{
    QFETCH(QByteArray, folder);
    QFETCH(QString, shownFolder);
    ShiftJisFolder files;
    QVERIFY(files.isValid());
    const QString sjis = files.make(folder + ShiftJisFolder::lecture(), "lecture");
    QTemporaryDir data;
    QVERIFY(data.isValid());
    IntakeApp t;
    t.app.dataDir = data.path();
    // The backup is written to dataDir, so both must be set before the rename; the temporary
    // folder keeps it away from real data.
    t.app.settings.backupMode = BackupInDataFolder;
    dropPaths(t.app, { sjis });
    t.app.list.setText(1, colAfter, QStringLiteral("lecture"));
    t.app.list.setText(1, colExt, QStringLiteral("txt"));
    bool cancelled = backupAndRename(t.app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    files.adopt(folder + "lecture.txt");
    QVERIFY(files.exists(folder + "lecture.txt"));
    QVERIFY(!files.exists(folder + ShiftJisFolder::lecture()));

    const std::optional<SaveData> backup = readSaveFile(QDir(data.path()).filePath(QStringLiteral("Backup.vmr")));
    QVERIFY(backup);
    QCOMPARE(backup->records.size(), 1);
    // The record is turned round so that applying it undoes the rename: the old name is the name
    // to give, and the path is where the file is now, lecture.txt.
    QCOMPARE(backup->records.at(0).name, QStringLiteral("講義"));
    QCOMPARE(backup->records.at(0).ext, QStringLiteral("txt"));
    QCOMPARE(backup->records.at(0).path, files.shown(shownFolder + QStringLiteral("lecture.txt")));
    // A fresh app stands for a later session: it knows the file only through the backup, not the
    // raw bytes of its old name.
    IntakeApp undo;
    loadSaveRecords(undo.app, 1, *backup);
    // Comes after loading and before renaming, as after any other intake.
    refreshAfterIntake(undo.app);
    cancelled = applyRenames(undo.app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    const QByteArray utf8 = folder + "\xe8\xac\x9b\xe7\xbe\xa9.txt";
    files.adopt(utf8);
    QVERIFY(files.exists(utf8));
    // All three names are checked: the undone file must exist once, under the UTF-8 name, with
    // neither the renamed nor the Shift_JIS name left.
    QVERIFY(!files.exists(folder + "lecture.txt"));
    QVERIFY(!files.exists(folder + ShiftJisFolder::lecture()));
    QCOMPARE(undo.app.list.text(1, colBefore), QStringLiteral("講義.txt"));
    QCOMPARE(nativeFromPath(undo.app.list.filePath(1)), files.bytes(utf8));
    QVERIFY(undo.ui.shownOfKind(QStringLiteral("report")).isEmpty());
}

// Runs the tests on a QCoreApplication, without a display. The .moc include after it is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestShiftJisNames)
#include "tst_shiftjisnames.moc"
