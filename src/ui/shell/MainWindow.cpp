#include "shell/MainWindow.h"

#include <QMdiArea>
#include <QStatusBar>

namespace az::ui {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Tesis Kadastrosu"));
    setCentralWidget(m_mdi);
    statusBar();
    resize(1200, 800);
}

} // namespace az::ui
