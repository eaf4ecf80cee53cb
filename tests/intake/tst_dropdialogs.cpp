/*
 * Answers the real dialogs of a drop as a user would and checks their texts, their results and
 * what reaches the list. The question calls block in a modal event loop, so each test first queues
 * the answer, through onDialog or a zero timer, and then makes the call. A follow-up dialog is
 * answered by a handler queued from inside the first dialog's handler. The later tests pass the
 * same questions object to dropPaths, so that a whole drop runs through the dialogs.
 */
#include "intake/dropdialogs.h"
#include "intake/dropintake.h"
#include "intakefixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Gives the first child button whose text matches exactly, access key mark included (はい(&Y)), or
// null when there is none.
QPushButton *buttonWithText(QWidget *dialog, const QString &text)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Runs action on the modal dialog of the given objectName once it is up.
void onDialog(QObject *context, const QString &name, const std::function<void(QWidget *)> &action)
{
    // The timer fires in the event loop of the dialog that the caller opens next, so onDialog has
    // to come before the blocking call. name and action are copied because this function has
    // returned by then; whatever action itself holds by reference must outlive the dialog.
    QTimer::singleShot(0, context, [=] {
        QWidget *dialog = QApplication::activeModalWidget();
        // QFAIL returns from the lambda, so action is not run on a null pointer or on another
        // dialog.
        if (!dialog || dialog->objectName() != name) {
            QFAIL(qPrintable(QStringLiteral("expected %1 to be open").arg(name)));
        }
        action(dialog);
    });
}

void click(QWidget *dialog, const QString &text)
{
    QPushButton *b = buttonWithText(dialog, text);
    // Returns from this helper when the button is absent, so click() is not called on null; the
    // missing text becomes the failure message.
    QVERIFY2(b, qPrintable(text));
    b->click();
}

} // namespace

class TestDropDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderDialogTexts();
    void folderDialogAnswers_data();
    void folderDialogAnswers();
    void importMethodDialog_data();
    void importMethodDialog();
    void progressCancelEndsWalk();
    void dropThroughRealDialogs();
    void progressCancelTakesNothing();
    void questionsOpenOverTheirWindow();
};

// A drop comes while the file manager is in front: its questions opened at a
// fixed place on the screen, over the file manager, not over the list.
void TestDropDialogs::questionsOpenOverTheirWindow()
{
    QWidget window;
    window.resize(700, 500);
    window.move(60, 40);
    window.show();
    // The frame geometry is read below, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDropQuestions questions(&window);
    QStringList offBy;
    // Notes 0 when the dialog's middle lies within 2 pixels, across and down together, of the
    // window's middle, and 1 otherwise. The small allowance covers the rounding when odd sizes are
    // halved. The notes are compared after both dialogs have closed, since a failing check in here
    // would return before the click that closes the dialog.
    const auto measure = [&](QWidget *dialog) {
        const QPoint middle = QRect(dialog->pos(), dialog->frameGeometry().size()).center();
        offBy << QStringLiteral("%1 %2")
                     .arg(dialog->objectName())
                     .arg((middle - window.frameGeometry().center()).manhattanLength() <= 2 ? 0 : 1);
    };
    onDialog(this, QStringLiteral("Form2"), [&](QWidget *dialog) {
        measure(dialog);
        click(dialog, QStringLiteral("キャンセル"));
    });
    questions.askFolderDepth(QStringLiteral("フォルダ名　x"), 2, false);
    onDialog(this, QStringLiteral("Form4"), [&](QWidget *dialog) {
        measure(dialog);
        click(dialog, QStringLiteral("OK"));
    });
    questions.askImportMethod(true);
    QCOMPARE(offBy, (QStringList { QStringLiteral("Form2 0"), QStringLiteral("Form4 0") }));
}

void TestDropDialogs::folderDialogTexts()
{
    FolderDialog dialog;
    dialog.setWindowTitle(QStringLiteral("フォルダ名　photos"));
    // Set from outside, and read back below as the value of the slider itself.
    dialog.setSliderPosition(3);
    dialog.show();
    QCOMPARE(dialog.objectName(), QStringLiteral("Form2"));
    // The designed width, wider where the depth scale needs it.
    QVERIFY(dialog.width() >= 275);
    QVERIFY(dialog.height() >= 136);
    // Line breaks are taken out first, so the wording is compared wherever the dialog breaks its
    // lines.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text().remove(QLatin1Char('\n')),
        QStringLiteral("ドロップされた内容にはフォルダが含まれています。どの階層まで取り込むか指定してください。"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
        QStringLiteral("1      　　     2         　   3       　　   4        　  ∞"));
    auto *slider = dialog.findChild<QSlider *>();
    // Five positions for the five marks of the scale above, the last one being ∞.
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 5);
    QCOMPARE(slider->value(), 3);
    QStringList texts;
    for (const char *name : { "Command1", "Command2", "Command3" })
        texts << dialog.findChild<QPushButton *>(QLatin1String(name))->text();
    QCOMPARE(
        texts, QStringList({ QStringLiteral("OK"), QStringLiteral("取り込まない"), QStringLiteral("キャンセル") }));
    // Neither the close box nor Escape leaves it.
    dialog.close();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
}

void TestDropDialogs::folderDialogAnswers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("askApply");
    QTest::addColumn<QString>("followUp");
    // The expected FolderChoice as a number: 1 for 取り込まない, 2 for キャンセル and 5 for OK with the
    // slider at 2. An empty followUp means that no second dialog may open.
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("apply");
    using A = FolderAnswer::Apply;
    QTest::newRow("OK at 2, はい") << "OK" << true << "はい(&Y)" << 5 << int(A::Yes);
    QTest::newRow("OK at 2, いいえ") << "OK" << true << "いいえ(&N)" << 5 << int(A::No);
    QTest::newRow("取り込まない, すべていいえ") << "取り込まない" << true << "すべていいえ" << 1 << int(A::NoToAll);
    QTest::newRow("OK without the follow-up") << "OK" << false << "" << 5 << int(A::NotAsked);
    QTest::newRow("キャンセル never asks the follow-up") << "キャンセル" << true << "" << 2 << int(A::NotAsked);
}

void TestDropDialogs::folderDialogAnswers()
{
    QFETCH(QString, button);
    QFETCH(bool, askApply);
    QFETCH(QString, followUp);
    QFETCH(int, choice);
    QFETCH(int, apply);
    QtDropQuestions questions(nullptr);
    bool followUpShown = false;
    onDialog(this, QStringLiteral("Form2"), [&](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("フォルダ名　x"));
        // Queued here, just before the click that leads to Form5. Queued together with the Form2
        // handler, it would fire while Form2 is still the active dialog and fail on the name.
        if (!followUp.isEmpty()) {
            onDialog(this, QStringLiteral("Form5"), [&](QWidget *question) {
                QCOMPARE(question->windowTitle(), QStringLiteral("確認"));
                QCOMPARE(question->findChild<QLabel *>()->text(), QStringLiteral("以後もこの選択を適用しますか？"));
                question->close(); // ignored
                QVERIFY(question->isVisible());
                followUpShown = true;
                click(question, followUp);
            });
        }
        click(dialog, button);
    });
    const FolderAnswer answer = questions.askFolderDepth(QStringLiteral("フォルダ名　x"), 2, askApply);
    QCOMPARE(int(answer.folderChoice), choice);
    QCOMPARE(int(answer.apply), apply);
    // The flag is set in the Form5 handler alone, so a follow-up that never opened is noticed
    // here.
    QCOMPARE(followUpShown, !followUp.isEmpty());
}

void TestDropDialogs::importMethodDialog_data()
{
    QTest::addColumn<bool>("offered");
    // The number of the radio button to click; 0 clicks none and so tests the preselected first
    // one.
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("method");
    QTest::newRow("first option preselected") << true << 0 << 1;
    QTest::newRow("expand") << false << 2 << 2;
    QTest::newRow("clear when offered") << true << 3 << 3;
}

void TestDropDialogs::importMethodDialog()
{
    QFETCH(bool, offered);
    QFETCH(int, option);
    QFETCH(int, method);
    QtDropQuestions questions(nullptr);
    onDialog(this, QStringLiteral("Form4"), [&](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("取り込み方法選択"));
        QCOMPARE(dialog->findChild<QLabel *>()->text(),
            QStringLiteral("ドラッグされた内容には拡張子vmr（Vemoraセーブファイル）が含まれています。　"
                           "取り込み方法を選択してください。"));
        QCOMPARE(dialog->findChild<QGroupBox *>()->title(), QStringLiteral("取り込み方法"));
        QStringList texts;
        for (int i = 1; i <= 3; ++i)
            texts << dialog->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(i))->text();
        QCOMPARE(texts,
            QStringList({ QStringLiteral("他ファイルと同様に取り込む"),
                QStringLiteral("セーブデータを展開しリストに追加する。"),
                QStringLiteral("リストの内容を消去しセーブデータの内容を取り込む") }));
        QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("Option1"))->isChecked());
        // Option3, which clears the list, can be chosen only when the caller offers it. The data
        // clicks it in the row where offered is true.
        QCOMPARE(dialog->findChild<QRadioButton *>(QStringLiteral("Option3"))->isEnabled(), offered);
        if (option)
            dialog->findChild<QRadioButton *>(QStringLiteral("Option%1").arg(option))->click();
        // The dialog has to be answered with OK; the close box leaves it open with the choice
        // unchanged.
        dialog->close(); // ignored
        QVERIFY(dialog->isVisible());
        click(dialog, QStringLiteral("OK"));
    });
    QCOMPARE(int(questions.askImportMethod(offered)), method);
}

void TestDropDialogs::progressCancelEndsWalk()
{
    QtDropQuestions questions(nullptr);
    // Without a delay the progress window can appear in the first steps. This loop does no real
    // work and could be over before a later one.
    questions.setProgressDelay(0);
    // Fires when walkProgress lets events run, and presses キャンセル in the window that is open by
    // then.
    QTimer::singleShot(0, this, [] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Vemora"));
        QVERIFY(progress->labelText().contains(QStringLiteral("/some/folder")));
        click(progress, QStringLiteral("キャンセル"));
    });
    bool goOn = true;
    int steps = 0;
    // walkProgress returns false once キャンセル was pressed. The limit of 100 steps turns a press that
    // goes unnoticed into a failure instead of an endless loop.
    while (goOn && steps < 100) {
        goOn = questions.walkProgress(steps, QStringLiteral("/some/folder"));
        ++steps;
    }
    QVERIFY(!goOn);
    questions.walkFinished();
    // walkFinished has to take the progress window down, or it would go on blocking the other
    // windows.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestDropDialogs::dropThroughRealDialogs()
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one"));
    const QString two = dir.filePath(QStringLiteral("two"));
    makeFile(one + QStringLiteral("/a.txt"));
    makeFile(one + QStringLiteral("/s/b.txt"));
    makeFile(two + QStringLiteral("/c.txt"));
    makeFile(two + QStringLiteral("/s/d.txt"));
    IntakeApp t;
    QWidget window;
    QtDropQuestions questions(&window);
    t.app.dropQuestions = &questions;
    QVERIFY(t.app.dropQuestions);
    t.app.settings.folderDropMode = FoldersAsk;
    // Differs from the position chosen below, so the result shows which one counts: depth 1 would
    // give a.txt and c.txt alone, while depth 2 adds b.txt and d.txt.
    t.app.settings.folderDepth = 1;
    // The first folder at depth 2, and the same for the rest of the drop.
    onDialog(this, QStringLiteral("Form2"), [&](QWidget *dialog) {
        // The slider is moved and the Form5 handler queued before OK is clicked, because that
        // click ends this dialog and opens the follow-up. はい covers folder two as well, so no
        // handler is queued for a second Form2.
        dialog->findChild<QSlider *>()->setValue(2);
        onDialog(this, QStringLiteral("Form5"), [](QWidget *question) { click(question, QStringLiteral("はい(&Y)")); });
        click(dialog, QStringLiteral("OK"));
    });
    dropPaths(t.app, { one, two });
    QCOMPARE(t.paths(),
        QStringList({ one + QStringLiteral("/a.txt"), one + QStringLiteral("/s/b.txt"), two + QStringLiteral("/c.txt"),
            two + QStringLiteral("/s/d.txt") }));
}

void TestDropDialogs::progressCancelTakesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("f"));
    // Five subfolders give the walk several steps in which キャンセル can be noticed.
    for (int i = 0; i < 5; ++i)
        makeFile(folder + QStringLiteral("/s%1/a.txt").arg(i));
    const QString file = makeFile(dir.filePath(QStringLiteral("plain.txt")));
    IntakeApp t;
    QWidget window;
    QtDropQuestions questions(&window);
    t.app.dropQuestions = &questions;
    questions.setProgressDelay(0);
    t.app.settings.folderDropMode = FoldersToDepth;
    t.app.settings.folderDepth = 5;
    QTimer::singleShot(0, this, [] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        QVERIFY(progress);
        click(progress, QStringLiteral("キャンセル"));
    });
    // The plain file stands before the folder in the drop, yet cancelling the folder's walk must
    // keep it out of the list too.
    dropPaths(t.app, { file, folder });
    QVERIFY(t.app.state.dropCancelled);
    QVERIFY(!t.app.state.listHasFiles);
    // Row 1 exists in an empty list as a blank row, so its path is checked for being empty.
    QCOMPARE(t.app.list.text(1, colPath), QString());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(TestDropDialogs)
#include "tst_dropdialogs.moc"
