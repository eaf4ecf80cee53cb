#pragma once

#include "settings/settings.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTabBar;
class QWidget;
/// The modal options dialog showing shown: the values of its OK, nullopt when
/// it was cancelled.
std::optional<OptionsValues> askOptions(QWidget *parent, const OptionsValues &shown);

/// 設定 (frmOptions). Values in through setValues, out through values(); the
/// caller stores them. Controls carry their names as objectName; indexed
/// controls are named with "_" and the index: picOptions_0 to picOptions_2,
/// Option1_0 to Option1_2 and so on.
class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget *parent = nullptr);
    ~OptionsDialog() override;

    void setValues(const OptionsValues &values);
    OptionsValues values() const;

    /// Selects a tab (0-based) and shows its page, as a click on it does.
    void selectTab(int tab);
    int currentTab() const;
    /// Places the dialog in the middle of its screen.
    void centreOnScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Layout;
    void addTabs(const Layout &layout);
    void addClipboardPage(const Layout &layout, QWidget *page);
    void addDropPage(const Layout &layout, QWidget *page);
    void addOtherPage(const Layout &layout, QWidget *page);
    void addButtons(const Layout &layout);
    void showSelectedPage();
    void acceptOptions();

    QTabBar *m_tabs = nullptr;
    QWidget *m_pages[3] = {};
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QLabel *m_label3 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QCheckBox *m_check3 = nullptr;
    QButtonGroup *m_option1 = nullptr;
    QButtonGroup *m_option2 = nullptr;
    QButtonGroup *m_option3 = nullptr;
    QSlider *m_slider1 = nullptr;
};
