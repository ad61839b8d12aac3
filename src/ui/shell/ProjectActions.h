#pragma once
namespace az::ui {
class MainWindow;
// "Yeni Proje", "Proje Aç", "Yedekle", "Yedekten Al".
void registerProjectActions(MainWindow &w);
} // namespace az::ui
