// Makes docs/screenshot.png (the started window with a few names typed into
// the list) or, with --numbering, docs/numbering.png (連番入力 and its preview
// 確認 over the same list), drawn on the offscreen platform.
#include "app/selectioncommands.h"
#include "window/deferrediconstyle.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

// A dialog's picture under a plain title bar: the offscreen platform draws
// no window frames.
static QImage withTitle(QWidget *dialog)
{
    const QImage content = dialog->grab().toImage();
    const int bar = dialog->fontMetrics().height() + 10;
    QImage framed(content.width() + 2, content.height() + bar + 1, QImage::Format_RGB32);
    framed.fill(QColor(0x60, 0x60, 0x60));
    QPainter p(&framed);
    p.drawImage(1, bar, content);
    p.setPen(Qt::white);
    p.setFont(dialog->font());
    p.drawText(QRect(8, 0, framed.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, dialog->windowTitle());
    return framed;
}

// Answers 連番入力 with a template and 確認 with OK, taking a picture of each.
static QImage numberingPictures(MainWindow &window, const QString &templateText)
{
    QImage form6;
    QImage form7;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("Text1"));
        text->selectAll();
        typeText(text, templateText);
        QApplication::processEvents();
        form6 = withTitle(dialog);
        QTimer::singleShot(0, [&] {
            QWidget *preview = QApplication::activeModalWidget();
            QApplication::processEvents();
            form7 = withTitle(preview);
            preview->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        });
        dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    window.action(QStringLiteral("mRenban"))->trigger();

    const int margin = 16;
    QImage picture(form6.width() + form7.width() + 3 * margin, qMax(form6.height(), form7.height()) + 2 * margin,
        QImage::Format_RGB32);
    picture.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter p(&picture);
    p.drawImage(margin, margin, form6);
    p.drawImage(2 * margin + form6.width(), margin, form7);
    return picture;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installDeferredIconStyle();
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshot.png");
    const bool numbering = argc > 2 && QByteArray(argv[2]) == "--numbering";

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

    if (numbering) {
        // The three 変換後 cells selected, as by a drag down the column.
        state.list.selectBlock(1, colAfter, names.size(), colAfter);
        updateSelectionCommands(state);
        const QImage picture = numberingPictures(window, QStringLiteral("京都旅行_<n2>"));
        if (!picture.save(out)) {
            qWarning("cannot write %s", qPrintable(out));
            return 1;
        }
        return 0;
    }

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
