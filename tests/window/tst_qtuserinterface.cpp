/*
 * Checks the message boxes, file filter conversion and status messages that QtUserInterface
 * provides on top of Qt widgets. The box calls block until the user answers, so each test first
 * arms answerNextBox(), which runs inside the box's own event loop, copies what the box shows into
 * a Seen and presses a button. The test then compares both the returned answer and the recorded
 * contents. Filter conversion needs no window and is driven by a table of rows.
 */
#include "window/qtuserinterface.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <QtTest>

class TestQtUserInterface : public QObject {
    Q_OBJECT

private:
    // One Seen serves several boxes in a row; each box that is found overwrites all of its fields.
    struct Seen {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString details;
    };
    // Reads the box that opens next and presses one of its buttons.
    static void answerNextBox(Seen &seen, QMessageBox::StandardButton press)
    {
        // The zero timer fires once the modal box starts its event loop, so it has to be armed
        // before the blocking call. seen is captured by reference and must outlive that call.
        QTimer::singleShot(0, qApp, [&seen, press] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Everything is read before the click, because the click ends the box's event loop and
            // the caller may then destroy the box.
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.buttons = box->standardButtons();
            seen.icon = box->icon();
            seen.details = box->detailedText();
            // button() gives null if the box has no such button, and then nothing is pressed.
            if (QAbstractButton *b = box->button(press))
                b->click();
        });
    }

private Q_SLOTS:
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // The input alternates names and patterns, separated by bars; each pair becomes a name
        // followed by its patterns in brackets.
        QTest::newRow("one pair") << "vmr(Vemora Save File)|*.vmr|"
                                  << "vmr(Vemora Save File) (*.vmr)";
        // Semicolons between patterns become spaces and the pairs are joined by two semicolons:
        // *.jpg;*.png turns into (*.jpg *.png).
        QTest::newRow("two pairs, several patterns") << "画像|*.jpg;*.png|すべて|*.*|"
                                                     << "画像 (*.jpg *.png);;すべて (*.*)";
        QTest::newRow("no trailing bar") << "vmr|*.vmr"
                                         << "vmr (*.vmr)";
        QTest::newRow("no filter: every file") << ""
                                               << "";
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(QtUserInterface::qtFilter(filter), qt);
    }

    void messageBoxes()
    {
        QWidget parent;
        QtUserInterface ui(&parent);
        // The Windows line break inside the text must reach the box unchanged.
        const QString text = QStringLiteral("一行目\r\n二行目");
        Seen seen;

        answerNextBox(seen, QMessageBox::No);
        QCOMPARE(ui.askYesNoCancel(text, QString()), Answer::No);
        // An empty title is replaced by the default one; the next question passes its own title
        // and keeps it.
        QCOMPARE(seen.title, QStringLiteral("Vemora"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(seen.icon, QMessageBox::NoIcon);

        answerNextBox(seen, QMessageBox::Cancel);
        QCOMPARE(ui.askYesNoCancel(text, QStringLiteral("更新確認")), Answer::Cancel);
        QCOMPARE(seen.title, QStringLiteral("更新確認"));

        answerNextBox(seen, QMessageBox::Yes);
        QVERIFY(ui.askYesNo(text, QStringLiteral("確認")));
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);

        answerNextBox(seen, QMessageBox::Ok);
        QVERIFY(ui.askOkCancel(text, QString()));
        QCOMPARE(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // The same question answered the other way, so that a constant true would not pass.
        answerNextBox(seen, QMessageBox::Cancel);
        QVERIFY(!ui.askOkCancel(text, QString()));

        answerNextBox(seen, QMessageBox::Ok);
        ui.showWarning(text, QString());
        // The single button is wrapped in StandardButtons because QCOMPARE needs the same type on
        // both sides.
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.title, QStringLiteral("Vemora"));

        answerNextBox(seen, QMessageBox::Ok);
        ui.showMessage(text, QStringLiteral("題"));
        // A plain message differs from a warning by having no icon.
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.title, QStringLiteral("題"));
    }

    // The question of a recovery: the files it would move, behind the box's
    // button for its details, and the question itself unchanged.
    void questionWithDetails()
    {
        QWidget parent;
        QtUserInterface ui(&parent);
        const QString details = QStringLiteral("はい：変更前の名前に戻します\n  /d/b → a\n");
        Seen seen;
        answerNextBox(seen, QMessageBox::Yes);
        QCOMPARE(ui.askYesNoCancelWithDetails(QStringLiteral("戻しますか？"), QString(), details), Answer::Yes);
        QCOMPARE(seen.text, QStringLiteral("戻しますか？"));
        QCOMPARE(seen.details, details);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        answerNextBox(seen, QMessageBox::Cancel);
        QCOMPARE(ui.askYesNoCancelWithDetails(QStringLiteral("戻しますか？"), QString(), details), Answer::Cancel);
    }

    void statusGoesToTheMainWindowsStatusBar()
    {
        QMainWindow window;
        QtUserInterface ui(&window);
        ui.showStatus(QStringLiteral("3件の名前を変更しました"));
        // statusBar() creates an empty bar if the window has none yet, so it is the message, not
        // the bar, that proves showStatus() worked.
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("3件の名前を変更しました"));
        // Another parent has no status bar: nothing happens.
        QWidget plain;
        // There is nothing to compare here: the test passes if the call returns normally.
        QtUserInterface other(&plain);
        other.showStatus(QStringLiteral("x"));
    }
};

QTEST_MAIN(TestQtUserInterface)
#include "tst_qtuserinterface.moc"
