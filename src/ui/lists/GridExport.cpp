#include "lists/GridExport.h"

#include "lists/TableExport.h"
#include "widgets/DataGrid.h"

#include <QDesktopServices>
#include <QUrl>

namespace az::ui {

QString exportGrid(DataGrid &grid, const QString &path, const QString &format, const QString &title, QString *error)
{
    data::RecordSetModel *model = grid.model();
    lists::Table table;
    table.title = title;
    for (int c = 0; c < model->columnCount(); ++c) {
        table.headers << model->headerData(c, Qt::Horizontal).toString();
        const QVariant sample = model->rowCount() > 0 ? model->data(model->index(0, c), Qt::EditRole) : QVariant();
        table.numeric << (sample.typeId() == QMetaType::Double || sample.typeId() == QMetaType::LongLong);
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->displayText(r, c);
        table.rows << row;
    }
    const bool sylk = format.compare(QLatin1String("slk"), Qt::CaseInsensitive) == 0;
    const QString target = lists::withExtension(path, sylk ? QStringLiteral("slk") : QStringLiteral("html"));
    const bool ok = sylk ? lists::writeSylk(target, table, error) : lists::writeHtml(target, table, error);
    return ok ? target : QString();
}

bool openWithSystem(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

} // namespace az::ui
