#pragma once
// Themes: Qt style sheets (*.qss) in the resource folder "tema" and in the
// user's own theme folder. Only the file name is remembered ([Tema] FileName).
#include <QString>
#include <QStringList>

namespace az {
class Prompter;
}

namespace az::ui {

namespace theme {

QString builtInFolder();  // <resources>/tema
QString userFolder();     // <data>/tema
// Full path of a theme by file name (user folder first), "" if not found.
QString locate(const QString &fileName);
QStringList available();
// Applies the theme; a missing or unreadable file leaves the built-in look and
// returns false (the caller warns).
bool apply(const QString &fileName);
// Applies the remembered theme at start; warns through the prompter when it is missing.
void applyRemembered(Prompter &prompter);
// Takes a file the user chose: a file outside the theme folders is copied into
// the user's folder first. Remembers and applies it. Returns false (after a
// warning) when it cannot be used.
bool choose(const QString &path, Prompter &prompter);

} // namespace theme
} // namespace az::ui
