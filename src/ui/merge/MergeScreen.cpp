#include "merge/MergeScreen.h"

#include "data/DataModule.h"
#include "shell/MainWindow.h"
#include "widgets/ProgressPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace az::ui {

namespace {

const QString kFirstCaption = QStringLiteral("Birleştirilecek Birinci Proje Veritabanı");
const QString kSecondCaption = QStringLiteral("Birleştirilecek İkinci Proje Veritabanı");
const QString kFilter = QStringLiteral("Proje Dosyaları (*.tkdb *.mdb);;Tüm Dosyalar (*)");

} // namespace

MergeScreen::MergeScreen(Prompter &prompter, Progress &progress, const QString &startFolder, QWidget *parent)
    : QWidget(parent), m_prompter(prompter), m_progress(progress), m_startFolder(startFolder)
{
    setObjectName(QStringLiteral("TFrmBirlestir"));
    setWindowTitle(QStringLiteral("Proje Birleştir"));
    auto *grid = new QGridLayout;
    const auto addPicker = [&](int row, const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMinimumWidth(420);
        edit->setPlaceholderText(QStringLiteral("Proje dosyası (.tkdb ya da eski .mdb)"));
        label->setBuddy(edit);
        auto *pick = new QPushButton(QStringLiteral("Seç..."), this);
        pick->setObjectName(name + QStringLiteral("Sec"));
        grid->addWidget(label, row * 2, 0, 1, 2);
        grid->addWidget(edit, row * 2 + 1, 0);
        grid->addWidget(pick, row * 2 + 1, 1);
        connect(pick, &QPushButton::clicked, this, [this, edit, caption] { choose(edit, caption); });
        return edit;
    };
    m_first = addPicker(0, kFirstCaption, QStringLiteral("Kaynak"));
    m_second = addPicker(1, kSecondCaption, QStringLiteral("Hedef"));

    auto *note = new QLabel(QStringLiteral("Birleştirilmiş proje, birinci projenin klasörüne \"%1\" adıyla yazılır. "
                                           "Seçilen iki proje değiştirilmez.")
                                .arg(merge::kMergedFileName),
                            this);
    note->setObjectName(QStringLiteral("Aciklama"));
    note->setWordWrap(true);
    auto *run = new QPushButton(QStringLiteral("Birleştir"), this);
    run->setObjectName(QStringLiteral("bsSkinButton1"));
    connect(run, &QPushButton::clicked, this, &MergeScreen::runMerge);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    outer->addLayout(buttons);
    outer->addStretch();
}

QString MergeScreen::first() const { return m_first->text().trimmed(); }
QString MergeScreen::second() const { return m_second->text().trimmed(); }
void MergeScreen::setFirst(const QString &path) { m_first->setText(path); }
void MergeScreen::setSecond(const QString &path) { m_second->setText(path); }

void MergeScreen::choose(QLineEdit *edit, const QString &title)
{
    QString folder = QFileInfo(edit->text().trimmed()).absolutePath();
    if (edit->text().trimmed().isEmpty() || !QFileInfo(folder).isDir())
        folder = m_startFolder.isEmpty() ? QDir::homePath() : m_startFolder;
    QFileDialog dlg(this, title, folder, kFilter);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().value(0).trimmed().isEmpty())
        return;
    edit->setText(QDir::toNativeSeparators(dlg.selectedFiles().first()));
    m_startFolder = QFileInfo(dlg.selectedFiles().first()).absolutePath();
}

void MergeScreen::runMerge()
{
    m_result = merge::mergeProjects(first(), second(), m_prompter, m_progress);
}

void registerMergeScreen(MainWindow &w)
{
    w.setHandler(QStringLiteral("ProjeBirletir1Click"), [&w] {
        data::DataModule *dm = w.dataModule();
        const QString folder =
            dm && dm->isOpen() ? QFileInfo(dm->projectPath()).absolutePath() : QString();
        auto *screen = new MergeScreen(w.prompter(), *w.progressPanel(), folder);
        w.addChild(screen);
    });
}

} // namespace az::ui
