#include "serial/serialtemplatedialog.h"

#include "serial/serialnumbering.h"
#include "ui/dialoglayout.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace {

// The example caption as the form has always shown it. It reads the kanji
// digit by digit, unlike the converter; it is an illustration only.
const char exampleCaption[] = "例\n"
                              "第５千<nk+350>回　講義内容　「<s>」\n"
                              "↓\n"
                              "第５千三五一回　講義内容　「平面ベク・・・」\n"
                              "第５千三五二回　講義内容　「複素・・・」\n"
                              "第５千三五三回・・・・\n"
                              "第・・\n"
                              "・・・\n"
                              "・";

QLabel *plainLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Tag captions begin with "<": never let them pass for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &title, const QRect &geometry)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default otherwise, and Enter in the text box would press
    // one of them.
    b->setAutoDefault(false);
    b->setGeometry(geometry);
    return b;
}

// The form was laid out for a proportional Gothic; a substitute font runs
// wider. Positions stay as designed: a caption that would not fit its place
// is drawn a little smaller instead.
void shrinkToFit(QLabel *label, bool widthOnly = false)
{
    const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    // A line may be a little taller than its place: the glyphs still fit.
    const int slack = label->wordWrap() ? 0 : 4;
    // With widthOnly the height limit is the largest int, so only the width can make the font
    // smaller; the example label uses this and grows in height instead.
    shrinkFontToFit(label, label->text(), label->width(),
        widthOnly ? std::numeric_limits<int>::max() : label->height() + slack, flags);
}

} // namespace

SerialTemplateDialog::SerialTemplateDialog(QWidget *parent)
    : QDialog(parent, fixedSizeDialogFlags)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("連番入力"));
    setFont(japaneseGothicFont(9));
    // The date tags take one more row of captions and one more line of the
    // note: everything below the tag list sits that much lower.
    const int dates = 450;
    setFixedSize(twipsToPx96(6015), twipsToPx96(4890 + dates));

    QGroupBox *frame1 = frame(this, "Frame1", QStringLiteral("変数"), twipsRectToPx96(0, 105, 6000, 2115 + dates));
    const struct {
        const char *name;
        const char *caption;
        int left;
        int top;
    } captions[] = {
        { "Label10", "<m>　通し行番号(桁指定なし)", 120, 240 },
        { "Label1", "<m2>　通し行番号(2桁)", 120, 465 },
        { "Label4", "<m3>　通し行番号(3桁)", 120, 690 },
        { "Label6", "<mk>　通し行番号（漢数字）", 120, 915 },
        { "Label11", "<n> 選択頭を1番としての行番号(桁指定なし)", 2880, 240 },
        { "Label2", "<n2> 選択頭を1番としての行番号(2桁)", 2880, 465 },
        { "Label5", "<n3> 選択頭を1番としての行番号(3桁)", 2880, 690 },
        { "Label7", "<nk> 選択頭を1番としての行番号(漢数字)", 2880, 915 },
        { "Label12", "<o> 「変換前」列のファイル名", 120, 1140 },
        { "Label3", "<s> 「変換後」列の文字", 2880, 1140 },
        { "Label13", "<d>　更新日時(yyyyMMdd)", 120, 1365 },
        { "Label14", "<x>　撮影日時(Exif。なければ更新日時)", 2880, 1365 },
    };
    for (const auto &c : captions) {
        QLabel *label = plainLabel(frame1, c.name, QString::fromUtf8(c.caption));
        label->setGeometry(twipsRectToPx96(c.left, c.top, c.left < 2880 ? 2700 : 3060, 225));
        shrinkToFit(label);
        m_tagLabels.append(label);
    }
    QLabel *note = plainLabel(frame1, "Label9",
        QStringLiteral("補足：<m2+100>、<mk+3600>,<n3-1>のようにすることによって、変数の内容を変えることができる。\n"
                       "（+できる数字は４桁まで　-をして０より小さくなった場合変数は０になる）\n"
                       "日付は<d:yyyy-MM-dd_HHmm>、<x:yyyyMMdd>のように書式を指定できる。撮影日時のない写真は"
                       "更新日時になり、確認に印が付く"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setGeometry(twipsRectToPx96(120, 1380 + dates / 2, 5790, 705 + dates / 2));
    shrinkToFit(note);

    QGroupBox *frame2 = frame(this, "Frame2", QStringLiteral("変更後"), twipsRectToPx96(0, 2415 + dates, 6000, 750));
    m_text = new QLineEdit(frame2);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setGeometry(twipsRectToPx96(105, 315, 5790, 270));

    QLabel *example = plainLabel(this, "Label8", QString::fromUtf8(exampleCaption));
    example->setFont(japaneseGothicFont(8.25));
    example->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    example->setGeometry(twipsRectToPx96(105, 3255 + dates, 3060, 1485));
    // Its nine lines run taller in a substitute font: the dialog grows below
    // them rather than cutting the example short.
    shrinkToFit(example, true);
    const int taller = qMax(0, example->sizeHint().height() - example->height());
    example->resize(example->width(), example->height() + taller);
    setFixedSize(width(), height() + taller);

    QGroupBox *frame3 = frame(this, "Frame3", QStringLiteral("入力先"), twipsRectToPx96(3225, 3375 + dates, 990, 915));
    const char *optionCaptions[] = { "変更後", "拡張子" };
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(optionCaptions[i]), frame3);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setGeometry(twipsRectToPx96(75, 225 + 300 * i, 870, 255));
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                updateVariableLabels(i);
        });
        m_options[i] = option;
    }
    m_options[0]->setChecked(true);

    QPushButton *ok = button(this, "Command1", QStringLiteral("OK"), twipsRectToPx96(4305, 3465 + dates, 1590, 435));
    QPushButton *cancel
        = button(this, "Command2", QStringLiteral("キャンセル"), twipsRectToPx96(4305, 4095 + dates, 1590, 435));
    connect(ok, &QPushButton::clicked, this, &SerialTemplateDialog::pressOk);
    // Enter after the template is written is OK, as in any dialog.
    connect(m_text, &QLineEdit::returnPressed, this, &SerialTemplateDialog::pressOk);
    connect(cancel, &QPushButton::clicked, this, &SerialTemplateDialog::pressCancel);

    m_text->setFocus();
}

void SerialTemplateDialog::setSetup(const SerialDialogSetup &setup)
{
    m_text->setText(setup.templateText);
    // Disabling an option does not uncheck it, so setup.target should name an enabled one;
    // serialDialogSetup pairs them that way.
    m_options[0]->setEnabled(setup.nameTargetEnabled);
    m_options[1]->setEnabled(setup.extensionTargetEnabled);
    const int target = setup.target == 1 ? 1 : 0;
    m_options[target]->setChecked(true);
    // Also when the option was selected already and toggles nothing.
    updateVariableLabels(target);
}

SerialDialogOutcome SerialTemplateDialog::outcome() const
{
    // The template is the one OK confirmed, while target and box text are read from the widgets as
    // they stand, so both are also reported after a cancel.
    return { m_choice, target(), m_text->text() };
}

int SerialTemplateDialog::target() const
{
    // One of the two exclusive options is checked from construction on, so "not the first" means
    // the second.
    return m_options[0]->isChecked() ? 0 : 1;
}

void SerialTemplateDialog::updateVariableLabels(int target)
{
    const QStringList greyed = target == 1 ? extensionUnusableLabels() : QStringList();
    for (QLabel *label : std::as_const(m_tagLabels))
        label->setEnabled(!greyed.contains(label->objectName()));
}

void SerialTemplateDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOverParent(this);
}

void SerialTemplateDialog::pressOk()
{
    // Read once, so the text that was checked is exactly the text that is stored.
    const QString text = m_text->text();
    // A refusal returns with the dialog open and m_choice untouched. With no check installed, OK
    // accepts any text.
    if (m_okCheck && !m_okCheck(text, target()))
        return;
    m_choice = text;
    accept();
}

void SerialTemplateDialog::pressCancel()
{
    // The close box and Escape reject without passing here; m_choice is empty then as well, since
    // only pressOk fills it, right before closing.
    m_choice.clear();
    reject();
}
