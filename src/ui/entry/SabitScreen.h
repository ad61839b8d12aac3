#pragma once
// "Sabit Girişi" (TFrmSabit): the work area and its streets, the persons, the
// cadastre's officials and dates, the fee constants, the headmen, experts and
// technicians, and the land kinds.
#include <QWidget>

class QTabWidget;

namespace az::data {
class DataModule;
}

namespace az::ui {

class MainWindow;

class SabitScreen : public QWidget {
    Q_OBJECT
public:
    SabitScreen(data::DataModule &dm, MainWindow &main);
    ~SabitScreen() override;
    QTabWidget *tabs() const { return m_tabs; }

private:
    QWidget *buildYerlesim();
    QWidget *buildKisi();
    QWidget *buildSabitler();
    QWidget *buildHarc();
    QWidget *buildGorevliler();
    QWidget *buildNitelik();

    data::DataModule &m_dm;
    MainWindow &m_main;
    QTabWidget *m_tabs;
};

void registerConstantsScreens(MainWindow &w);

} // namespace az::ui
