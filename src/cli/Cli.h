#pragma once
// The batch tool's command registry. Each subsystem adds its commands in a
// file of its own with a static CommandRegistration.
#include "base/Progress.h"
#include "base/Prompter.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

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

// Exit codes.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

} // namespace az::cli
