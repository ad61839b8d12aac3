/*
 * Shows the works found in a KayaSoft folder and imports the chosen one into the open project's
 * register. The source object, built by the "KayaSoft" action from the chosen folder, supplies the
 * grid's columns and rows. It is then asked for the number and name of the current row's work and
 * runs the import. The screen's gauge follows only the run whose label matches the text under the
 * grid; every run also goes to the main window's progress panel. The reader's warnings, then its
 * messages, are shown when the import or the area pass ends.
 */
#include "imports/KayaScreen.h"

#include "base/Progress.h"
#include "data/DataModule.h"
#include "imports/KayaSoftSource.h"
#include "shell/MainWindow.h"
#include "widgets/ProgressPanel.h"
#include "widgets/ScreenLife.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace az::ui {

namespace {

// Expands to QStringLiteral for this file only; it is undefined again after registration.
#define S QStringLiteral

// The screen's gauge follows the parcel loop (the run labelled like the
// screen's label: one step per parcel); the main window's panel shows every run.
class ScreenProgress : public Progress {
public:
    // The gauge and label belong to the screen; main is the main window's progress panel, which
    // all calls are passed on to.
    ScreenProgress(QProgressBar *gauge, QString label, Progress &main)
        : m_gauge(gauge), m_label(std::move(label)), m_main(main)
    {
    }
    // A run is followed only when its label equals the screen's label; any other run moves only
    // the main panel.
    void start(const QString &label, int max) override
    {
        m_following = label == m_label;
        if (m_following) {
            // The maximum is kept at least 1, so a run announced with 0 steps still gives the bar
            // a range.
            m_gauge->setRange(0, std::max(max, 1));
            m_gauge->setValue(0);
        }
        m_main.start(label, max);
    }
    void step() override
    {
        // Steps past the maximum are dropped, so the gauge stops full instead of overflowing its
        // range.
        if (m_following && m_gauge->value() < m_gauge->maximum())
            m_gauge->setValue(m_gauge->value() + 1);
        m_main.step();
    }
    void finish() override
    {
        // After a run ends, later steps of other runs no longer move the screen's gauge.
        m_following = false;
        m_main.finish();
    }
    // Cancelling is read only from the main panel; the screen has no cancel control of its own.
    bool cancelled() const override { return m_main.cancelled(); }

private:
    QProgressBar *m_gauge;
    QString m_label;
    Progress &m_main;
    bool m_following = false;
};

// All warnings come first, then all info messages, each in the order the summary holds them.
void showSummary(MainWindow &w, const imports::ImportSummary &s)
{
    for (const QString &warning : s.warnings)
        w.prompter().warn(warning);
    for (const QString &m : s.messages)
        w.prompter().info(m);
}

} // namespace

KayaScreen::KayaScreen(data::DataModule &dm, MainWindow &main, std::unique_ptr<imports::KayaSoftSource> source)
    : m_dm(dm), m_main(main), m_source(std::move(source))
{
    setObjectName(S("FrmKaya"));
    setWindowTitle(S("KayaSoft Verisini Kütüğe Yaz"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The chosen work goes into the project the screen was opened on.
    closeWithProject(this, m_dm);

    auto *caption = new QLabel(S("Çalışma Dosyaları"), this);
    caption->setObjectName(S("bsSkinLabel1"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);

    // Filled once from the source; the rows are not read again while the screen is open.
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(m_source->workColumns());
    for (const QStringList &row : m_source->workRows()) {
        QList<QStandardItem *> items;
        for (const QString &text : row) {
            auto *item = new QStandardItem(text);
            item->setEditable(false);
            items << item;
        }
        m_model->appendRow(items);
    }
    m_grid = new QTableView(this);
    m_grid->setObjectName(S("bsSkinDBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Widths follow the texts read above; the last column then takes up what is left.
    m_grid->resizeColumnsToContents();
    // The first work is made current, so a click on the import button has a row even before the
    // user picks one.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));

    auto *placeBox = new QGroupBox(S("İşin Adı"), this);
    m_koy = new QRadioButton(S("Köy"), placeBox);
    m_koy->setObjectName(S("Koy"));
    // Village is the default, so without a change the work's name goes to KOY.
    m_koy->setChecked(true);
    m_mah = new QRadioButton(S("Mahalle"), placeBox);
    m_mah->setObjectName(S("Mah"));
    auto *placeLayout = new QHBoxLayout(placeBox);
    placeLayout->addWidget(m_koy);
    placeLayout->addWidget(m_mah);
    placeLayout->addStretch();

    m_join = new QCheckBox(S("Beyanları Birleştir"), this);
    m_join->setObjectName(S("BeyanBir"));

    auto *importButton = new QPushButton(S("Çalışma Dosyası Seç"), this);
    importButton->setObjectName(S("bsSkinButton3"));
    auto *areaButton = new QPushButton(S("Ha,m2 Düzenle"), this);
    areaButton->setObjectName(S("bsSkinButton2"));
    // Both actions run through guarded, so the main window shows an error they throw to the user.
    connect(importButton, &QPushButton::clicked, this, [this] { m_main.guarded([this] { importCurrentWork(); }); });
    connect(areaButton, &QPushButton::clicked, this, [this] { m_main.guarded([this] { formatAreas(); }); });

    // This text is also the label that ScreenProgress compares run labels with, so changing it
    // changes which run moves the gauge.
    m_label = new QLabel(S("Bilgiler Düzenleniyor"), this);
    m_label->setObjectName(S("SycLbl"));
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(S("Sayac"));
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);

    auto *folder = new QLabel(S("Klasör: %1").arg(QDir::toNativeSeparators(m_source->folder())), this);
    folder->setObjectName(S("KlasorLbl"));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *side = new QVBoxLayout;
    side->addWidget(placeBox);
    side->addWidget(m_join);
    side->addSpacing(12);
    side->addWidget(importButton);
    side->addWidget(areaButton);
    side->addStretch();

    auto *top = new QHBoxLayout;
    auto *gridColumn = new QVBoxLayout;
    gridColumn->addWidget(caption);
    gridColumn->addWidget(m_grid, 1);
    gridColumn->addWidget(folder);
    top->addLayout(gridColumn, 1);
    top->addLayout(side);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_label);
    bottom->addWidget(m_gauge, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
}

KayaScreen::~KayaScreen() = default;

void KayaScreen::importCurrentWork()
{
    imports::ImportRequest request;
    request.format = imports::Format::KayaSoft;
    // With no current row, -1 is what workNo and workName receive.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    request.isNo = m_source->workNo(row);
    // The work's name goes to KOY or to MAH.
    if (m_mah->isChecked())
        request.mahalle = m_source->workName(row);
    else
        request.koy = m_source->workName(row);
    request.joinDeclarations = m_join->isChecked();
    // Built on the stack for this import alone; the label is read at this moment.
    ScreenProgress progress(m_gauge, m_label->text(), *m_main.progressPanel());
    const imports::ImportSummary s = m_source->importWork(m_dm, request, progress);
    showSummary(m_main, s);
}

void KayaScreen::formatAreas() { showSummary(m_main, imports::formatKayaRegister(m_dm)); }

void registerKayaScreen(MainWindow &w)
{
    // Does nothing unless a project is open; the folder dialog starts in the project file's
    // folder.
    w.setHandler(S("KayaSoft"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        QFileDialog dlg(&w, S("Kayasoft Veri Klasörü Seç"), QFileInfo(dm->projectPath()).absolutePath());
        dlg.setObjectName(S("SelDir"));
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        // A cancelled dialog or a blank selection opens no screen.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().value(0).trimmed().isEmpty())
            return;
        // The source reads the folder with the main panel as its progress; the screen then owns
        // it.
        auto source = std::make_unique<imports::KayaSoftSource>(dlg.selectedFiles().first(), *w.progressPanel());
        QMdiSubWindow *sub = w.addChild(new KayaScreen(*dm, w, std::move(source)));
        sub->showMaximized();
    });
}

#undef S

} // namespace az::ui
