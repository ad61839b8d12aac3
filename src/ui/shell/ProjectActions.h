#pragma once
#include <QString>

namespace az::ui {
class MainWindow;
// "Yeni Proje", "Proje Aç", "Örnek Köy Aç", "Yedekle", "Yedekten Al".
void registerProjectActions(MainWindow &w);

// Opens the project file at path as "Proje Aç" does after its dialog (typed
// changes asked about first, an old file converted); false when it was not opened.
bool openProjectFile(MainWindow &w, const QString &path);

// The demo village of the program's first start: <data>/demo.tkdb.
QString demoProjectPath();
// On the program's first start with an empty project, asks once whether to
// open the demo village (the marker <data>/.demo-shown remembers the question).
void offerDemoOnFirstStart(MainWindow &w);
} // namespace az::ui
