#pragma once
// The project-open sequence: brings a project file of any older version up to
// the current schema and refreshes what is refreshed on every open.
//
// The data module calls it in two parts around the opening of its sets:
//
//   upgradeProject(db, prompter, progress);    // program views, missing tables,
//                                              // column upgrades, area texts, ...
//   ... declare and open every data set ...
//   cleanUpAfterOpen(db, prompter, progress, {.repairPersonFields = true /* "Proje Aç" */});
//
// upgradeProject runs as one transaction: when any step fails it is rolled
// back, the file stays exactly as it was, and ProjectOpenError names the step
// and carries the engine's text. Messages for the user (the grouping of joint
// inheritance shares, rows removed) are shown through the Prompter only after
// the transaction has been committed.
//
// There is no schema version number: the presence and type of columns is the
// version, so every step probes before it acts and a second run finds nothing
// to do except the steps that run on every open (program views, area texts,
// the clean-up of undocumented-holding rows without a person).
#include "base/Progress.h"
#include "base/Prompter.h"
#include "db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace az::data {

struct OpenReport {
    QStringList actions;  // what was changed, one line each
    QStringList notices;  // messages that were shown to the user
};

class ProjectOpenError : public std::runtime_error {
public:
    ProjectOpenError(const QString &step, const QString &engineText);
    const QString &step() const { return m_step; }
    const QString &engineText() const { return m_engine; }
    // The text shown to the user.
    QString message() const;

private:
    QString m_step;
    QString m_engine;
};

struct UpgradeOptions {
    // Called before each step with its number (from 1) and name. Tests throw
    // here to check that a failure in the middle leaves the file untouched.
    std::function<void(int step, const QString &name)> beforeStep;
};

// The upgrade part of the sequence, up to opening the data sets.
OpenReport upgradeProject(db::Db &db, Prompter &prompter, Progress &progress, const UpgradeOptions &options = {});

struct AfterOpenOptions {
    // "Proje Aç" also fills empty person fields with "." (ten statements).
    bool repairPersonFields = false;
};

// The part after the data sets are open: undocumented-holding rows without a
// person are removed, and with repairPersonFields the person repairs run. One
// transaction; the caller refreshes its open sets afterwards.
OpenReport cleanUpAfterOpen(db::Db &db, Prompter &prompter, Progress &progress, const AfterOpenOptions &options = {});

// Both parts on a connection without data sets (batch tool, tests).
OpenReport runOpenSequence(db::Db &db, Prompter &prompter, Progress &progress, const AfterOpenOptions &after = {},
                           const UpgradeOptions &options = {});

// The three area texts of a parcel (hectares, square metres, decimetres).
struct AreaTexts {
    QString ha;
    QString m;
    QString dm;
    bool operator==(const AreaTexts &) const = default;
};

// The texts recomputed from the area in square metres (every open):
// 12345.67 -> "-1-", "2345", "67"; 805.5 -> "-", "0805", "50"; 0 -> empty.
AreaTexts areaTextsFromArea(double yuzolcum);
// The texts of an old project whose parts were stored as numbers, just
// converted to text: 1/2345/67 -> "-1-", "2345", "67"; an area of 0 empties them.
// A null area keeps the formatted parts.
AreaTexts areaTextsFromParts(const QString &ha, const QString &m, const QString &dm, const QVariant &yuzolcum);

} // namespace az::data
