#include "app/appstate.h"
#include "rename/renamedialogs.h"
#include "rename/renamequestions.h"
#include "rename/renaming.h"
#include "scripteduserinterface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs check on the forbidden-character dialog once it is up.
void whenDialogShows(const std::function<void(ForbiddenCharsDialog *)> &check)
{
    QTimer::singleShot(0, [check] {
        auto *dialog = qobject_cast<ForbiddenCharsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        check(dialog);
    });
}

QPushButton *button(QWidget *dialog, int i)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("OKButton%1").arg(i));
}

} // namespace

class TestRenameDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogShowsItsTexts();
    void buttonsAnswer_data();
    void buttonsAnswer();
    void closeBoxAndEscapeDoNothing();
    void installedDialogAnswersTheRenaming();
};

void TestRenameDialogs::dialogShowsItsTexts()
{
    ForbiddenCharsDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("禁則文字"));
    QStringList texts;
    for (int i = 1; i <= 3; ++i)
        texts << dialog.findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->text();
    QCOMPARE(texts,
        (QStringList {
            QStringLiteral("変更後のファイル名に禁則文字、半角\u3000\" / < > \\ * ; : | , ?\u3000が含まれています。"
                           "\u3000\u3000\u3000"),
            QStringLiteral("以上の文字を全角\u3000”／＜＞；：｜．？\u3000に変換しますか？"),
            QStringLiteral("(変換しない場合はファイル名は変更されません)") }));
    QCOMPARE(button(&dialog, 0)->text(), QStringLiteral("はい(&Y)"));
    QCOMPARE(button(&dialog, 1)->text(), QStringLiteral("いいえ(&N)"));
    QCOMPARE(button(&dialog, 2)->text(), QStringLiteral("キャンセル(&C)"));
    // Left to right.
    dialog.show();
    QVERIFY(button(&dialog, 0)->x() < button(&dialog, 1)->x());
    QVERIFY(button(&dialog, 1)->x() < button(&dialog, 2)->x());
}

void TestRenameDialogs::buttonsAnswer_data()
{
    QTest::addColumn<int>("pressed");
    QTest::newRow("はい") << 0;
    QTest::newRow("いいえ") << 1;
    QTest::newRow("キャンセル") << 2;
}

void TestRenameDialogs::buttonsAnswer()
{
    QFETCH(int, pressed);
    whenDialogShows([pressed](ForbiddenCharsDialog *dialog) { button(dialog, pressed)->click(); });
    QCOMPARE(int(askForbiddenChars(nullptr)), pressed + 1);
}

void TestRenameDialogs::closeBoxAndEscapeDoNothing()
{
    bool stillOpen = false;
    whenDialogShows([&stillOpen](ForbiddenCharsDialog *dialog) {
        dialog->close();
        QTest::keyClick(dialog, Qt::Key_Escape);
        stillOpen = dialog->isVisible();
        button(dialog, 1)->click();
    });
    QCOMPARE(askForbiddenChars(nullptr), ForbiddenCharsAnswer::LeaveRows);
    QVERIFY(stillOpen);
}

void TestRenameDialogs::installedDialogAnswersTheRenaming()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QWidget window;
    AppState app;
    ScriptedUserInterface ui;
    app.ui = &ui;
    const std::unique_ptr<RenameQuestions> questions = makeRenameDialogs(&window);
    app.renameQuestions = questions.get();
    QVERIFY(app.renameQuestions);
    app.list.setRows(2);
    app.list.setText(1, colPath, f.fileName());
    app.list.setText(1, colBefore, QStringLiteral("a.txt"));
    app.list.setText(1, colAfter, QStringLiteral("x?y"));

    whenDialogShows([](ForbiddenCharsDialog *dialog) { button(dialog, 0)->click(); });
    bool cancelled = applyRenames(app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("x？y.txt") });
}

QTEST_MAIN(TestRenameDialogs)
#include "tst_renamedialogs.moc"
