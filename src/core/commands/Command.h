#pragma once
// Every change the program makes beyond a single post — a bulk edit, a fee
// run, a person merge, an import step — runs through commands::run as one
// named step: one transaction (nested calls join the outer step), after which
// the open sets are refreshed and the screens told. The step's name is the
// Turkish caption the user sees ("Kişi Birleştir", "Toplu Harç Hesabı").
#include <QString>

#include <functional>

namespace az::data {
class DataModule;
}

namespace az::commands {

// Runs work as one step of the open project. Throws what work throws; the
// project is then unchanged and nothing is refreshed.
void run(data::DataModule &dm, const QString &name, const std::function<void()> &work);

} // namespace az::commands
