#pragma once
// "KayaSoft Verisini Kütüğe Yaz" (TFrmKaya): the works of a KayaSoft folder in
// a read-only grid; the chosen work replaces the large register ("Çalışma
// Dosyası Seç") with its name as village ("Köy") or quarter ("Mahalle"), its
// declarations apart or joined ("Beyanları Birleştir"); "Ha,m2 Düzenle" forms
// the area texts of the register again. The screen holds no SQL: the folder
// is read and imported by imports::KayaSoftSource.
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

namespace az::data {
class DataModule;
}
namespace az::imports {
class KayaSoftSource;
}

namespace az::ui {
class MainWindow;

class KayaScreen : public QWidget {
    Q_OBJECT
public:
    KayaScreen(data::DataModule &dm, MainWindow &main, std::unique_ptr<imports::KayaSoftSource> source);
    ~KayaScreen() override;

    // "Çalışma Dosyası Seç": the work on the grid's current row.
    void importCurrentWork();
    // "Ha,m2 Düzenle".
    void formatAreas();

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    std::unique_ptr<imports::KayaSoftSource> m_source;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QRadioButton *m_koy = nullptr;
    QRadioButton *m_mah = nullptr;
    QCheckBox *m_join = nullptr;
    QLabel *m_label = nullptr;
    QProgressBar *m_gauge = nullptr;
};

// The action "KayaSoft": the folder dialog "Kayasoft Veri Klasörü Seç", then the screen.
void registerKayaScreen(MainWindow &w);

} // namespace az::ui
