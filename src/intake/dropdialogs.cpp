/*
 * Asks the questions a drop raises and shows how far a folder walk has come. QtDropQuestions
 * builds a dialog for each question, sets its options before exec() and reads the answer from the
 * dialog afterwards, since the result code is Accepted whichever button was pressed. Each dialog
 * stores its answer first and then calls QDialog::done, because reject and closeEvent are
 * overridden to keep it open. The walk is polled: walkProgress is called again and again and
 * walkFinished ends the run, both sharing the timer and the progress window.
 */
#include "intake/dropdialogs.h"

#include "ui/dialoglayout.h"
#include "ui/phrasewrap.h"
#include "ui/twips.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// These forms drop the part pixel.
constexpr int twips(int value)
{
    // At 96 dpi a pixel is 15 twips: 4125 becomes 275 and 2040 becomes 136.
    return twipsToPx96(value, PxRounding::TowardZero);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // Buttons in a QDialog are auto-default unless told otherwise, and the focused one would then
    // take Enter from the button given setDefault.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(geometry);
    return l;
}

// The small question dialogs of the drop open over the main window (a drop
// comes while the file manager is in front), without context help, and are
// left only through their buttons.
void setUpQuestionDialog(QDialog *dialog, const QString &name, const QString &caption)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setModal(true);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

} // namespace

FolderDialog::FolderDialog(QWidget *parent)
    : QDialog(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    setUpQuestionDialog(this, QStringLiteral("Form2"), QStringLiteral("フォルダ名　"));
    // The designed width, wider when the depth scale would be cut; the
    // height grows when the font needs more lines than the designed one did.
    const QString scaleText = QStringLiteral("1      　　     2         　   3       　　   4        　  ∞");
    const int w = qMax(twips(4125), fontMetrics().horizontalAdvance(scaleText) + 36);
    // Created empty, because the wrapping below needs this label's own font metrics and width; its
    // height then follows from the wrapped text.
    auto *text = label(this, QStringLiteral("Label1"), QString(), QRect(8, 4, w - 16, 36));
    // Wrapped anywhere, the text could end with 「い。」 alone on a line.
    const QStringList phrases { QStringLiteral("ドロップされた内容には"), QStringLiteral("フォルダが"),
        QStringLiteral("含まれています。"), QStringLiteral("どの階層まで"), QStringLiteral("取り込むか"),
        QStringLiteral("指定してください。") };
    text->setText(wrapAtPhrases(phrases, text->fontMetrics(), text->contentsRect().width()));
    text->resize(w - 16, text->heightForWidth(w - 16));
    int y = text->geometry().bottom() + 4;
    m_slider->setObjectName(QStringLiteral("Slider1"));
    // The five stops match the five marks of the scale text; folderChoiceForDepth turns the stop
    // into a choice when OK is pressed.
    m_slider->setRange(1, 5);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    m_slider->setGeometry(16, y, w - 32, 24);
    y += 24;
    auto *scale = label(this, QStringLiteral("Label2"), scaleText, QRect(18, y, w - 30, 16));
    scale->setWordWrap(false);
    scale->resize(w - 30, scale->sizeHint().height());
    y = scale->geometry().bottom() + 10;
    // Keeps 34 pixels for the button row. With y = 90 the designed 136 wins and the buttons sit at
    // 102; with y = 120 the dialog grows to 154 and they sit at 120.
    const int h = qMax(twips(2040), y + 34);
    setFixedSize(w, h);
    y = h - 34;
    auto *ok = button(this, QStringLiteral("Command1"), QStringLiteral("OK"), QRect(8, y, 76, 26));
    auto *skip = button(this, QStringLiteral("Command2"), QStringLiteral("取り込まない"), QRect(90, y, 96, 26));
    // Takes the width that is left, ending 8 pixels from the edge: at w = 275 it runs from 192 to
    // 267.
    auto *cancel = button(this, QStringLiteral("Command3"), QStringLiteral("キャンセル"), QRect(192, y, w - 200, 26));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { choose(folderChoiceForDepth(m_slider->value())); });
    connect(skip, &QPushButton::clicked, this, [this] { choose(FolderChoice::NotTaken); });
    connect(cancel, &QPushButton::clicked, this, [this] { choose(FolderChoice::Cancelled); });
}

// QSlider clamps a position outside 1 to 5 to the nearer end.
void FolderDialog::setSliderPosition(int position)
{
    m_slider->setValue(position);
}

// Completes m_answer before done() lets exec() return. Form5 runs as a nested exec() over this
// dialog, which is still open; after a cancel, or with m_askApply false, apply stays NotAsked.
void FolderDialog::choose(FolderChoice folderChoice)
{
    m_answer.folderChoice = folderChoice;
    m_answer.apply = FolderAnswer::Apply::NotAsked;
    if (folderChoice != FolderChoice::Cancelled && m_askApply) {
        ApplyQuestion question(this);
        question.exec();
        m_answer.apply = question.answer();
    }
    QDialog::done(QDialog::Accepted);
}

// Escape arrives here; the base version would end exec() with no choice recorded. The buttons are
// unaffected, as choose calls done directly.
void FolderDialog::reject()
{
}

void FolderDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void FolderDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOverParent(this);
}

ApplyQuestion::ApplyQuestion(QWidget *parent)
    : QDialog(parent)
{
    setUpQuestionDialog(this, QStringLiteral("Form5"), QStringLiteral("確認"));
    setFixedSize(twips(4560), twips(1440));
    label(this, QStringLiteral("Label1"), QStringLiteral("以後もこの選択を適用しますか？"),
        QRect(12, 12, width() - 24, 20));
    // At 304 by 96 pixels the buttons start at y = 60 and the last one ends at 292, leaving the
    // same 12 pixels as on the left.
    const int y = height() - 36;
    auto *yes = button(this, QStringLiteral("Command1"), QStringLiteral("はい(&Y)"), QRect(12, y, 88, 26));
    auto *no = button(this, QStringLiteral("Command2"), QStringLiteral("いいえ(&N)"), QRect(106, y, 88, 26));
    auto *noToAll = button(this, QStringLiteral("Command3"), QStringLiteral("すべていいえ"), QRect(200, y, 92, 26));
    yes->setDefault(true);
    // The connections hold their own copies of this lambda, so it may go out of scope with the
    // constructor.
    const auto answerWith = [this](FolderAnswer::Apply answer) {
        m_answer = answer;
        QDialog::done(QDialog::Accepted);
    };
    connect(yes, &QPushButton::clicked, this, [answerWith] { answerWith(FolderAnswer::Apply::Yes); });
    connect(no, &QPushButton::clicked, this, [answerWith] { answerWith(FolderAnswer::Apply::No); });
    connect(noToAll, &QPushButton::clicked, this, [answerWith] { answerWith(FolderAnswer::Apply::NoToAll); });
}

void ApplyQuestion::reject()
{
}

void ApplyQuestion::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void ApplyQuestion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a parent there is nothing to centre over, so the default placement stands.
    if (parentWidget())
        centreOverParent(this, CentreBy::ClientSize);
}

ImportMethodDialog::ImportMethodDialog(QWidget *parent)
    : QDialog(parent)
    , m_options(new QButtonGroup(this))
{
    setUpQuestionDialog(this, QStringLiteral("Form4"), QStringLiteral("取り込み方法選択"));
    setFixedSize(twips(5820), twips(2610));
    const int w = width();
    label(this, QStringLiteral("Label1"),
        QStringLiteral("ドラッグされた内容には拡張子vmr（Vemoraセーブファイル）が含まれています。　"
                       "取り込み方法を選択してください。"),
        QRect(8, 6, w - 16, 36));
    auto *frame = new QGroupBox(QStringLiteral("取り込み方法"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(8, 44, w - 16, 90);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 4, 10, 4);
    const QString texts[]
        = { QStringLiteral("他ファイルと同様に取り込む"), QStringLiteral("セーブデータを展開しリストに追加する。"),
              QStringLiteral("リストの内容を消去しセーブデータの内容を取り込む") };
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(texts[i], frame);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        layout->addWidget(option);
        // The ids 1 to 3 are cast to ImportMethod on OK, so the order of texts must keep matching
        // that enum's values.
        m_options->addButton(option, i + 1);
        if (i == 2)
            m_clear = option;
    }
    m_options->button(1)->setChecked(true);
    // Stays off until setClearOffered enables it, so clearing the list has to be offered
    // explicitly.
    m_clear->setEnabled(false);
    auto *ok = button(this, QStringLiteral("Command1"), QStringLiteral("OK"), QRect(w - 96, height() - 34, 88, 26));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // checkedId() is -1 when nothing is checked, which qMax turns into 1, the first option.
        m_method = ImportMethod(qMax(1, m_options->checkedId()));
        QDialog::done(QDialog::Accepted);
    });
}

void ImportMethodDialog::setClearOffered(bool offered)
{
    m_clear->setEnabled(offered);
    // Disabling a radio button leaves it checked, so the selection has to move, or OK would still
    // return the clearing method.
    if (!offered && m_clear->isChecked())
        m_options->button(1)->setChecked(true);
}

void ImportMethodDialog::reject()
{
}

void ImportMethodDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void ImportMethodDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOverParent(this);
}

// The parent is kept for the dialogs but not passed to QObject, so it does not own this object;
// the creator does.
QtDropQuestions::QtDropQuestions(QWidget *parent)
    : m_parent(parent)
{
}

QtDropQuestions::~QtDropQuestions()
{
    // The QPointer is already null if the parent window destroyed the progress window first, and
    // deleting null does nothing.
    delete m_progress;
}

FolderAnswer QtDropQuestions::askFolderDepth(const QString &caption, int sliderPosition, bool askApply)
{
    // Time spent answering is not walking time: the next walk starts its
    // second afresh.
    walkFinished();
    FolderDialog dialog(m_parent);
    dialog.setWindowTitle(caption);
    dialog.setSliderPosition(sliderPosition);
    dialog.setAskApply(askApply);
    dialog.exec();
    return dialog.answer();
}

ImportMethod QtDropQuestions::askImportMethod(bool clearOffered)
{
    ImportMethodDialog dialog(m_parent);
    dialog.setClearOffered(clearOffered);
    dialog.exec();
    return dialog.method();
}

bool QtDropQuestions::walkProgress(int filesFound, const QString &folder)
{
    // The first call of a walk starts the clock. The delay is checked only on calls: with 1000 ms,
    // calls at 0 and 900 ms show nothing and the next one past 1000 ms opens the window.
    if (!m_walkTimer.isValid())
        m_walkTimer.start();
    if (!m_progress && m_walkTimer.elapsed() >= m_progressDelay) {
        m_progress = new QProgressDialog(m_parent);
        m_progress->setObjectName(QStringLiteral("walkProgress"));
        m_progress->setWindowTitle(QStringLiteral("Vemora"));
        m_progress->setCancelButtonText(QStringLiteral("キャンセル"));
        // Equal ends give a busy bar, as no total is passed in.
        m_progress->setRange(0, 0);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        // From here on processEvents lets user input through, so the other windows must be
        // blocked.
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setMinimumWidth(420);
        m_progress->show();
    }
    if (!m_progress) {
        // Repaint and keep the window alive, but take no input: until the
        // modal progress window is up nothing may start another command.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    // The folder is inserted last, so a "%1" within its name stays plain text.
    m_progress->setLabelText(
        QStringLiteral("フォルダを読み込んでいます（見つかったファイル %1件）\n%2").arg(filesFound).arg(folder));
    QCoreApplication::processEvents();
    // Tested again because the events just handled may have destroyed the window; that counts as a
    // cancel.
    return m_progress && !m_progress->wasCanceled();
}

// Can be called repeatedly or with no walk running. Deleting the window clears the QPointer, so a
// later walk can open a new one.
void QtDropQuestions::walkFinished()
{
    delete m_progress;
    m_walkTimer.invalidate();
}
