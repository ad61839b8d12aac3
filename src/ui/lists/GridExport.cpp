#include "lists/GridExport.h"

#include "lists/ModelTable.h"
#include "widgets/DataGrid.h"

#include <QDesktopServices>
#include <QUrl>

namespace az::ui {

QString exportGrid(DataGrid &grid, const QString &path, const QString &format, const QString &title, QString *error)
{
    const lists::Table table = lists::tableFromModel(*grid.model(), title);
    const bool sylk = format.compare(QLatin1String("slk"), Qt::CaseInsensitive) == 0;
    const QString target = lists::withExtension(path, sylk ? QStringLiteral("slk") : QStringLiteral("html"));
    const bool ok = sylk ? lists::writeSylk(target, table, error) : lists::writeHtml(target, table, error);
    return ok ? target : QString();
}

bool openWithSystem(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

} // namespace az::ui
