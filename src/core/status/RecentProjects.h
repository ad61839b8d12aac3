#pragma once
// The projects opened last (at most ten), newest first, remembered in the
// settings ([SonProjeler] Proje1..Proje10), and why one of them can no longer
// be opened.
#include <QString>
#include <QStringList>

namespace az {
class Settings;
}

namespace az::status {

inline constexpr int kRecentProjectCount = 10;

// The remembered paths, newest first (empty keys skipped).
QStringList recentProjects(const Settings &settings);
// Puts path first (absolute, once; the same file under another spelling of
// its path counts once), keeps the newest ten and writes the settings.
// False when the settings file could not be written.
bool rememberProject(Settings &settings, const QString &path);
// Why the file cannot be opened now, in Turkish; "" when it looks openable.
QString unavailableReason(const QString &path);

} // namespace az::status
