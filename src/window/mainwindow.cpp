#include "window/mainwindow.h"

#include "list/listoperations.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vemora"));
    resetList(m_app);
    renumberRows(m_app.list);
}

MainWindow::~MainWindow() = default;
