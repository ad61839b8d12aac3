#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace az::paths {

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath() : QString();
}

QString resourceRoot()
{
    const QByteArray env = qgetenv("ARAZINOTA_RESOURCES");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    const QString exeDir = executableDir();
    if (!exeDir.isEmpty()) {
        const QString candidate = QDir(exeDir).absoluteFilePath(QStringLiteral("../share/arazinota"));
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).canonicalPath();
    }
    return QStringLiteral(ARAZINOTA_SOURCE_RESOURCES);
}

QString resource(const QString &relative) { return QDir(resourceRoot()).filePath(relative); }

namespace {
QString ensured(QStandardPaths::StandardLocation loc)
{
    const QString dir = QDir(QStandardPaths::writableLocation(loc)).filePath(QStringLiteral("Arazinota"));
    QDir().mkpath(dir);
    return dir;
}
} // namespace

QString dataDir() { return ensured(QStandardPaths::GenericDataLocation); }

QString configDir() { return ensured(QStandardPaths::GenericConfigLocation); }

} // namespace az::paths
