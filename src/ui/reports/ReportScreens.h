#pragma once
// The list-report screen "Raporlar" (a preview of the layout named by the
// report key), the signature dialog "Kontrol İmzası", the handover text
// screen "Teslim Raporu Altyazısı", the technical folder screen "Fen
// Klasörü" and the report settings screen "Rapor Kenar Ayarları ".
//
// Actions: RPBelgesiz, RPHIBE, RPSATIS, RPVERASET, RPDAVALI, RpKomisyon1,
// RpKomisyon2, RPKARTEKS, rpKARTEKS1, RPBORDRO, TeslimT, AdazlemeCetveli1Click,
// RPFEN, RpFen2, QrepUygTapu, QrepUyglmTapu, UYGTAPU2, Ada21Click, RapSet.
#include "print/Page.h"
#include "reports/ListReports.h"
#include "reports/ReportData.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class QRadioButton;
class QSpinBox;
class QComboBox;
class QTabWidget;
class QTextEdit;

namespace az::data {
class DataModule;
}

namespace az::ui {

class MainWindow;
class PreviewWindow;

// The program-wide signature placement: true for "Her Sayfada".
bool &signatureEveryPage();

// "Kontrol İmzası": where the control signatures go. "Tamam" stores the
// choice; closing otherwise keeps the last one.
class SignatureDialog : public QDialog {
    Q_OBJECT
public:
    explicit SignatureDialog(QWidget *parent = nullptr);
    QRadioButton *everyPage() const { return m_every; }
    QRadioButton *lastPage() const { return m_last; }
    void accept() override;

private:
    QRadioButton *m_every;
    QRadioButton *m_last;
};

// Opens the report screen with the layout of key (an empty viewer for a key
// that names none). Returns the preview shown.
PreviewWindow *openListReport(MainWindow &w, data::DataModule &dm, const QString &key,
                              const reports::ListReportOptions &options = {});

// "Teslim Raporu Altyazısı": the closing text, filled; "Yazdır" opens RPTESLIM.
class HandoverTextScreen : public QWidget {
    Q_OBJECT
public:
    HandoverTextScreen(MainWindow &w, data::DataModule &dm, const reports::HandoverTotals &totals);
    QTextEdit *editor() const { return m_editor; }
    PreviewWindow *print();

private:
    MainWindow &m_main;
    data::DataModule &m_dm;
    QTextEdit *m_editor;
};

// "Fen Klasörü": the project's blocks to tick, "Tümü" and "Seçilenleri Göster".
class FolderScreen : public QWidget {
    Q_OBJECT
public:
    FolderScreen(MainWindow &w, data::DataModule &dm);
    QTableWidget *blockTable() const { return m_list; }
    // The block items in list order (down the first column, then the next).
    const QList<QTableWidgetItem *> &blocks() const { return m_items; }
    // Shows a folder modally; tests replace it to see what would be shown.
    std::function<void(const print::Document &)> showModal;
    void showAll();
    void showTicked();

private:
    MainWindow &m_main;
    data::DataModule &m_dm;
    QTableWidget *m_list;
    QList<QTableWidgetItem *> m_items;
};

// "Rapor Kenar Ayarları ": five tabs, each with its own "Kaydet".
class MarginsScreen : public QDialog {
    Q_OBJECT
public:
    explicit MarginsScreen(QWidget *parent = nullptr);
    QTabWidget *tabs() const { return m_tabs; }
    // The number fields (and the font box) of a tab, in the order of reports::tabKeys.
    QList<QWidget *> fields(int tab) const { return m_fields.value(tab); }
    // Saves a tab as its "Kaydet" does; the message shown ("" when written).
    QString save(int tab);
    QList<QRadioButton *> fieldChoices() const { return m_choices; }
    QSpinBox *largeSize() const { return m_large; }
    QSpinBox *smallSize() const { return m_small; }

private:
    QTabWidget *m_tabs;
    QList<QList<QWidget *>> m_fields;
    QList<QRadioButton *> m_choices;
    QSpinBox *m_large = nullptr;
    QSpinBox *m_small = nullptr;
    QComboBox *m_largeFont = nullptr;
    QComboBox *m_smallFont = nullptr;
};

void registerReportScreens(MainWindow &w);

} // namespace az::ui
