#include "foreign/ForeignStage.h"

#include <QDir>
#include <QFileInfo>

namespace az::foreign {

SourceKind sourceKind(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir()) {
        const QStringList names = QDir(path).entryList(QDir::Files);
        bool dbf = false;
        for (const QString &n : names) {
            if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
                return SourceKind::Paradox;
            if (n.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
                dbf = true;
        }
        return dbf ? SourceKind::DBase : SourceKind::Unknown;
    }
    const QString ext = fi.suffix().toLower();
    if (ext == QLatin1String("db"))
        return SourceKind::Paradox;
    if (ext == QLatin1String("dbf"))
        return SourceKind::DBase;
    return SourceKind::Jet;
}

} // namespace az::foreign
