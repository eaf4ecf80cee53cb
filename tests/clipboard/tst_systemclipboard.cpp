/*
 * Checks the clipboard wrapper against the real system clipboard, first alone and then beneath the
 * copy, cut and paste commands, without a main window. Each command test builds its own `AppState`
 * and has `prepare` connect it to the clipboard, scripted user interface and edit box kept in the
 * test object. A focus name held as a string decides whether a command works on the list or on the
 * edit box.
 */
#include "app/appstate.h"
#include "app/listoperations.h"
#include "clipboard/clipboardops.h"
#include "clipboard/systemclipboard.h"
#include "list/editbox.h"
#include "scripteduserinterface.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtTest>

class TestSystemClipboard : public QObject {
    Q_OBJECT

private:
    SystemClipboard m_clipboard;
    ScriptedUserInterface m_ui;
    PlainEditBox m_editBox;
    QString m_focus;

    // The state receives plain pointers to members of this object, which outlive the local
    // `AppState` of each test. Row 2 gets no extension, and the defaults are loaded before the
    // single settings are changed, since they replace the whole set.
    void prepare(AppState &app)
    {
        resetList(app);
        app.list.setRows(3);
        renumberRows(app.list);
        app.list.setText(1, colBefore, QStringLiteral("memo.txt"));
        app.list.setText(1, colAfter, QStringLiteral("report"));
        app.list.setText(1, colExt, QStringLiteral("doc"));
        app.list.setText(2, colBefore, QStringLiteral("img01.jpg"));
        app.list.setText(2, colAfter, QStringLiteral("photo"));
        markListLoaded(app);
        app.settings = Settings::defaults();
        app.settings.copyDelimiter = QStringLiteral(",");
        app.settings.copyDotBetweenNameAndExt = true;
        app.settings.pasteSplitChar = QStringLiteral(".");
        app.clipboard = &m_clipboard;
        app.ui = &m_ui;
        app.editBox = &m_editBox;
        // The name is read at each call, so a test can change `m_focus` after `prepare` and
        // redirect the next command.
        app.focusedControl = [this] { return m_focus; };
    }

private Q_SLOTS:
    void init()
    {
        m_focus = QStringLiteral("grd");
        // The test object is shared by all its tests, so answers and recorded boxes of an earlier
        // one have to go.
        m_ui.answers.clear();
        m_ui.shown.clear();
        QGuiApplication::clipboard()->clear();
    }

    void plainTextBothWays()
    {
        QClipboard *system = QGuiApplication::clipboard();
        m_clipboard.setText(QStringLiteral("名前\r\n二行目"));
        QCOMPARE(system->text(), QStringLiteral("名前\r\n二行目"));
        system->setText(QStringLiteral("from elsewhere"));
        QVERIFY(m_clipboard.hasText());
        QCOMPARE(m_clipboard.text(), QStringLiteral("from elsewhere"));
        // The empty text is still text: a paste of it empties the target cells.
        m_clipboard.setText(QString());
        QVERIFY(m_clipboard.hasText());
    }

    // Lines from an editor of this desktop end in a bare LF; paste reads
    // CR LF. Only a bare LF gains its CR.
    void bareLineFeedsGainACarriageReturn_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("read");
        QTest::newRow("bare LF lines") << QStringLiteral("a\nb\n") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("CR LF lines kept") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
        // The first LF has nothing before it and gains a CR, the one after "a" already has its CR,
        // and the one after "b" gains one.
        QTest::newRow("mixed line ends") << QStringLiteral("\na\r\nb\nc") << QStringLiteral("\r\na\r\nb\r\nc");
        QTest::newRow("lone CR kept, CR before CR LF kept")
            << QStringLiteral("a\rb\r\r\nc") << QStringLiteral("a\rb\r\r\nc");
    }

    void bareLineFeedsGainACarriageReturn()
    {
        QFETCH(QString, system);
        QFETCH(QString, read);
        // Set directly on the system clipboard, so the text reaches the wrapper with its line ends
        // as another program would leave them.
        QGuiApplication::clipboard()->setText(system);
        QCOMPARE(m_clipboard.text(), read);
    }

    void copyEditAndPasteBack()
    {
        AppState app;
        prepare(app);
        app.list.selectBlock(1, 2, 2, 2);
        copySelection(app);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("report\r\nphoto"));

        // Changed in a text editor and pasted back into the same rows.
        QGuiApplication::clipboard()->setText(QStringLiteral("summary\r\npicture\r\n"));
        // The block selected for the copy still stands, so the two lines return to rows 1 and 2.
        // They contain no dot, and the extension "doc" stays.
        pasteIntoSelection(app);
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("summary"));
        QCOMPARE(app.list.text(2, colAfter), QStringLiteral("picture"));
        QCOMPARE(app.list.text(1, colExt), QStringLiteral("doc"));
        QVERIFY(app.state.renamePending);
    }

    void imageOnlyClipboardPastesNothing()
    {
        AppState app;
        prepare(app);
        // The system clipboard takes ownership of the data, so it is not deleted here.
        auto *data = new QMimeData;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(data);
        QVERIFY(!m_clipboard.hasText());

        app.list.selectBlock(1, 2, 2, 3);
        pasteIntoSelection(app);
        QCOMPARE(app.list.text(1, colAfter), QStringLiteral("report"));
        QCOMPARE(app.list.text(2, colAfter), QStringLiteral("photo"));
        // The paste asks and reports nothing and both names stay, yet `renamePending` is expected
        // to be true.
        QVERIFY(m_ui.shown.isEmpty());
        QVERIFY(app.state.renamePending);
    }

    void editBoxCutAndPaste()
    {
        AppState app;
        prepare(app);
        m_focus = QStringLiteral("Text1");
        m_editBox.setText(QStringLiteral("report"));
        // The arguments are start and length: four characters from position 2 of "report" are
        // "port", which leaves "re".
        m_editBox.setSelection(2, 4);
        cutSelection(app);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("port"));
        QCOMPARE(m_editBox.text(), QStringLiteral("re"));
        // An empty selection at the start makes the paste insert there without replacing anything,
        // and the cursor ends after the four inserted characters.
        m_editBox.setSelection(0, 0);
        pasteIntoSelection(app);
        QCOMPARE(m_editBox.text(), QStringLiteral("portre"));
        QCOMPARE(m_editBox.selStart(), 4);
    }
};

QTEST_MAIN(TestSystemClipboard)
#include "tst_systemclipboard.moc"
