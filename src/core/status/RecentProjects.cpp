#include "status/RecentProjects.h"

#include "base/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace az::status {

namespace {

const QString kSection = QStringLiteral("SonProjeler");

QString keyOf(int i) { return QStringLiteral("Proje%1").arg(i + 1); }

// Two spellings of one file (a link, "..", a trailing separator) compare equal.
QString identity(const QString &path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

} // namespace

QStringList recentProjects(const Settings &settings)
{
    QStringList out;
    for (int i = 0; i < kRecentProjectCount; ++i) {
        const QString p = settings.value(kSection, keyOf(i)).trimmed();
        if (!p.isEmpty())
            out << p;
    }
    return out;
}

bool rememberProject(Settings &settings, const QString &path)
{
    if (path.trimmed().isEmpty())
        return true;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString id = identity(absolute);
    QStringList list{absolute};
    for (const QString &p : recentProjects(settings))
        if (identity(p) != id && list.size() < kRecentProjectCount)
            list << p;
    bool ok = true;
    for (int i = 0; i < kRecentProjectCount; ++i) {
        const QString value = list.value(i);
        if (settings.value(kSection, keyOf(i)) != value)
            ok = settings.setValue(kSection, keyOf(i), value) && ok;
    }
    return ok;
}

QString unavailableReason(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return QDir(fi.absolutePath()).exists() ? QStringLiteral("Dosya bulunamadı")
                                                 : QStringLiteral("Klasör bulunamadı");
    if (!fi.isFile())
        return QStringLiteral("Bir dosya değil");
    if (!fi.isReadable())
        return QStringLiteral("Okuma izni yok");
    return {};
}

} // namespace az::status
