#pragma once
// The main window's single-record entry dialogs for persons and code tables
// (KisiRView, PayRview, NitelikRview, SokakRview, SabitRview, HarcRview,
// YerlesimRview, YAKINLIKRW, RVBirimDeger, KodBelgeRw), each opening on a new
// empty row of its data set.
#include <QString>

class QWidget;

namespace az::ui {

class MainWindow;

// Opens the dialog of that name; returns the dialog (already shown) or nullptr.
QWidget *openRecordView(MainWindow &w, const QString &name);

// Connects the actions and menu entries that open these dialogs.
void registerRecordViews(MainWindow &w);

} // namespace az::ui
