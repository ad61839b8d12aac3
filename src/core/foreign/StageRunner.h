#pragma once
// Runs the staging converter in a child process (arazinota-cli stage), so
// that a malformed foreign file that crashes or hangs a reader library cannot
// take the program and its unsaved work with it. The child's progress lines
// drive a Progress; its failure, crash or silence becomes a Turkish message.
#include <QString>

namespace az {
class Progress;
}

namespace az::foreign {

struct StageResult {
    bool ok = false;
    QString message;  // Turkish, for the user; empty on success
    QString detail;   // the converter's own messages (warnings on success)
};

struct StageOptions {
    // Longest time without progress from the converter before it is stopped
    // as hung; it reports progress at least every half per cent of the rows.
    int idleTimeoutMs = 120000;
    // Jet 3 code page passed to the converter ("1254", "857"); empty: the
    // converter reads [Aktarim] KodSayfasi itself.
    QString codePage;
};

// The batch tool: $ARAZINOTA_CLI if set, else arazinota-cli beside the
// running executable.
QString stageToolPath();

// Converts source into a staging SQLite file at outSqlite and waits for it,
// reporting progress (cancellable through Progress::cancelled()). On any
// failure the output path is left as it was before the call (no file if there
// was none) and no partial file remains beside it.
StageResult stageForeignFile(const QString &source, const QString &outSqlite, Progress &progress,
                             const StageOptions &options = {});

} // namespace az::foreign
