#pragma once
// The screens of the bulk edits and the repair tools of the minutes office:
//   UygTapuScreen     "Uygulanacak Tapu Kayıtları" (TFrmUygTapu, action UygTapu)
//   MevkiNitelikScreen "Adalara Toplu Mevkii ve Nitelik Girişi" (TFrmMevkiNitelik, action MevkiNitelik)
//   TopluBeyanScreen  "Toplu Beyan Girişi" (TFrmTopluByn)
//   KuruSuluScreen    "Ada Bazında Sulu/Kuru Belirle" (TFrmKuru)
//   SicilScreen       "Kişi Bilgileri Birleştir" (TFrmSicil, action KisiBirles)
//   KopyalaScreen     "Bilgi Kopyala" (TFrmKopyala, action KOPYALA)
// Each binds widgets and calls the operations of src/core/bulk; none holds SQL.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStatusBar;

namespace az::data {
class DataModule;
class RecordSet;
}

namespace az::ui {

class DataGrid;
class MainWindow;

class UygTapuScreen : public QWidget {
    Q_OBJECT
public:
    // searchOpen: the search panel unfolded (opened from the minutes details).
    UygTapuScreen(data::DataModule &dm, MainWindow &main, bool searchOpen);
    ~UygTapuScreen() override;
    DataGrid *deedGrid() const { return m_grid; }
    bool searchUnfolded() const;
    void findByReference();
    void findByOwner();
    void apply();
    // Writes the deed grid as SYLK ("slk") or HTML ("html"); the path written or "".
    QString exportTo(const QString &path, const QString &format);

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    DataGrid *m_grid;
    QGroupBox *m_search;
    QLineEdit *m_cilt, *m_sahife, *m_sira, *m_owner;
};

class MevkiNitelikScreen : public QWidget {
    Q_OBJECT
public:
    MevkiNitelikScreen(data::DataModule &dm, MainWindow &main);
    QListWidget *blocks() const { return m_blocks; }
    void update();

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    QListWidget *m_blocks;
    QCheckBox *m_byKind, *m_byLocality;
    QComboBox *m_kind, *m_locality;
};

class TopluBeyanScreen : public QWidget {
    Q_OBJECT
public:
    TopluBeyanScreen(data::DataModule &dm, MainWindow &main);
    void addDeclaration();

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    QComboBox *m_kind;
    QLineEdit *m_area;
    QPlainTextEdit *m_text;
};

class KuruSuluScreen : public QWidget {
    Q_OBJECT
public:
    KuruSuluScreen(data::DataModule &dm, MainWindow &main);
    QListWidget *blocks() const { return m_blocks; }
    void markDry();
    void markIrrigated();

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    QListWidget *m_blocks;
};

class SicilScreen : public QWidget {
    Q_OBJECT
public:
    SicilScreen(data::DataModule &dm, MainWindow &main);
    DataGrid *personGrid() const { return m_grid; }
    void find();
    // Copies the grid's current person into the upper (keep) or lower group.
    void takeCurrent(bool keep);
    void merge();

private:
    struct Group {
        QLineEdit *id, *ad, *soyad, *babaad, *dogum;
    };
    QGroupBox *personGroup(const QString &title, const QString &prefix, Group *g, bool keep);
    data::DataModule &m_dm;
    MainWindow &m_main;
    DataGrid *m_grid;
    QLineEdit *m_findAd, *m_findSoyad, *m_findBabaad;
    Group m_keep{}, m_drop{};
};

class KopyalaScreen : public QWidget {
    Q_OBJECT
public:
    KopyalaScreen(data::DataModule &dm, MainWindow &main);
    void copy();

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    QLineEdit *m_sourceAda, *m_sourceParsel, *m_targetAda, *m_targetParsel;
    QList<QCheckBox *> m_boxes;
    QStatusBar *m_status;
};

void registerBulkScreens(MainWindow &w);

} // namespace az::ui
