#pragma once

#include "window/appstate.h"

#include <QMainWindow>

/// The program's only top-level window (Form1).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    AppState &app() { return m_app; }

private:
    AppState m_app;
};
