#include "imports/FolderImportScreens.h"

#include "data/DataModule.h"
#include "imports/ImportRunner.h"
#include "shell/MainWindow.h"
#include "widgets/ProgressPanel.h"
#include "widgets/ScreenLife.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QLabel *folderLabel(const QString &folder, QWidget *parent)
{
    auto *l = new QLabel(S("Klasör: %1").arg(QDir::toNativeSeparators(folder)), parent);
    l->setObjectName(S("LblKlasor"));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

QString chooseSourceFolder(MainWindow &w)
{
    data::DataModule *dm = w.dataModule();
    QFileDialog dlg(&w, S("Kayasoft Veri Klasörü Seç"), dm ? QFileInfo(dm->projectPath()).absolutePath() : QString());
    dlg.setObjectName(S("SelDir"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().value(0).trimmed().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

// ---- NEVA -----------------------------------------------------------------------------------

NevaScreen::NevaScreen(data::DataModule &dm, MainWindow &main, QString folder) : m_dm(dm), m_main(main), m_folder(std::move(folder))
{
    setObjectName(S("TFrmNevaOku"));
    setWindowTitle(S("Nevaoku"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *l = new QVBoxLayout(this);
    l->addWidget(folderLabel(m_folder, this));
    auto *note = new QLabel(S("\"Aktar\" tutanak bilgilerini (kişiler, hisseler, malikler, parseller, görevliler, edinme metinleri, "
                              "haklar) boş projeye aktarır; \"Kütüğe Aktar\" büyük kütüğü doldurur. NEVA klasöründeki tablolara "
                              "eklenen alanlar ve tablolar ancak aktarım tamamlandıktan sonra yazılır."),
                            this);
    note->setWordWrap(true);
    l->addWidget(note);
    auto *buttons = new QHBoxLayout;
    auto *aktar = new QPushButton(S("Aktar"), this);
    aktar->setObjectName(S("bsSkinButton1"));
    auto *kutuk = new QPushButton(S("Kütüğe Aktar"), this);
    kutuk->setObjectName(S("bsSkinButton2"));
    buttons->addWidget(aktar);
    buttons->addWidget(kutuk);
    buttons->addStretch();
    l->addLayout(buttons);
    l->addStretch();
    connect(aktar, &QPushButton::clicked, this, [this] { m_main.guarded([this] { transfer(false); }); });
    connect(kutuk, &QPushButton::clicked, this, [this] { m_main.guarded([this] { transfer(true); }); });
}

void NevaScreen::transfer(bool toRegister)
{
    imports::ImportRequest request;
    request.format = toRegister ? imports::Format::NevaKutuk : imports::Format::Neva;
    const imports::ImportSummary s = imports::importRegister(m_dm, m_folder, request, *m_main.progressPanel());
    for (const QString &warning : s.warnings)
        m_main.prompter().warn(warning);
    for (const QString &m : s.messages)
        m_main.prompter().info(m);
}

// ---- ASKI OKU -------------------------------------------------------------------------------

QVariant AskTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant v = m_t.rows[size_t(index.row())].value(index.column());
    if (role == Qt::TextAlignmentRole) {
        const bool number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return v;
}

QVariant AskTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return m_t.columns.value(section);
    return section + 1;
}

AskiScreen::AskiScreen(data::DataModule &dm, MainWindow &main, const QString &folder) : m_dm(dm), m_main(main)
{
    setObjectName(S("TFrmASKIOKU"));
    setWindowTitle(S("ASKI OKU"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (!m_tmp.isValid())
        throw imports::ImportError(S("Geçici klasör oluşturulamadı."));
    m_model = new AskTableModel(imports::stageAskTable(folder, m_tmp.filePath(S("ask.sqlite")), *main.progressPanel()), this);

    auto *l = new QVBoxLayout(this);
    l->addWidget(folderLabel(folder, this));
    m_grid = new QTableView(this);
    m_grid->setObjectName(S("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->resizeColumnsToContents();
    l->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    m_append = new QPushButton(S("Çalışma Dosyası Seç"), this);
    m_append->setObjectName(S("BtnCalisma"));
    auto *aktar = new QPushButton(S("AKTAR"), this);
    aktar->setObjectName(S("BtnAktar"));
    auto *count = new QLabel(S("%1 kayıt").arg(m_model->rowCount()), this);
    count->setObjectName(S("LblSayi"));
    buttons->addWidget(m_append);
    buttons->addWidget(aktar);
    buttons->addStretch();
    buttons->addWidget(count);
    l->addLayout(buttons);
    connect(m_append, &QPushButton::clicked, this, [this] { m_main.guarded([this] { appendRows(); }); });
    connect(aktar, &QPushButton::clicked, this, [this] { m_main.guarded([this] { splitAreas(); }); });
}

void AskiScreen::appendRows()
{
    const int rows = imports::appendAskRows(m_dm, m_model->table());
    // The rows are in the project now: a second click would only repeat them.
    m_append->setEnabled(false);
    m_main.prompter().info(S("%1 kayıt projenin ASK tablosuna eklendi.").arg(rows));
}

void AskiScreen::splitAreas()
{
    const int pages = imports::splitRegisterAreas(m_dm);
    m_main.prompter().info(S("%1 kütük sayfasının Ha, m, dm alanları yüzölçümden düzenlendi.").arg(pages));
}

// ---- registration ---------------------------------------------------------------------------

void registerFolderImports(MainWindow &w)
{
    w.setHandler(S("Nevaoku"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        const QString folder = chooseSourceFolder(w);
        if (folder.isEmpty())
            return;
        auto *screen = new NevaScreen(*dm, w, folder);
        QMdiSubWindow *sub = w.addChild(screen);
        sub->resize(760, 200);
        sub->show();
        closeWithProject(screen, *dm);
    });
    w.setHandler(S("ASKIOKU1Click"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        const QString folder = chooseSourceFolder(w);
        if (folder.isEmpty())
            return;
        w.guarded([&] {
            auto *screen = new AskiScreen(*dm, w, folder);
            w.addChild(screen)->showMaximized();
            closeWithProject(screen, *dm);
        });
    });
}

} // namespace az::ui
