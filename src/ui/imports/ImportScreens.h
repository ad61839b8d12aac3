#pragma once
// The list readers of the "Dosya" menu and the spreadsheet/HTML export screen:
// "Parsel Oku (CKS)", "Parsel Oku (IMR)" with the matching options dialog and the
// reconciliation screen "Parsel Listesi", "Bina Oku (CKS)", "Malik Oku (Excel)",
// and "Excel/HTML Çıktılar" (Raporlar → "Excel/HTML Kaydet"). Each screen reads
// through sets of its own; the rules and statements are in core/imports.
#include "imports/BuildingImport.h"
#include "imports/ExportLists.h"
#include "imports/ListFiles.h"

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace az::data {
class DataModule;
class RecordSet;
}

namespace az::ui {

class DataGrid;
class MainWindow;

// "Eşleştirme Özellikleri" (TFrmEslestir): which area column of a CKS list with
// a deed-area column is read. "Tapu Alanı" (TapuAln) or "Grafik Alan" (GrafikAln).
class MatchOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit MatchOptionsDialog(QWidget *parent = nullptr);
    imports::AreaColumn areaColumn() const;

private:
    QRadioButton *m_deed;
};

// "Parsel Listesi" (TFrmPlist): the project's parcels, the read parcels, the
// matched ones, the area changes of the last "Tamam", and the two options.
// Closing drops the read rows and opens "Parsel Bilgileri".
class ParcelReconcileScreen : public QWidget {
    Q_OBJECT
public:
    ParcelReconcileScreen(data::DataModule &dm, MainWindow &main);
    ~ParcelReconcileScreen() override;
    // "Tamam" / "İptal"; both close the screen.
    void accept();
    void cancel();

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    QRadioButton *m_keep;
    QRadioButton *m_update;
    data::RecordSet *m_changes;
    bool m_finished = false;
};

// "Bina Oku (CKS)" (TFrmBinaOku).
class BuildingReadScreen : public QWidget {
    Q_OBJECT
public:
    BuildingReadScreen(data::DataModule &dm, MainWindow &main, QList<imports::BuildingRow> rows);
    const QList<imports::BuildingRow> &rows() const { return m_rows; }

private:
    void refill();
    data::DataModule &m_dm;
    MainWindow &m_main;
    QList<imports::BuildingRow> m_rows;
    data::RecordSet *m_costs;
    DataGrid *m_costGrid;
    QTableWidget *m_grid;
    QLineEdit *m_age;
};

// "Excel/HTML Çıktılar" (TFrmExcel).
class ExcelExportScreen : public QWidget {
    Q_OBJECT
public:
    ExcelExportScreen(data::DataModule &dm, MainWindow &main);
    void showList(imports::ExportList list);
    // Writes the grid as "slk", "xlsx" or "html" to name (the extension added
    // when it lacks it; an existing other file is replaced only after asking). The path written or "".
    QString saveAs(const QString &name, const QString &format);
    DataGrid *grid() const { return m_grid; }

private:
    void save(const QString &format);
    data::DataModule &m_dm;
    MainWindow &m_main;
    imports::ExportList m_list = imports::ExportList::Aski;
    data::RecordSet *m_set = nullptr;
    DataGrid *m_grid = nullptr;
};

void registerImportScreens(MainWindow &w);

} // namespace az::ui
