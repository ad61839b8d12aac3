#pragma once
// The main window: the frame of every screen (an MDI area), its menu bar and status bar.
#include <QMainWindow>

class QMdiArea;

namespace az::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    QMdiArea *mdiArea() const { return m_mdi; }

private:
    QMdiArea *m_mdi;
};

} // namespace az::ui
