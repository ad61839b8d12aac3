#pragma once
// The rows of a large query set past its first ones, as grids see them.
//
// A query set with more rows than its first ones (RecordSet keeps 256) does
// not count or copy its result when it is opened. Once a grid shows it
// (RecordSetModel calls readRestAside), the rest is copied in its order by a
// connection of its own in a background thread into a scratch file, and the
// grid grows when the copy arrives: availableCount() is what the grid shows
// until then, and rowGrowth() tells it when rows are appended. Readers that
// need every row at once (exports: readRestNow; RecordSet::count, a row past
// the first ones, a search there) wait for the running copy, or make it on
// the program's connection where a background copy cannot be trusted (inside
// a transaction, a memory database, or after this connection wrote while the
// copy ran).
#include <QObject>

namespace az::data {

class RecordSet;

// Tells a set's grids that rows were appended after its first rows; emitted
// from the event loop (or from readRestNow), never from inside a read.
class RowGrowth : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
};

// The set's notifier (a child of the set, made on the first call).
RowGrowth *rowGrowth(RecordSet &set);
// The rows a grid can show now without reading the whole result: every row of
// a table or a small query; the first rows of a large query until its copy
// has been announced. Every row of a large query that cannot be copied in the
// background (it is then counted, and copied when rows past the first ones
// are read, on the program's connection).
int availableCount(const RecordSet &set);
// RecordSet::count() where it is known without reading the query; -1 for a
// large result neither counted nor copied yet.
int knownCount(const RecordSet &set);
// More rows exist than availableCount().
bool hasMoreRows(const RecordSet &set);
// Starts the background copy of a large query result (nothing for other sets,
// or when it runs or exists already).
void readRestAside(RecordSet &set);
// Makes every row available now (waits for the background copy or makes the
// copy here) and announces them, for readers of the whole list.
void readRestNow(RecordSet &set);
// A background copy of the set's rows is running.
bool isReadingAside(const RecordSet &set);

} // namespace az::data
