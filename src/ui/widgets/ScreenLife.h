#pragma once
// How a screen on the open project's record sets ends: it closes (its MDI frame
// when it has one) as soon as the project goes away, after `release` has let go
// of what still reads through the project's connection.
#include <functional>

class QWidget;

namespace az::data {
class DataModule;
}

namespace az::ui {

// Closes the screen, or the MDI frame around it.
void closeScreen(QWidget *screen);

// Closes the screen when the project's sets are torn down; `release` runs first.
void closeWithProject(QWidget *screen, data::DataModule &dm, std::function<void()> release = {});

} // namespace az::ui
