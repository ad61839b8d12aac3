// The register imports: choose the source database, run the reader into the
// open project with the progress panel, show the reader's closing messages
// in order, then open the register print form on the new pages. Failures
// reach the user as the main window shows every handler's errors; the
// project is then unchanged.
#include "imports/RegisterImportActions.h"

#include "data/DataModule.h"
#include "imports/ImportRunner.h"
#include "shell/MainWindow.h"
#include "widgets/ProgressPanel.h"

#include <QFileDialog>
#include <QFileInfo>

namespace az::ui {
namespace {

struct Entry {
    const char *action;
    imports::Format format;
    const char *dialogTitle;
};

const Entry kEntries[] = {
    {"NetcadOku", imports::Format::Netcad, "Netcad Verisini Kütüğe Aktar"},
    {"TeskadOku", imports::Format::Teskad, "Netcad Verisini Kütüğe Aktar"},
    {"Teskad_oku2", imports::Format::Teskad2, "Netcad Verisini Kütüğe Aktar"},
    {"ArcOku", imports::Format::ArcGis, "ArcGis Verisini Kütüğe Aktar"},
    {"CagdasOku", imports::Format::Cagdas, "Cagdaş Hrt. Verisini Kütüğe Aktar"},
    {"OrmesanVerisiniOku1Click", imports::Format::Copy, "Ormesan Verisini Kütüğe Aktar"},
};

void importFromFile(MainWindow &w, const Entry &e)
{
    data::DataModule *dm = w.dataModule();
    if (!dm || !dm->isOpen())
        return;
    QFileDialog dlg(&w, QString::fromUtf8(e.dialogTitle), QFileInfo(dm->projectPath()).absolutePath(),
                    QStringLiteral("Tesis Veritabanı (*.mdb)"));
    dlg.setObjectName(QStringLiteral("OpenPrj"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().value(0).trimmed().isEmpty())
        return;
    imports::ImportRequest request;
    request.format = e.format;
    const imports::ImportSummary s = imports::importRegister(*dm, dlg.selectedFiles().first(), request, *w.progressPanel());
    for (const QString &warning : s.warnings)
        w.prompter().warn(warning);
    for (const QString &m : s.messages)
        w.prompter().info(m);
    w.run(QStringLiteral("apuKtByk2Click"));
}

} // namespace

void registerRegisterImports(MainWindow &w)
{
    for (const Entry &e : kEntries)
        w.setHandler(QString::fromLatin1(e.action), [&w, &e] { importFromFile(w, e); });
}

} // namespace az::ui
