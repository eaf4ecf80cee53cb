/*
 * Puts the renaming's two questions to the user as modal Qt dialogs. An adapter keeps the parent
 * window and passes each question on to a free function, which builds its dialog on the stack,
 * runs it and translates the result. In the forbidden-character dialog m_answer steers everything:
 * it is 0 until a button sets it, and while it is 0 the window refuses to close.
 */
#include "rename/renamedialogs.h"

#include "rename/renamequestions.h"
#include "ui/dialoglayout.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class DialogRenameQuestions : public RenameQuestions {
public:
    explicit DialogRenameQuestions(QWidget *parent)
        : m_parent(parent)
    {
    }
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes no argument.
    ForbiddenCharsAnswer askForbiddenChars() override { return ::askForbiddenChars(m_parent); }
    bool askRenameRest(int refused, const QString &details) override
    {
        return ::askRenameRest(m_parent, refused, details);
    }

private:
    QWidget *m_parent;
};

} // namespace

ForbiddenCharsDialog::ForbiddenCharsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("禁則文字"));
    setModal(true);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
        & ~Qt::WindowContextHelpButtonHint);

    auto *layout = new QVBoxLayout(this);
    const QString lines[] = {
        QStringLiteral("変更後のファイル名に禁則文字、半角\u3000\" / < > \\ * ; : | , ?\u3000が含まれています。"
                       "\u3000\u3000\u3000"),
        QStringLiteral("以上の文字を全角\u3000”／＜＞；：｜．？\u3000に変換しますか？"),
        QStringLiteral("(変換しない場合はファイル名は変更されません)"),
    };
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(lines[i], this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // The text itself contains < and >, which must not be read as markup.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QString captions[]
        = { QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"), QStringLiteral("キャンセル(&C)") };
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(captions[i], this);
        button->setObjectName(QStringLiteral("OKButton%1").arg(i));
        // Push buttons in a dialog are auto-default in Qt; switched off, Enter does not pick an
        // answer by itself.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Stored before done(), as closeEvent ignores a close while the answer is 0. The
            // second button has i = 1 and so gives 2, いいえ.
            m_answer = i + 1;
            done(m_answer);
        });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
}

void ForbiddenCharsDialog::showEvent(QShowEvent *event)
{
    // Each showing starts unanswered, even if the same dialog was answered before.
    m_answer = 0;
    centreOverParent(this, CentreBy::ClientSize);
    QDialog::showEvent(event);
}

void ForbiddenCharsDialog::closeEvent(QCloseEvent *event)
{
    // The close box does nothing; only the buttons end the dialog.
    if (m_answer == 0)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ForbiddenCharsDialog::reject()
{
    // Escape does nothing either.
}

ForbiddenCharsAnswer askForbiddenChars(QWidget *parent)
{
    ForbiddenCharsDialog dialog(parent);
    // Sized before exec(), so that showEvent centres the dialog by its final size.
    dialog.adjustSize();
    dialog.exec();
    // The cast relies on the enum's values following the button order from 1 to 3. An exec() that
    // ends without a button counts as Cancel.
    return dialog.answer() == 0 ? ForbiddenCharsAnswer::Cancel : ForbiddenCharsAnswer(dialog.answer());
}

bool askRenameRest(QWidget *parent, int refused, const QString &details)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vemora"), renameRestQuestion(refused),
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("renameRestQuestion"));
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(details);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close box answer No, so leaving the question never agrees to the rename.
    box.setEscapeButton(QMessageBox::No);
    // The files left out are the point of the question: their list is open.
    for (QAbstractButton *button : box.buttons()) {
        // The details button is the one with ActionRole, and it exists only once setDetailedText
        // has been given some text, so this loop must come after it. Clicking it unfolds the list
        // without ending the box; with empty details nothing is clicked.
        if (box.buttonRole(button) == QMessageBox::ActionRole) {
            button->click();
            break;
        }
    }
    return box.exec() == QMessageBox::Yes;
}

std::unique_ptr<RenameQuestions> makeRenameDialogs(QWidget *parent)
{
    // The caller owns the adapter, which keeps only a plain pointer to parent.
    return std::make_unique<DialogRenameQuestions>(parent);
}
