// Makes docs/screenshot.png: the started window with a few names typed into
// the list, drawn on the offscreen platform.
#include "window/deferrediconstyle.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QTest>
#include <QTranslator>

// Japanese text arrives through the input method, as it does from a user.
static void typeText(QWidget *widget, const QString &text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, char(ch.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installDeferredIconStyle();
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshot.png");

    MainWindow window;
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    AppState &state = window.app();
    const QStringList names { QStringLiteral("IMG_0412.JPG"), QStringLiteral("IMG_0413.JPG"),
        QStringLiteral("IMG_0415.JPG") };
    for (int r = 1; r <= names.size(); ++r) {
        state.list.setText(r, colBefore, names.at(r - 1));
        state.list.setText(r, colCreated, QStringLiteral("2024/04/%1 10:%2:05").arg(r + 10).arg(r * 7 + 10));
        state.list.setText(r, colPath, QStringLiteral("/home/user/写真/") + names.at(r - 1));
    }
    state.list.setRows(names.size() + 1);
    renumberRows(state.list);
    markListLoaded(state);
    fitColumnWidths(state);

    // Typed in as a user would: click the first 変換後 cell, type, Enter, ...
    RenameGrid *grid = window.grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRectPx(1, colAfter).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRectPx(1, colAfter).center());
    for (const QString &name : { QStringLiteral("京都旅行_01"), QStringLiteral("京都旅行_02") }) {
        typeText(window.editLine(), name);
        QTest::keyClick(window.editLine(), Qt::Key_Return);
    }
    typeText(window.editLine(), QStringLiteral("京都旅行_03"));
    QApplication::processEvents();

    if (!window.grab().save(out)) {
        qWarning("cannot write %s", qPrintable(out));
        return 1;
    }
    return 0;
}
