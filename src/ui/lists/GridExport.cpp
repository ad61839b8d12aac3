/*
 * Writes a grid's current model as SYLK, xlsx or HTML and opens files with the system's handler.
 * The SYLK save dialog also keeps the stored code page in step with the user's choice.
 */
#include "lists/GridExport.h"

#include "base/Settings.h"
#include "lists/ModelTable.h"
#include "lists/XlsxExport.h"
#include "widgets/DataGrid.h"
#include "widgets/FileDialogs.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QUrl>

namespace az::ui {

QString exportGrid(DataGrid &grid, const QString &path, const QString &format, const QString &title,
                   codec::CodePage sylkCodePage, QString *error)
{
    // The table is taken from the model as it stands, so the columns and rows shown are the ones
    // written.
    const lists::Table table = lists::tableFromModel(*grid.model(), title);
    // The format is matched case-insensitively, and any format other than slk or xlsx is written
    // as HTML: "XLSX" gives an xlsx file, "pdf" an .html one.
    const QString kind = format.toLower();
    if (kind == QLatin1String("slk")) {
        const QString target = lists::withExtension(path, kind);
        return lists::writeSylk(target, table, sylkCodePage, error) ? target : QString();
    }
    if (kind == QLatin1String("xlsx")) {
        const QString target = lists::withExtension(path, kind);
        return lists::writeXlsx(target, table, error) ? target : QString();
    }
    const QString target = lists::withExtension(path, QStringLiteral("html"));
    return lists::writeHtml(target, table, error) ? target : QString();
}

QString askSylkFile(QWidget *parent, const QString &title, const QString &filter, const QString &suggestedName)
{
    QCheckBox windows(QStringLiteral("Windows Excel için (Windows-1254)"));
    windows.setObjectName(QStringLiteral("WindowsKodSayfasi"));
    windows.setToolTip(QStringLiteral("Dosya Windows'ta Excel ile açılacaksa işaretleyin. Bu bilgisayarda "
                                      "LibreOffice Calc ile açılacaksa boş bırakın (UTF-8)."));
    Settings &settings = Settings::global();
    // The box starts ticked only when the stored code page is Windows-1254.
    windows.setChecked(lists::sylkCodePage(settings) == codec::CodePage::Windows1254);
    const QString name = files::askSaveFile(parent, title, filter, suggestedName, &windows);
    if (name.isEmpty())
        return {};
    const codec::CodePage chosen = windows.isChecked() ? codec::CodePage::Windows1254 : codec::CodePage::Utf8;
    bool valid = true;
    // The setting is written only when the choice differs from it or the stored value is not
    // valid; an unchanged valid choice writes nothing.
    if (lists::sylkCodePage(settings, &valid) != chosen || !valid)
        lists::setSylkCodePage(settings, chosen);
    return name;
}

// The path is turned into a file URL, so it is handed to the desktop's opener and not to a shell.
bool openWithSystem(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

} // namespace az::ui
