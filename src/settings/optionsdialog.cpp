/*
 * Builds and runs the modal settings dialog, a tab strip over three stacked pages of controls.
 * askOptions drives it: the constructor lays out the pages through Layout, setValues loads the
 * choices, and after OK values() reads them back from the controls, which are the only place edits
 * are held. Changing tab, by mouse, code or Ctrl+Tab, ends in showSelectedPage, which swaps the
 * visible page. An application-wide event filter catches Ctrl+Tab for as long as the dialog
 * exists.
 */
#include "settings/optionsdialog.h"

#include "ui/dialoglayout.h"
#include "ui/twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QValidator>
#include <qdrawutil.h>

namespace {

// These four are twips, 1440 to the inch, so at 96 dpi 15 of them make a pixel and the dialog is
// 380 by 276 pixels. They must pass through Layout::px or twipsToPxX before Qt sees them.
const int dialogWidth = 5700;
const int dialogHeight = 4140;
const int pageLeft = 150;
const int pageTop = 465;

// One character at most, counting a surrogate pair as one, like a box whose
// maximum length is 1 on a system that counts characters.
class OneCharacterValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Runs on each edit the user makes. setText from code is not held back by it, so setValues
    // shows the text it is given.
    State validate(QString &input, int &) const override
    {
        // Empty is acceptable, so the user can clear the box before typing another character;
        // acceptOptions deals with a box left empty.
        if (input.size() <= 1)
            return Acceptable;
        // QString counts UTF-16 units, so a character beyond U+FFFF has size 2. "𠮷" is D842 DFB7
        // and passes; "ab" also has size 2 but holds no surrogates and is refused.
        if (input.size() == 2 && input[0].isHighSurrogate() && input[1].isLowSurrogate())
            return Acceptable;
        // Invalid, not Intermediate, makes the line edit drop the keystroke instead of showing it.
        return Invalid;
    }
};

// A check box whose caption wraps onto further lines within its width.
class WrappingCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // The whole widget takes clicks, because the caption may fill several lines beside the
    // indicator.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
        const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
        // The style draws the indicator into option.rect, so the rectangle is cut down to the
        // indicator, centred in height: with a box 34 high and an indicator of 13, it starts at
        // (34 - 13) / 2 = 10.
        option.rect = QRect(0, (height() - indicatorHeight) / 2, indicatorWidth, indicatorHeight);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
        const int textLeft = indicatorWidth + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        // The text is drawn by hand, so the disabled look has to be picked from the palette here.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(QRect(textLeft, 0, width() - textLeft, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }
};

// A frame with its caption on the top line, as the dialog's frames were drawn.
class CaptionFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // The frame starts half a text line down, so that its top edge runs through the middle of
        // the caption: with a font 12 high, at y = 6.
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1, 0);
        const QRect captionRect(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
        // Must follow the frame: it wipes the piece of the top edge that would otherwise strike
        // through the caption. The 4 extra pixels leave a gap of 2 on either side of the centred
        // text.
        painter.fillRect(captionRect, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(captionRect, Qt::AlignCenter, title());
    }
};

} // namespace

// The dialog's controls, placed in twips as the dialog's own units.
class OptionsDialog::Layout {
public:
    // The scale is read once from the dialog, so all pages share one conversion.
    explicit Layout(OptionsDialog *dialog)
        : m_dialog(dialog)
        , m_pixelsPerTwip(pixelsPerTwipX(dialog))
    {
    }

    int px(int twips) const { return twipsToPx(twips, m_pixelsPerTwip); }
    // The coordinates are relative to the widget's own parent, a page or a frame, not to the
    // dialog.
    void place(QWidget *widget, int left, int top, int width, int height) const
    {
        widget->setGeometry(px(left), px(top), px(width), px(height));
    }
    // A label sized to its caption at its place, its caption ending before
    // right (twips in the same parent).
    QLabel *label(QWidget *parent, const char *name, const QString &caption, int left, int top, int right) const
    {
        auto *result = new QLabel(caption, parent);
        result->setObjectName(QString::fromLatin1(name));
        // The height of 100000 is no real limit; width alone decides whether the font shrinks.
        // Label1 may take 4215 - 105 = 4110 twips, which ends it just before the box at 4245.
        shrinkFontToFit(result, caption, px(right - left), 100000, Qt::TextSingleLine);
        result->adjustSize();
        result->move(px(left), px(top));
        return result;
    }
    QGroupBox *frame(
        QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height) const
    {
        auto *result = new CaptionFrame(caption, parent);
        result->setObjectName(QString::fromLatin1(name));
        place(result, left, top, width, height);
        return result;
    }
    // Check boxes and option buttons keep their caption within their width.
    static void fitButton(QAbstractButton *button, int flags)
    {
        // Reads the button's present width, height and font, so it must run after place, and again
        // whenever one of them changes. The indicator, its spacing and 2 spare pixels are taken
        // off the width first.
        QStyleOptionButton option;
        option.initFrom(button);
        const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, button)
            + button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, button) + 2;
        shrinkFontToFit(button, button->text(), button->width() - indicator, button->height(), flags);
    }
    // The caller creates the box, which lets it pass a subclass such as WrappingCheckBox.
    QCheckBox *checkBox(QCheckBox *box, const char *name, int left, int top, int width, int height) const
    {
        box->setObjectName(QString::fromLatin1(name));
        place(box, left, top, width, height);
        fitButton(box, Qt::TextSingleLine);
        return box;
    }
    // Each caption's index becomes its button's id, the number setValues and checkedChoice work
    // with. tops needs an entry for every caption.
    QButtonGroup *optionGroup(
        QWidget *parent, const char *name, const QStringList &captions, const QList<int> &tops, int width) const
    {
        // The dialog owns the group, while the buttons belong to the frame they stand in.
        auto *group = new QButtonGroup(m_dialog);
        group->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < captions.size(); ++i) {
            auto *option = new QRadioButton(captions[i], parent);
            option->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
            place(option, 150, tops[i], width, 225);
            fitButton(option, Qt::TextSingleLine);
            group->addButton(option, i);
        }
        return group;
    }
    QLineEdit *oneCharacterBox(QWidget *parent, const char *name, int left, int top) const
    {
        auto *box = new QLineEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        box->setFont(japaneseGothicFont(9.75));
        // A line edit does not own its validator; making the box its parent frees the two
        // together.
        box->setValidator(new OneCharacterValidator(box));
        box->setAlignment(Qt::AlignCenter);
        box->setTextMargins(0, 0, 0, 0);
        place(box, left, top, 300, 270);
        box->raise();
        return box;
    }

private:
    OptionsDialog *m_dialog;
    qreal m_pixelsPerTwip;
};

namespace {

// Spreads the scale so that its last mark stands under the slider's last
// position, whatever the font's digit and space widths.
void spreadScaleUnderSlider(QLabel *scale, const QSlider *slider)
{
    // The slider must already be placed, since its width is read here. This font also replaces the
    // one that label() may have shrunk.
    QFont scaleFont = japaneseGothicFont(8.25);
    const QString marks = scale->text();
    const QFontMetrics scaleMetrics(scaleFont);
    const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
    const int lastCentre = scaleMetrics.horizontalAdvance(marks) - scaleMetrics.horizontalAdvance(marks.back()) / 2;
    // At its last position the handle's centre lies half a handle in from the slider's right end.
    const int wantedCentre = slider->width() - handle / 2;
    // Spacing is added after each character, so the last of n is moved by n - 1 gaps. With 16
    // characters, a slider 78 wide, a handle of 10 and a last centre at 60, the wanted centre is
    // 73 and each gap grows by 13 / 15 of a pixel. A scale already wide enough is left alone.
    if (lastCentre < wantedCentre)
        scaleFont.setLetterSpacing(QFont::AbsoluteSpacing, qreal(wantedCentre - lastCentre) / qreal(marks.size() - 1));
    scale->setFont(scaleFont);
    scale->adjustSize();
}

} // namespace

OptionsDialog::OptionsDialog(QWidget *parent)
    : QDialog(parent, fixedSizeDialogFlags)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("設定"));
    // Set before any control is made: children inherit this font, and the fitting helpers measure
    // with it.
    setFont(japaneseGothicFont(9));

    const Layout layout(this);
    setFixedSize(layout.px(dialogWidth), layout.px(dialogHeight));
    // The tabs and their panel come before the pages, so the pages stack above the panel.
    addTabs(layout);
    for (int i = 0; i < 3; ++i) {
        m_pages[i] = new QWidget(this);
        m_pages[i]->setObjectName(QStringLiteral("picOptions_%1").arg(i));
        layout.place(m_pages[i], pageLeft, pageTop, 5400, 3000);
    }
    addClipboardPage(layout, m_pages[0]);
    addDropPage(layout, m_pages[1]);
    addOtherPage(layout, m_pages[2]);
    addButtons(layout);

    // Label3 quotes the split character, so it follows the box as the user types and is resized to
    // its new text.
    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_label3->setText(splitCharSentence(text));
        m_label3->adjustSize();
    });
    // Connected only now because adding the first tab already makes it current and emits the
    // signal, at a time when m_pages was still unfilled.
    connect(m_tabs, &QTabBar::currentChanged, this, &OptionsDialog::showSelectedPage);

    // The dialog sees key presses before its controls do.
    qApp->installEventFilter(this);

    m_tabs->setCurrentIndex(0);
    // The first tab is current already, so the line above emits nothing; this call is what hides
    // pages 1 and 2.
    showSelectedPage();
}

void OptionsDialog::addTabs(const Layout &layout)
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    const QStringList captions
        = { QStringLiteral("クリップボード"), QStringLiteral("ドラッグ＆ドロップ"), QStringLiteral("その他") };
    const QStringList keys = { QStringLiteral("Group1"), QStringLiteral("Group2"), QStringLiteral("Group3") };
    const QStringList tips
        = { QStringLiteral("ｸﾞﾙｰﾌﾟ 1 のｵﾌﾟｼｮﾝの設定"), QStringLiteral("ｸﾞﾙｰﾌﾟ 2 のｵﾌﾟｼｮﾝの設定"), QString() };
    for (int i = 0; i < captions.size(); ++i) {
        m_tabs->addTab(captions[i]);
        m_tabs->setTabData(i, keys[i]);
        m_tabs->setTabToolTip(i, tips[i]);
    }
    // The strip is as tall as the style wants, and the panel takes up the difference, so its
    // bottom stays put. At 96 dpi with tabs 20 high, the panel starts at 8 + 20 - 1 = 27, is 230 -
    // 20 + 1 = 211 high and ends at 238.
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(layout.px(105), layout.px(120), layout.px(5505), tabHeight);
    // The tab strip's client area, drawn under the pages.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("tbsOptionsPanel"));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    panel->setGeometry(
        layout.px(105), layout.px(120) + tabHeight - 1, layout.px(5505), layout.px(3450) - tabHeight + 1);
    // The strip overlaps the panel by one pixel and has to lie on top there, so that the selected
    // tab joins the panel.
    m_tabs->raise();
}

void OptionsDialog::addClipboardPage(const Layout &layout, QWidget *page)
{
    // Label1, the box, Label2 and Label3 read as one sentence, so their positions depend on each
    // other: the box covers 4245 to 4545 and Label2 goes on at 4575.
    QGroupBox *frame1 = layout.frame(page, "Frame1", QStringLiteral("貼り付け"), 90, 60, 5220, 1020);
    layout.label(
        frame1, "Label1", QStringLiteral("「変更後」「拡張子」の２列を選択しての貼り付けの際に"), 105, 225, 4215);
    m_text1 = layout.oneCharacterBox(frame1, "Text1", 4245, 165);
    layout.label(frame1, "Label2", QStringLiteral("が含ま"), 4575, 225, 5160);
    m_label3 = layout.label(frame1, "Label3", splitCharSentence(QStringLiteral(".")), 135, 495, 5160);
    layout.label(frame1, "Label8", QStringLiteral("（デフォルトでは半角「．」）"), 3075, 705, 5160);

    QGroupBox *frame2 = layout.frame(page, "Frame2", QStringLiteral("切り取り　コピー"), 90, 1140, 5220, 1110);
    layout.label(frame2, "Label4", QStringLiteral("複数列の切り取りまたはコピーには"), 105, 225, 2805);
    m_text2 = layout.oneCharacterBox(frame2, "Text2", 2835, 150);
    layout.label(frame2, "Label5", QStringLiteral("を使って項目を区切る。"), 3150, 225, 5160);
    layout.label(frame2, "Label6", QStringLiteral("（デフォルトでは半角「，」）"), 3090, 510, 5160);
    m_check2 = layout.checkBox(new QCheckBox(QStringLiteral("「変換後」「拡張子」間を半角「．」で区切る"), frame2),
        "Check2", 105, 750, 4950, 255);
    m_check1 = layout.checkBox(
        new QCheckBox(QStringLiteral("切り取り 貼り付け の後、行幅を整える"), page), "Check1", 90, 2340, 5200, 255);
}

void OptionsDialog::addDropPage(const Layout &layout, QWidget *page)
{
    QGroupBox *frame4 = layout.frame(
        page, "Frame4", QStringLiteral("vmr(Vemora save file)のドラッグ＆ドロップ取り込み"), 90, 60, 5220, 1395);
    // The order of the captions is the meaning of the ids: values() casts the checked id to the
    // setting. Reordering them changes what a choice stands for; the same goes for Option2 and
    // Option3.
    m_option1 = layout.optionGroup(frame4, "Option1",
        { QStringLiteral("全て取り込む"), QStringLiteral("他ファイルと同じようにリスト内容として取り込む"),
            QStringLiteral("確認ダイアログボックスを表示する") },
        { 225, 450, 675 }, 4950);
    m_check3 = layout.checkBox(
        new WrappingCheckBox(QStringLiteral("ドラッグされた内容がvmr１つだけの場合リストをクリアしてから取り込"
                                            "む　 (チェックされてない場合上の設定が適用されます)"),
            frame4),
        "Check3", 150, 825, 4950, 510);
    // checkBox() has fitted this long caption as a single line and may have shrunk it. The
    // dialog's font is restored first, then the caption is fitted again with wrapping.
    m_check3->setFont(font());
    Layout::fitButton(m_check3, Qt::TextWordWrap);

    QGroupBox *frame3 = layout.frame(page, "Frame3", QStringLiteral("フォルダ取り込み"), 90, 1515, 5220, 1290);
    m_option2 = layout.optionGroup(frame3, "Option2",
        { QStringLiteral("常に階層指定は"), QStringLiteral("常に取り込まない"),
            QStringLiteral("確認ダイアログボックスを表示する") },
        { 225, 675, 900 }, 4950);
    // The first option's caption leads into the slider.
    QAbstractButton *alwaysImport = m_option2->button(0);
    // Cuts the button from 4950 to 1575 twips so that it ends where the slider begins, at 1725.
    // The font is then reset and fitted to the new width.
    alwaysImport->resize(layout.px(1725 - 150), alwaysImport->height());
    alwaysImport->setFont(font());
    Layout::fitButton(alwaysImport, Qt::TextSingleLine);
    m_slider1 = new QSlider(Qt::Horizontal, frame3);
    m_slider1->setObjectName(QStringLiteral("Slider1"));
    // Five positions for the five marks of the scale below; position 5 stands at "∞".
    m_slider1->setRange(1, 5);
    m_slider1->setPageStep(1);
    m_slider1->setTickPosition(QSlider::TicksBelow);
    m_slider1->setTickInterval(1);
    layout.place(m_slider1, 1725, 225, 1170, 270);
    QLabel *scale = layout.label(frame3, "Label10", QStringLiteral("1   2   3  4   ∞"), 1725, 525, 2895);
    spreadScaleUnderSlider(scale, m_slider1);
    layout.label(frame3, "Label9", QStringLiteral("で取り込む"), 2970, 225, 5160);
}

void OptionsDialog::addOtherPage(const Layout &layout, QWidget *page)
{
    QGroupBox *frame5 = layout.frame(page, "Frame5", QStringLiteral("バックアップ"), 90, 60, 5220, 1035);
    m_option3 = layout.optionGroup(frame5, "Option3",
        { QStringLiteral("バックアップ機能を使用しない"), QStringLiteral("設定ファイルと同じフォルダに自動で作成する"),
            QStringLiteral("ダイアログボックスを表示する") },
        { 225, 450, 675 }, 4950);
}

// The buttons are children of the dialog, not of a page, so they stay visible on every tab.
void OptionsDialog::addButtons(const Layout &layout)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout.place(ok, 3225, 3690, 1095, 375);
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    layout.place(cancel, 4455, 3690, 1095, 375);
    // Neither button is the default: Enter in a box does not close the dialog.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // OK goes through acceptOptions, not straight to accept, so that empty boxes are filled first.
    connect(ok, &QPushButton::clicked, this, &OptionsDialog::acceptOptions);
    // Esc reaches QDialog::reject as well.
    connect(cancel, &QPushButton::clicked, this, &OptionsDialog::reject);
}

OptionsDialog::~OptionsDialog()
{
    // Ends the filtering before the child widgets the filter relies on are destroyed.
    qApp->removeEventFilter(this);
}

void OptionsDialog::setValues(const OptionsValues &values)
{
    m_text1->setText(values.pasteSplitChar);
    // Needed besides the textChanged connection: setting the text a box already has emits nothing.
    // With an empty value on a new dialog, the label would go on quoting the "." it was built
    // with.
    m_label3->setText(splitCharSentence(m_text1->text()));
    m_label3->adjustSize();
    m_text2->setText(values.copyDelimiter);
    m_check1->setChecked(values.fitColumnsAfterEdit);
    m_check2->setChecked(values.copyDotBetweenNameAndExt);
    // button() gives null for an id outside the group. The group then keeps its state, and if
    // nothing is checked, values() falls back to the default.
    if (QAbstractButton *option = m_option1->button(values.saveFileDropMode))
        option->setChecked(true);
    if (QAbstractButton *option = m_option2->button(values.folderDropMode))
        option->setChecked(true);
    m_check3->setChecked(values.singleSaveFileClearsList);
    // The slider clamps the value to 1 to 5, so a depth outside that range comes back from
    // values() changed.
    m_slider1->setValue(values.folderDepth);
    if (QAbstractButton *option = m_option3->button(values.backupMode))
        option->setChecked(true);
}

namespace {

// An option's id in its group is the choice it stands for.
template<typename Choice> Choice checkedChoice(const QButtonGroup *group, Choice none)
{
    // checkedId() is -1 while no button is checked, and none is returned then.
    const int id = group->checkedId();
    return id >= 0 ? Choice(id) : none;
}

} // namespace

// Reads the controls as they stand, whether or not OK was pressed; askOptions calls it only after
// acceptance.
OptionsValues OptionsDialog::values() const
{
    const Settings defaults = Settings::defaults();
    OptionsValues values;
    values.pasteSplitChar = m_text1->text();
    values.copyDelimiter = m_text2->text();
    values.fitColumnsAfterEdit = m_check1->isChecked();
    values.copyDotBetweenNameAndExt = m_check2->isChecked();
    values.singleSaveFileClearsList = m_check3->isChecked();
    values.saveFileDropMode = checkedChoice(m_option1, defaults.saveFileDropMode);
    values.folderDropMode = checkedChoice(m_option2, defaults.folderDropMode);
    values.folderDepth = m_slider1->value();
    values.backupMode = checkedChoice(m_option3, defaults.backupMode);
    return values;
}

void OptionsDialog::selectTab(int tab)
{
    // The page follows through currentChanged. An index without a tab is ignored by the tab bar.
    m_tabs->setCurrentIndex(tab);
}

int OptionsDialog::currentTab() const
{
    return m_tabs->currentIndex();
}

void OptionsDialog::centreOnScreen()
{
    centreOverParent(this);
}

bool OptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, the filter is offered events of objects in other windows too,
    // and of some that are not widgets; the type check is what permits the cast below.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Limits the shortcut to this dialog and the controls inside it. The modifiers must be
        // exactly Ctrl, so a press with Shift added does not match.
        if ((widget == this || isAncestorOf(widget)) && key->key() == Qt::Key_Tab
            && key->modifiers() == Qt::ControlModifier) {
            selectTab(nextOptionsTab(currentTab(), m_tabs->count()));
            // Consumes the key, so the focused control does not act on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsDialog::showSelectedPage()
{
    for (int i = 0; i < 3; ++i) {
        if (i == m_tabs->currentIndex()) {
            // The pages share one place, so only one may be visible; x is set from pageLeft again
            // and y is kept.
            m_pages[i]->move(twipsToPxX(pageLeft, this), m_pages[i]->y());
            m_pages[i]->show();
            m_pages[i]->raise();
        } else {
            m_pages[i]->hide();
        }
    }
}

void OptionsDialog::acceptOptions()
{
    // An empty box is taken as a space, so after OK neither separator is empty. This must come
    // before accept(), because the caller reads the boxes once exec() returns.
    if (m_text1->text().isEmpty())
        m_text1->setText(QStringLiteral(" "));
    if (m_text2->text().isEmpty())
        m_text2->setText(QStringLiteral(" "));
    accept();
}

// Blocks until the dialog closes. Cancel and Esc give nullopt, which tells the caller to keep its
// values; otherwise the result is a full set, including choices the user left as they were.
std::optional<OptionsValues> askOptions(QWidget *parent, const OptionsValues &shown)
{
    OptionsDialog dialog(parent);
    dialog.setValues(shown);
    dialog.centreOnScreen();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.values();
}
