/*
 * Builds the tabbed text edit window and connects its controls to a TextSearch, which does the
 * work and holds the form's state. A control's signal goes through handle(), which calls the
 * TextSearch and then refresh(), which writes the resulting form and layout back to the controls.
 * A flag stops those writes from starting handlers again. Controls are found by object name, so
 * the names given while building are also the keys used for the connections and the layout table.
 * The constructor therefore builds the pages first, then connects, loads and refreshes. One window
 * is kept for each AppState.
 */
#include "textedit/texteditdialog.h"

#include "app/appstate.h"
#include "textedit/textchangepreviewdialog.h"
#include "textedit/textsearch.h"
#include "ui/dialoglayout.h"
#include "ui/twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QWidget>

#include <array>

namespace {

// The window's title bar and border, which the dialog heights of the layout
// table include but Qt's client geometry does not.
constexpr int nonClientWidth = 90;
constexpr int nonClientHeight = 420;
constexpr int dialogWidth = 6900;
// The page in use stands at pageLeft and the others at pageHiddenLeft, far outside the window.
// Pages are moved instead of hidden, which leaves their visible flags alone.
constexpr int pageLeft = 210;
constexpr int pageHiddenLeft = -20000;

/// A tab strip as a row of tabs over a panel; the pages are the dialog's own
/// children laid over the panel, as the layouts expect.
class TabStrip : public QWidget {
public:
    explicit TabStrip(QWidget *parent)
        : QWidget(parent)
        , m_bar(new QTabBar(this))
        , m_panel(new QFrame(this))
    {
        m_panel->setFrameShape(QFrame::StyledPanel);
        // The panel is created after the bar and would cover it where the two overlap, so it goes
        // to the bottom.
        m_panel->lower();
        m_bar->setDrawBase(false);
    }
    QTabBar *bar() const { return m_bar; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int barHeight = m_bar->sizeHint().height();
        m_bar->setGeometry(0, 0, width(), barHeight);
        // The panel starts one pixel up, under the bar's lower edge, and gets that pixel back in
        // height. With a height of 250 and a bar of 24, it runs from 23 for 227 pixels and still
        // ends at 250.
        m_panel->setGeometry(0, barHeight - 1, width(), height() - barHeight + 1);
    }

private:
    QTabBar *m_bar;
    QFrame *m_panel;
};

class TextEditDialog : public QWidget {
public:
    TextEditDialog(QWidget *parent, AppState &app);
    // Identifies the dialog for openTextEditDialog(), which compares this address with that of its
    // own AppState.
    AppState *app() const { return &m_app; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Creates a named child of parent at a place given in twips, relative to that parent. The name
    // has to be unique within the dialog, since lookups search the whole tree below it.
    template<class W>
    W *add(QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height);
    QRadioButton *addOption(
        QButtonGroup *group, int index, QWidget *parent, const QString &caption, int left, int top, int width);
    void buildPageSearch(QWidget *page);
    void buildPageInsert(QWidget *page);
    void buildPageDelete(QWidget *page);
    void buildPageConvert(QWidget *page);
    void connectJobs();
    // Gives null when no descendant has both this name and this type. Callers use the result
    // directly, so a control renamed in a build method must be renamed in its lookups as well.
    template<class W = QWidget> W *child(const char *name) const { return findChild<W *>(QLatin1String(name)); }
    // Meant for groups numbered 0 before, 1 after, 2 extension. Option2 is numbered differently (2
    // is all columns, 3 the extension), so its id must not be passed here.
    static TextSource sourceOf(QButtonGroup *group)
    {
        return group->checkedId() == 0 ? TextSource::Before
            : group->checkedId() == 2  ? TextSource::Ext
                                       : TextSource::After;
    }
    // The id is cast as it is, so the buttons 右 (0) and 左 (1) have to keep the numbers of
    // RuleSide.
    static RuleSide sideOf(QButtonGroup *group) { return RuleSide(group->checkedId()); }
    void switchPage(int index);
    bool handleCtrlTab(QEvent *event);
    /// Runs a handler of the module and shows its outcome.
    template<class F> void handle(F &&handler);
    void refresh();

    AppState &m_app;
    TextSearch m_search;
    // Takes the dialog as parent, so the preview opens over it. m_search is given a pointer to
    // this member in connectJobs().
    PreviewTextEditQuestions m_questions { this };
    // True while refresh() sets controls; handle() then ignores their signals.
    bool m_refreshing = false;
    TabStrip *m_tabs = nullptr;
    // Indexed like the tabs: the tab bar's current index picks the page.
    std::array<QWidget *, 4> m_pages {};
    QButtonGroup *m_option1 = nullptr;
    QButtonGroup *m_option2 = nullptr;
    QButtonGroup *m_option3 = nullptr;
    QButtonGroup *m_option4 = nullptr;
    QButtonGroup *m_option5 = nullptr;
    QButtonGroup *m_option6 = nullptr;
    QButtonGroup *m_option7 = nullptr;
    QButtonGroup *m_option8 = nullptr;
    QButtonGroup *m_option9 = nullptr;
    QButtonGroup *m_option11 = nullptr;
    QButtonGroup *m_option12 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QCheckBox *m_check3 = nullptr;
    QPushButton *m_command2 = nullptr;
};

template<class W>
W *TextEditDialog::add(
    QWidget *parent, const char *name, const QString &caption, int left, int top, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    // Chosen at compile time, because a QGroupBox has setTitle() but no setText(), and a plain
    // QWidget has neither. For a plain QWidget the caption is dropped.
    if constexpr (std::is_same_v<W, QGroupBox>)
        w->setTitle(caption);
    else if constexpr (!std::is_same_v<W, QWidget>)
        w->setText(caption);
    w->setGeometry(twipsRectToPx96(left, top, width, height));
    return w;
}

QRadioButton *TextEditDialog::addOption(
    QButtonGroup *group, int index, QWidget *parent, const QString &caption, int left, int top, int width)
{
    // Group "Option3" with index 0 gives "Option3(0)", the form refresh() looks up. The group must
    // have its object name before its first button is added.
    const QByteArray name = group->objectName().toLatin1() + '(' + QByteArray::number(index) + ')';
    auto *button = add<QRadioButton>(parent, name.constData(), caption, left, top, width, 255);
    group->addButton(button, index);
    return button;
}

TextEditDialog::TextEditDialog(QWidget *parent, AppState &app)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_app(app)
    , m_search(app)
{
    setObjectName(QStringLiteral("chika"));
    setWindowTitle(QStringLiteral("テキスト編集"));
    // Closing destroys the dialog, so the next opening builds a new one and loads the form again.
    setAttribute(Qt::WA_DeleteOnClose);

    auto group = [this](const char *name) {
        auto *g = new QButtonGroup(this);
        g->setObjectName(QLatin1String(name));
        return g;
    };
    m_option1 = group("Option1");
    m_option2 = group("Option2");
    m_option3 = group("Option3");
    m_option4 = group("Option4");
    m_option5 = group("Option5");
    m_option6 = group("Option6");
    m_option7 = group("Option7");
    m_option8 = group("Option8");
    m_option9 = group("Option9");
    m_option11 = group("Option11");
    m_option12 = group("Option12");

    m_tabs = new TabStrip(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    m_tabs->setGeometry(twipsRectToPx96(120, 120, 6540, 3765));
    const std::array<std::pair<QString, QString>, 4> tabs { {
        { QStringLiteral("置換"), QStringLiteral("各行の文字列を置換します。") },
        { QStringLiteral("追加"), QStringLiteral("一定の規則に沿って各行の文字列に文字を挿入します。") },
        { QStringLiteral("削除"), QStringLiteral("一定の規則に沿って各行の文字列を削除します。") },
        { QStringLiteral("変換"),
            QStringLiteral("各行の文字を大文字・小文字、全角・半角、ひらがな・カタカナに変換します。") },
    } };
    for (int i = 0; i < int(tabs.size()); ++i) {
        // The first tab added becomes the current one, but currentChanged is not connected yet.
        // That is why the constructor calls switchPage(0) itself further down.
        m_tabs->bar()->addTab(tabs[i].first);
        m_tabs->bar()->setTabToolTip(i, tabs[i].second);
        m_tabs->bar()->setTabData(i, QStringLiteral("Group%1").arg(i + 1));
        const QByteArray name = "picOptions(" + QByteArray::number(i) + ')';
        // The pages are children of the dialog, not of the strip, and are created after it, so
        // they lie above its panel.
        m_pages[i] = add<QWidget>(this, name.constData(), QString(), pageLeft, 480, 6360, 3400);
    }
    buildPageSearch(m_pages[0]);
    buildPageInsert(m_pages[1]);
    buildPageDelete(m_pages[2]);
    buildPageConvert(m_pages[3]);

    auto *frame10 = add<QGroupBox>(this, "Frame10", QStringLiteral("検索場所（行）"), 120, 3960, 2520, 600);
    // The ids run against the order on screen: all rows is 1 and the selection is 0. They are cast
    // to SearchRows, so they follow that enum and not the position.
    addOption(m_option6, 1, frame10, QStringLiteral("全ての行"), 120, 270, 1140);
    addOption(m_option6, 0, frame10, QStringLiteral("選択範囲"), 1320, 270, 1140);
    auto *frame1 = add<QGroupBox>(this, "Frame1", QStringLiteral("出力"), 2760, 3960, 2520, 600);
    addOption(m_option1, 0, frame1, QStringLiteral("変更後列"), 120, 270, 1140);
    addOption(m_option1, 1, frame1, QStringLiteral("拡張子列"), 1320, 270, 1140);
    auto *command5 = add<QPushButton>(this, "Command5", QStringLiteral("閉じる"), 5400, 4020, 1260, 375);
    // Checked before the signals are connected, so no handler runs for these defaults. The
    // refresh() at the end replaces them with what the form holds.
    m_option1->button(0)->setChecked(true);
    m_option6->button(1)->setChecked(true);

    // Key preview: the dialog sees Ctrl+Tab whichever control has the focus.
    const QList<QWidget *> children = findChildren<QWidget *>();
    // findChildren() goes through all levels but sees only what exists now. A control created
    // after this loop would need the filter installed separately, or Ctrl+Tab would pass it by.
    for (QWidget *child : children)
        child->installEventFilter(this);

    connect(m_tabs->bar(), &QTabBar::currentChanged, this, &TextEditDialog::switchPage);
    connect(command5, &QPushButton::clicked, this, &QWidget::close);
    connect(m_command2, &QPushButton::clicked, this, [this] { handle([this] { m_search.toggleSpecialLayout(); }); });
    connect(findChild<QPushButton *>(QStringLiteral("Command6")), &QPushButton::clicked, this,
        [this] { handle([this] { m_search.findNextCell(); }); });
    // A change of choice toggles two buttons: going from 0 to 1 reports 0 as off and 1 as on. Only
    // the second runs the handler, so each choice is handled once.
    auto onSelect = [this](QButtonGroup *g, auto handler) {
        connect(g, &QButtonGroup::idToggled, this, [this, handler](int id, bool checked) {
            if (checked)
                handle([handler, id] { handler(id); });
        });
    };
    onSelect(m_option1, [this](int id) { m_search.selectOutput(OutputColumn(id)); });
    onSelect(m_option2, [this](int id) { m_search.selectColumn(SearchColumn(id)); });
    onSelect(m_option3, [this](int id) { m_search.selectPositionSide(RuleSide(id)); });
    onSelect(m_option6, [this](int id) { m_search.selectRows(SearchRows(id)); });
    onSelect(m_option7, [this](int id) { m_search.selectDirection(SearchDirection(id)); });
    connect(
        m_check2, &QCheckBox::toggled, this, [this](bool on) { handle([this, on] { m_search.setMatchCase(on); }); });
    connect(
        m_check3, &QCheckBox::toggled, this, [this](bool on) { handle([this, on] { m_search.setWholeCell(on); }); });
    // The inner lambda may hold text by reference because handle() runs it before returning. A
    // handler put off until later would need a copy.
    connect(findChild<QLineEdit *>(QStringLiteral("Text2")), &QLineEdit::textChanged, this,
        [this](const QString &text) { handle([this, &text] { m_search.setSearchText(text); }); });
    connect(findChild<QLineEdit *>(QStringLiteral("Text1")), &QLineEdit::textChanged, this,
        [this](const QString &text) { handle([this, &text] { m_search.setNthText(text); }); });
    // Looks up controls by name, so all the pages have to be built by now.
    connectJobs();

    // Lets m_search bring this window to the front without knowing its class.
    m_search.setFocusDialog([this] {
        raise();
        activateWindow();
    });

    switchPage(0);
    // Loading comes before refresh(), which copies the form into the controls. Centring comes last
    // because refresh() can change the dialog's size.
    m_search.load();
    refresh();
    centreOverParent(this);
}

void TextEditDialog::buildPageSearch(QWidget *page)
{
    auto *frame2 = add<QGroupBox>(page, "Frame2", QStringLiteral("検索する文字(&N)"), 120, 0, 4455, 1470);
    auto *frame3 = add<QGroupBox>(frame2, "Frame3", QStringLiteral("検索場所（列）"), 120, 240, 4215, 540);
    // The four ids are cast to SearchColumn when a button is chosen, and refresh() casts the
    // form's value back to an id, so both directions rely on this numbering.
    addOption(m_option2, 0, frame3, QStringLiteral("変更前列"), 90, 240, 1020);
    addOption(m_option2, 1, frame3, QStringLiteral("変更後列"), 1110, 240, 1020);
    addOption(m_option2, 2, frame3, QStringLiteral("全ての列"), 2130, 240, 1020);
    addOption(m_option2, 3, frame3, QStringLiteral("拡張子列"), 3150, 240, 1020);
    m_option2->button(2)->setChecked(true);

    add<QLabel>(frame2, "Label1", QStringLiteral("の各行の"), 120, 855, 840, 240);
    auto *frame4 = add<QGroupBox>(frame2, "Frame4", QString(), 960, 780, 1080, 330);
    // The position controls, from this frame to Text1, are enabled and disabled together by
    // refresh(), according to positionRuleEnabled.
    addOption(m_option3, 0, frame4, QStringLiteral("右"), 60, 45, 480);
    addOption(m_option3, 1, frame4, QStringLiteral("左"), 540, 45, 480);
    m_option3->button(0)->setChecked(true);
    add<QLabel>(frame2, "Label2", QStringLiteral("から"), 2100, 855, 360, 240);
    add<QLineEdit>(frame2, "Text1", QStringLiteral("1"), 2460, 810, 450, 285);
    add<QLabel>(frame2, "Label3", QStringLiteral("番目の"), 2970, 855, 720, 240);
    add<QLineEdit>(frame2, "Text2", QString(), 120, 1125, 4215, 285);

    // The caption is a starting value; refresh() sets the one that belongs to the current layout.
    m_command2 = add<QPushButton>(page, "Command2", QStringLiteral("特殊<<"), 4740, 120, 1500, 375);

    auto *frame5 = add<QGroupBox>(page, "Frame5", QStringLiteral("置換後の文字列(&E)"), 120, 1485, 4455, 660);
    add<QLineEdit>(frame5, "Text3", QString(), 120, 270, 4215, 285);

    m_check2 = add<QCheckBox>(page, "Check2", QStringLiteral("大文字と小文字を区別する(&T)"), 120, 2295, 2820, 210);
    auto *check1 = add<QCheckBox>(page, "Check1",
        QStringLiteral("「？番目」の置換材料がなかったら、?-1 ?-2・・・　とする(&S)"), 120, 2850, 4455, 255);
    // Ticked before connectJobs() makes the connection, so this does not call setFallBack().
    // refresh() enables or disables the box but does not write its tick.
    check1->setChecked(true);
    m_check3 = add<QCheckBox>(
        page, "Check3", QStringLiteral("セル内容が完全に同一であるものを検索する(&O)"), 120, 3180, 4455, 210);

    auto *frame11 = add<QGroupBox>(page, "Frame11", QStringLiteral("検索方向"), 3000, 2250, 1575, 540);
    frame11->setToolTip(QStringLiteral("検索方向"));
    addOption(m_option7, 0, frame11, QStringLiteral("上へ"), 120, 270, 660);
    addOption(m_option7, 1, frame11, QStringLiteral("下へ"), 795, 270, 660);
    m_option7->button(1)->setChecked(true);

    add<QCheckBox>(page, "Check4", QStringLiteral("正規表現を使う"), 120, 2565, 2820, 210);

    add<QPushButton>(page, "Command6", QStringLiteral("検索(&F)"), 4740, 2205, 1500, 375);
    add<QPushButton>(page, "Command1", QStringLiteral("置換(&R)"), 4740, 2610, 1500, 375);
    add<QPushButton>(page, "Command4", QStringLiteral("全て置換(&A)"), 4740, 3015, 1500, 375);
}

// Nothing on this page is passed on while the user types. The click on Command3 collects the
// choices and both texts into one request. The position goes along as text, so it is not turned
// into a number here.
void TextEditDialog::buildPageInsert(QWidget *page)
{
    auto *frame6 = add<QGroupBox>(page, "Frame6", QStringLiteral("追加位置"), 120, 120, 6120, 660);
    addOption(m_option4, 0, frame6, QStringLiteral("変更前列"), 120, 300, 1080);
    addOption(m_option4, 1, frame6, QStringLiteral("変更後列"), 1200, 300, 1080);
    m_option4->button(1)->setChecked(true);
    add<QLabel>(frame6, "Label5", QStringLiteral("の各行の"), 2340, 315, 840, 240);
    addOption(m_option5, 0, frame6, QStringLiteral("右"), 3180, 300, 540);
    addOption(m_option5, 1, frame6, QStringLiteral("左"), 3720, 300, 540);
    m_option5->button(0)->setChecked(true);
    add<QLabel>(frame6, "Label6", QStringLiteral("から"), 4320, 315, 360, 240);
    add<QLineEdit>(frame6, "Text4", QStringLiteral("1"), 4680, 270, 450, 285);
    add<QLabel>(frame6, "Label7", QStringLiteral("文字目"), 5190, 315, 720, 240);

    auto *label4 = add<QLabel>(page, "Label4",
        QStringLiteral("「?文字目」が文字数より大きい場合、？は文字数と同じ値になります。"), 120, 900, 6120, 420);
    label4->setWordWrap(true);

    auto *frame7 = add<QGroupBox>(page, "Frame7", QStringLiteral("追加文字"), 120, 1440, 4455, 660);
    add<QLineEdit>(frame7, "Text5", QString(), 120, 270, 4215, 285);
    add<QPushButton>(page, "Command3", QStringLiteral("追加"), 4740, 1560, 1500, 375);
}

// The page holds two jobs. Command7 deletes by position and uses the side and both number fields;
// Command8 deletes matching text and uses Frame9. Both take their column from Option8, although it
// stands in the upper frame.
void TextEditDialog::buildPageDelete(QWidget *page)
{
    auto *frame8 = add<QGroupBox>(page, "Frame8", QStringLiteral("削除位置"), 120, 120, 6120, 1020);
    addOption(m_option8, 0, frame8, QStringLiteral("変更前列"), 120, 300, 1080);
    addOption(m_option8, 1, frame8, QStringLiteral("変更後列"), 1200, 300, 1080);
    m_option8->button(1)->setChecked(true);
    add<QLabel>(frame8, "Label9", QStringLiteral("の各行の"), 2340, 315, 840, 240);
    addOption(m_option9, 0, frame8, QStringLiteral("右"), 3180, 300, 540);
    addOption(m_option9, 1, frame8, QStringLiteral("左"), 3720, 300, 540);
    m_option9->button(0)->setChecked(true);
    add<QLabel>(frame8, "Label10", QStringLiteral("から"), 4320, 315, 360, 240);
    add<QLineEdit>(frame8, "Text6", QStringLiteral("1"), 4680, 270, 450, 285);
    add<QLabel>(frame8, "Label11", QStringLiteral("文字目から"), 5190, 315, 900, 240);
    add<QLineEdit>(frame8, "Text7", QStringLiteral("1"), 4680, 630, 450, 285);
    add<QLabel>(frame8, "Label12", QStringLiteral("文字を削除"), 5190, 675, 900, 240);

    auto *label8 = add<QLabel>(page, "Label8",
        QStringLiteral("「?文字目」が文字数より大きい場合、？は文字数と同じ値になります。"), 120, 1170, 4500, 555);
    label8->setWordWrap(true);
    add<QPushButton>(page, "Command7", QStringLiteral("削除"), 4740, 1260, 1500, 375);

    auto *frame9 = add<QGroupBox>(page, "Frame9", QStringLiteral("削除する文字"), 120, 1740, 4455, 960);
    add<QLineEdit>(frame9, "Text8", QString(), 120, 270, 4215, 285);
    add<QCheckBox>(frame9, "Check5", QStringLiteral("正規表現を使う"), 120, 630, 1700, 210);
    add<QCheckBox>(frame9, "Check6", QStringLiteral("大文字と小文字を区別する"), 1860, 630, 2520, 210);
    add<QPushButton>(page, "Command8", QStringLiteral("全て削除"), 4740, 1860, 1500, 375);
}

void TextEditDialog::buildPageConvert(QWidget *page)
{
    auto *frame12 = add<QGroupBox>(page, "Frame12", QStringLiteral("変換する列"), 120, 120, 4455, 600);
    addOption(m_option11, 0, frame12, QStringLiteral("変更前列"), 120, 270, 1200);
    addOption(m_option11, 1, frame12, QStringLiteral("変更後列"), 1320, 270, 1200);
    addOption(m_option11, 2, frame12, QStringLiteral("拡張子列"), 2520, 270, 1200);
    m_option11->button(1)->setChecked(true);

    auto *frame13 = add<QGroupBox>(page, "Frame13", QStringLiteral("変換"), 120, 840, 4455, 1440);
    for (int i = 0; i < textConversionCount; ++i) {
        // Fills two columns of four, top to bottom. Conversion 5 falls in column 1, row 1: left
        // 120 + 2130 = 2250, top 270 + 285 = 555. More than eight conversions would need a wider
        // frame.
        const int column = i / 4;
        // The button's id is the conversion's enum value, which the handler of Command9 casts
        // back.
        addOption(m_option12, i, frame13, textConversionCaption(TextConversion(i)), 120 + column * 2130,
            270 + (i % 4) * 285, 2130);
    }
    m_option12->button(0)->setChecked(true);
    add<QPushButton>(page, "Command9", QStringLiteral("変換"), 4740, 960, 1500, 375);
}

// Connects the controls in two ways. The replacement text and the two check boxes hand each change
// to m_search at once, so the replace buttons need no arguments. Inserting, deleting and
// converting read their controls at the moment of the click.
void TextEditDialog::connectJobs()
{
    m_search.setQuestions(&m_questions);
    connect(child<QLineEdit>("Text3"), &QLineEdit::textChanged, this,
        [this](const QString &text) { handle([this, &text] { m_search.setReplacement(text); }); });
    connect(child<QCheckBox>("Check4"), &QCheckBox::toggled, this,
        [this](bool on) { handle([this, on] { m_search.setRegex(on); }); });
    connect(child<QCheckBox>("Check1"), &QCheckBox::toggled, this,
        [this](bool on) { handle([this, on] { m_search.setFallBack(on); }); });
    connect(child<QPushButton>("Command1"), &QPushButton::clicked, this,
        [this] { handle([this] { m_search.replaceCurrent(); }); });
    connect(child<QPushButton>("Command4"), &QPushButton::clicked, this,
        [this] { handle([this] { m_search.replaceAll(); }); });
    connect(child<QPushButton>("Command3"), &QPushButton::clicked, this, [this] {
        // The values are copied into a local request first, and the refresh() that follows the job
        // cannot alter them.
        const InsertRequest request { sourceOf(m_option4), sideOf(m_option5), child<QLineEdit>("Text4")->text(),
            child<QLineEdit>("Text5")->text() };
        handle([this, &request] { m_search.insertAll(request); });
    });
    connect(child<QPushButton>("Command7"), &QPushButton::clicked, this, [this] {
        const DeleteRequest request { sourceOf(m_option8), sideOf(m_option9), child<QLineEdit>("Text6")->text(),
            child<QLineEdit>("Text7")->text() };
        handle([this, &request] { m_search.deleteAt(request); });
    });
    connect(child<QPushButton>("Command8"), &QPushButton::clicked, this, [this] {
        // No side is passed, as matches are not tied to a position. The two check boxes are this
        // job's own, apart from Check4 and Check2 on the search page.
        const DeleteMatchRequest request { sourceOf(m_option8), child<QLineEdit>("Text8")->text(),
            child<QCheckBox>("Check5")->isChecked(), child<QCheckBox>("Check6")->isChecked() };
        handle([this, &request] { m_search.deleteMatches(request); });
    });
    connect(child<QPushButton>("Command9"), &QPushButton::clicked, this, [this] {
        // One button is checked from the start and the group is exclusive, so checkedId() is a
        // real conversion here and not -1.
        const ConvertRequest request { sourceOf(m_option11), TextConversion(m_option12->checkedId()) };
        handle([this, &request] { m_search.convertAll(request); });
    });
}

// Runs on every change of the current tab, whether by mouse or by Ctrl+Tab, and once from the
// constructor.
void TextEditDialog::switchPage(int index)
{
    for (int i = 0; i < int(m_pages.size()); ++i) {
        QWidget *page = m_pages[i];
        page->move(twipsToPx96(i == index ? pageLeft : pageHiddenLeft), page->y());
        // A page outside the window could still be reached with Tab or an Alt shortcut; disabling
        // it keeps the focus on the page in view.
        page->setEnabled(i == index);
        page->raise();
    }
}

// Gives true when the event was Ctrl+Tab and has been dealt with, so that both callers know to
// stop there.
bool TextEditDialog::handleCtrlTab(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is masked out before the comparison. Any other extra modifier, such as
    // Shift, makes it fail, and the key is then treated as usual.
    if (key->key() != Qt::Key_Tab || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    QTabBar *bar = m_tabs->bar();
    // Wraps from the last tab to the first: with four tabs, index 3 gives (3 + 1) % 4 = 0. The
    // page follows through currentChanged.
    bar->setCurrentIndex((bar->currentIndex() + 1) % bar->count());
    return true;
}

bool TextEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the watched control, which would otherwise use Tab itself
    // to move the focus.
    if (handleCtrlTab(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// The filter is installed on the children only, so keys that reach the dialog itself are checked
// here.
void TextEditDialog::keyPressEvent(QKeyEvent *event)
{
    if (!handleCtrlTab(event))
        QWidget::keyPressEvent(event);
}

// Tells m_search that the dialog has the focus and refreshes, as what the form allows may differ
// by then.
void TextEditDialog::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    handle([this] { m_search.dialogFocused(); });
}

template<class F> void TextEditDialog::handle(F &&handler)
{
    // Showing the outcome sets controls, which must not run their handlers again.
    if (m_refreshing)
        return;
    // Nested calls from inside a handler are not held back, since the flag is set only during
    // refresh(). The controls are refreshed even if the handler changed nothing.
    handler();
    refresh();
}

// Brings the controls into line with the form, first the choices and enabled states, then the
// layout table. The line edits and the Option3 choice are not written, so what the user entered
// there stays.
void TextEditDialog::refresh()
{
    m_refreshing = true;
    const TextEditForm &f = m_search.form();
    // The form's enum values serve as button ids; a value without a button would give a null
    // pointer here.
    m_option1->button(int(f.output))->setChecked(true);
    m_option2->button(int(f.column))->setChecked(true);
    m_option6->button(int(f.rows))->setChecked(true);
    m_option7->button(int(f.direction))->setChecked(true);
    m_check2->setChecked(f.matchCase);
    m_check3->setChecked(f.wholeCell);
    m_command2->setEnabled(f.specialButtonEnabled);
    m_command2->setText(specialButtonCaption(f.layout));
    // Button 0 of this group is the one for the selected rows; the one for all rows stays enabled.
    m_option6->button(0)->setEnabled(f.selectionRowsEnabled);
    for (const char *name : { "Frame4", "Option3(0)", "Option3(1)", "Label1", "Label2", "Text1", "Label3", "Check1" })
        findChild<QWidget *>(QLatin1String(name))->setEnabled(f.positionRuleEnabled);

    // Rows are applied in table order, so if two set the same property of one control, the later
    // one counts.
    for (const LayoutSetting &s : textEditLayoutTable()) {
        const int value = s.value(f.layout);
        // "chika" is the dialog's own object name. findChild() searches only below the dialog and
        // would not find it.
        QWidget *w = QLatin1String(s.control) == QLatin1String("chika")
            ? this
            : findChild<QWidget *>(QLatin1String(s.control));
        switch (s.property) {
        case LayoutSetting::Visible:
            w->setVisible(value != 0);
            break;
        case LayoutSetting::Top:
            // Only the height on the page changes. Keeping x means that a page parked outside the
            // window stays there.
            w->move(w->x(), twipsToPx96(value));
            break;
        case LayoutSetting::Height:
            // The table gives the outer height, while setFixedSize() takes the inner size. An
            // outer height of 5000 twips gives 5000 - 420 = 4580, and the width is 6900 - 90 =
            // 6810.
            if (w == this)
                setFixedSize(twipsToPx96(dialogWidth - nonClientWidth), twipsToPx96(value - nonClientHeight));
            else
                w->resize(w->width(), twipsToPx96(value));
            break;
        }
    }
    // Has to be reached on every path. A return added above without clearing the flag would make
    // handle() ignore all controls from then on.
    m_refreshing = false;
}

} // namespace

// Keeps to one dialog for each AppState. When one is found, parent is not used, and the dialog
// keeps its page, its texts and its place.
void openTextEditDialog(QWidget *parent, AppState &app)
{
    // A second opening shows the dialog already loaded, as it is.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Top-level windows of other kinds give null here and are passed over.
        auto *open = dynamic_cast<TextEditDialog *>(w);
        if (open && open->app() == &app) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    // No pointer is kept: the dialog deletes itself when closed, or goes with its parent.
    auto *dialog = new TextEditDialog(parent, app);
    dialog->show();
}
