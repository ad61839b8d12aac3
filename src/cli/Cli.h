#pragma once
// The batch tool's command registry. Each subsystem adds its commands in a
// file of its own with a static CommandRegistration.
#include "base/Progress.h"
#include "base/Prompter.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace az::data {
class DataModule;
}

namespace az::cli {

struct Context {
    Prompter &prompter;
    Progress &progress;
    QTextStream &out;  // results (stdout, UTF-8)
    QTextStream &err;  // messages (stderr, UTF-8)
};

struct Command {
    QString name;
    QString usage;    // e.g. "query <proje> <select>"
    QString summary;  // one line in Turkish
    std::function<int(Context &, const QStringList &args)> run;
};

QList<Command> &registry();

struct CommandRegistration {
    explicit CommandRegistration(Command c) { registry().append(std::move(c)); }
};

// ---- helpers every command file shares ----

// Opens the project the way the program does (upgrade, sets, record rules);
// says so on ctx.err and returns false when the file is missing.
bool openProject(Context &ctx, data::DataModule &dm, const QString &path);
// Removes flag from args; true if it was there.
bool takeFlag(QStringList &args, const QString &flag);
// Removes "--name value" from args into *value; false if absent. A flag given
// without its value is an error: *missing is set and the flag removed.
bool takeOption(QStringList &args, const QString &name, QString *value, bool *missing = nullptr);
// "ada/parsel" (e.g. "101/7") into its two numbers; false for anything else.
bool parseParcelKey(const QString &text, qint64 *ada, qint64 *parsel);

// Exit codes.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

} // namespace az::cli
