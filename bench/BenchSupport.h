#pragma once
// Shared pieces of arazinota-bench: the operation registry, the one-line
// report, timing, scratch copies and the program's open sequence.
//
// Each subsystem adds its operations in a file of its own under bench/ with a
// static BenchRegistration; bench/run runs every registered operation (or the
// ones named on its command line) once per project size, each in its own
// process so that every line's peak memory is that operation's own.
#include "data/DataModule.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace azbench {

struct BenchContext {
    QString project;          // absolute path of the generated project
    qint64 parcels = 0;       // its parcel count
    QStringList extra;        // arguments after the project
    az::Prompter &prompter;   // answers every question with yes
    az::Progress &progress;
};

struct BenchOp {
    QString name;     // e.g. "walk"
    QString summary;  // one line: what is timed
    std::function<void(BenchContext &)> run;
    bool inDefaultRun = true;  // bench/run without names runs it
    bool widgets = false;      // needs a widget application (screens, offscreen)
};

QList<BenchOp> &registry();

struct BenchRegistration {
    explicit BenchRegistration(BenchOp op) { registry().append(std::move(op)); }
};

// Prints "operation  parcels  seconds  rows/s  peak-RSS-MB  cpu-s"; cpu-s is
// the processor time of the last timed() work, which on a shared machine says
// more than the wall-clock seconds.
void report(const QString &operation, qint64 parcels, double seconds, qint64 rows);
double timed(const std::function<void()> &work);
// Processor seconds of this process so far (every thread): on a shared machine
// the wall time also counts the waits for a core.
double cpuSeconds();
// Wall and processor seconds of one piece of work.
struct Timing {
    double wall = 0;
    double cpu = 0;
};
Timing measure(const std::function<void()> &work);
// The faster of two timings, wall and processor time each on its own (an empty
// first one gives the second).
Timing fastest(const Timing &a, const Timing &b);
// The operation's line, then the bare statement's with the two ratios:
// "<name> <bare> (xW wall, xC cpu)".
void reportPair(const QString &name, qint64 parcels, const Timing &op, qint64 rows, const Timing &bare,
                const QString &bareName);
double peakRssMb();
// Memory of one phase of an operation on its own (Linux): resetPeakRss sets
// the process's high-water mark back to what it holds now (/proc/self/clear_refs),
// so that peakRssSinceResetMb then gives the peak of what ran after it;
// currentRssMb is what the process holds now.
bool resetPeakRss();
double peakRssSinceResetMb();
double currentRssMb();
qint64 count(az::db::Db &db, const char *sql);

// A scratch copy of the project beside it; removed when the operation ends.
struct WorkCopy {
    QString path;
    explicit WorkCopy(const QString &source);
    ~WorkCopy();
};

// Turns a current project into the layout of the oldest files the upgrade
// knows, keeping its rows.
void makeLegacy(az::db::Db &db);

// The open sequence as the program runs it: upgrade, open the table objects
// with the record rules installed, then the clean-up after opening.
void openProject(az::data::DataModule &dm, const QString &path);

} // namespace azbench
