#pragma once
// The hidden folder readers of the "Dosya" menu: "Nevaoku" (the NEVA screen
// with "Aktar" and "Kütüğe Aktar") and "ASKI OKU" (the KayaSoft posting table).
#include <QAbstractTableModel>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "imports/AskiImport.h"

class QLabel;
class QPushButton;
class QTableView;

namespace az::data {
class DataModule;
}

namespace az::ui {

class MainWindow;

// The folder dialog both readers open ("Kayasoft Veri Klasörü Seç"); "" when cancelled.
QString chooseSourceFolder(MainWindow &w);

// TFrmNevaOku: the chosen NEVA folder and its two buttons.
class NevaScreen : public QWidget {
    Q_OBJECT
public:
    NevaScreen(data::DataModule &dm, MainWindow &main, QString folder);
    const QString &folder() const { return m_folder; }
    // The buttons' work: runs the reader and shows its warnings and messages.
    void transfer(bool toRegister);

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    QString m_folder;
};

// The staged ASK.DB rows for the grid (read-only).
class AskTableModel : public QAbstractTableModel {
public:
    explicit AskTableModel(imports::AskTable table, QObject *parent = nullptr) : QAbstractTableModel(parent), m_t(std::move(table)) {}
    const imports::AskTable &table() const { return m_t; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_t.rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_t.columns.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    imports::AskTable m_t;
};

// TFrmASKIOKU: the posting table of the chosen folder in a grid, "Çalışma
// Dosyası Seç" (its rows into the project's ASK) and "AKTAR" (the register's
// area texts).
class AskiScreen : public QWidget {
    Q_OBJECT
public:
    // Throws imports::ImportError when the folder has no readable ASK.DB.
    AskiScreen(data::DataModule &dm, MainWindow &main, const QString &folder);
    QTableView *grid() const { return m_grid; }
    void appendRows();
    void splitAreas();

private:
    data::DataModule &m_dm;
    MainWindow &m_main;
    QTemporaryDir m_tmp;
    AskTableModel *m_model;
    QTableView *m_grid;
    QPushButton *m_append;
};

void registerFolderImports(MainWindow &w);

} // namespace az::ui
