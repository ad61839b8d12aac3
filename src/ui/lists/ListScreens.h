#pragma once
// The read-only list screens of the "Listeler" menu, the parcel query, the project
// statistics and the check-list actions. Every list reads its rows from the core
// catalogue (lists/ListCatalog.h) into a set of its own and never writes.
//
// Actions (stable names, also used by other screens): ListeMalik, ListeHisse,
// ListHazine, ListeBelgesiz, ListeDavali, ListeHibe, ListSatis, VerasetList,
// Komisyon, Adaliste, CiftParsel, TEksik, Sorgu, Istatistik, AdaKontrol, Kontrol,
// YKONTROL.
#include "lists/ListCatalog.h"

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QVBoxLayout;

namespace az::data {
class DataModule;
class RecordSet;
}

namespace az::ui {

class DataGrid;
class MainWindow;

// Export toolbar actions shared by the list screens: "Excel" (SYLK), "Excel (xlsx)", "HTML".
class ListScreenBase : public QWidget {
    Q_OBJECT
public:
    ListScreenBase(data::DataModule &dm, MainWindow &main);
    // The grid the export buttons write.
    virtual DataGrid *exportGrid() const = 0;
    // The file name the save dialog proposes.
    virtual QString proposedName() const;
    // Writes the export grid ("slk", "xlsx" or "html"); the path written or "".
    QString exportTo(const QString &path, const QString &format);

protected:
    QWidget *makeToolbar(QWidget *extra = nullptr);
    data::RecordSet *makeSet(const QString &name, const QString &sql);
    data::DataModule &m_dm;
    MainWindow &m_main;
};

// One grid over one catalogue list, with its variants as radio buttons, the
// finder its list asks for and the export toolbar.
class ListScreen : public ListScreenBase {
    Q_OBJECT
public:
    struct View {
        QString caption;  // radio caption ("" when the screen has one view)
        QString key;      // catalogue key
        // Shown in a second grid beside the main one (which keeps the view it
        // had) instead of replacing it; choosing another view hides it again.
        bool beside = false;
    };
    ListScreen(data::DataModule &dm, MainWindow &main, const QString &objectName, const QString &caption,
               const QList<View> &views);
    DataGrid *grid() const { return m_grid; }
    DataGrid *sideGrid() const { return m_sideGrid; }  // null until a view beside is chosen
    DataGrid *exportGrid() const override { return m_grid; }
    QString proposedName() const override;
    data::RecordSet *set() const { return m_set; }
    void showView(int index);
    int currentView() const { return m_view; }

private:
    QList<View> m_views;
    int m_view = -1;
    data::RecordSet *m_set = nullptr;
    DataGrid *m_grid = nullptr;
    int m_mainView = -1;  // the view the main grid shows
    data::RecordSet *m_sideSet = nullptr;
    DataGrid *m_sideGrid = nullptr;
    QSplitter *m_split = nullptr;
};

// "Malik Listesi": persons left, the current person's parcels right with the
// person's undocumented total in the footer; "Tüm Malikler" shows every person's parcels.
class OwnerListScreen : public ListScreenBase {
    Q_OBJECT
public:
    OwnerListScreen(data::DataModule &dm, MainWindow &main);
    DataGrid *persons() const { return m_personGrid; }
    DataGrid *parcels() const { return m_parcelGrid; }
    DataGrid *exportGrid() const override;
    DataGrid *allOwners() const { return m_allGrid; }
    QString proposedName() const override;
    QString footerTotal() const { return m_total; }

private:
    void personMoved();
    void setAllOwners(bool all);
    data::RecordSet *m_people;
    data::RecordSet *m_parcels;
    data::RecordSet *m_all = nullptr;
    DataGrid *m_personGrid;
    DataGrid *m_parcelGrid;
    DataGrid *m_allGrid = nullptr;
    QVBoxLayout *m_right = nullptr;
    qint64 m_shownPerson = -2;
    QString m_total;
};

// "Tüm/Davalı/Davasız Parsel Listesi": persons and the current person's parcels with
// "MALİK ALAN", filtered by lawsuit; re-read only when the person or the choice changes.
class TreasuryListScreen : public ListScreenBase {
    Q_OBJECT
public:
    TreasuryListScreen(data::DataModule &dm, MainWindow &main);
    DataGrid *persons() const { return m_personGrid; }
    DataGrid *parcels() const { return m_parcelGrid; }
    DataGrid *exportGrid() const override { return m_parcelGrid; }
    QString proposedName() const override;
    int reloads() const { return m_reloads; }

private:
    void reload(bool force);
    data::RecordSet *m_people;
    data::RecordSet *m_parcels = nullptr;
    DataGrid *m_personGrid;
    DataGrid *m_parcelGrid;
    QButtonGroup *m_filter;
    qint64 m_shownPerson = -2;
    int m_shownFilter = -1;
    int m_reloads = 0;
    QString m_total;
};

// "Parsel Sorgulama".
class QueryScreen : public ListScreenBase {
    Q_OBJECT
public:
    QueryScreen(data::DataModule &dm, MainWindow &main);
    DataGrid *exportGrid() const override { return m_grid; }
    QString proposedName() const override;
    void search();
    void clear();

private:
    void runSql(const QString &sql, const QVariantList &params);
    data::RecordSet *m_set = nullptr;
    DataGrid *m_grid;
    QWidget *m_criteria;
    QLineEdit *m_ada, *m_parsel;
    QComboBox *m_pafta, *m_mevki, *m_nitelik, *m_edinim, *m_tespit, *m_malik;
    QCheckBox *m_emptyShares;
};

// "Proje Bilgilendirme".
class StatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsDialog(data::DataModule &dm, QWidget *parent = nullptr);
};

void registerListScreens(MainWindow &w);

} // namespace az::ui
