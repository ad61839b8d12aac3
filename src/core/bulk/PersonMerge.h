#pragma once
// "Kişi Bilgileri Birleştir": one real person stored as two KISI rows becomes
// one. Every person column of the project is re-pointed from the person that
// goes to the person that stays, and the person that goes is deleted, as one
// step.
#include <QList>
#include <QString>

namespace az::data {
class DataModule;
}

namespace az::bulk {

struct PersonColumn {
    const char *table;
    const char *column;
};

// Every column of the schema that holds a KISI_ID, in the order they are re-pointed.
const QList<PersonColumn> &personColumns();

// Asks, re-points every person column from drop to keep, deletes drop. Refuses
// keep == drop and persons that do not exist (a message, nothing changed).
// False when refused or answered No.
bool mergePersons(data::DataModule &dm, qint64 keep, qint64 drop);

QString mergeQuestion(qint64 keep, qint64 drop);
QString mergeDone(qint64 drop);
QString mergeSelfRefused();

} // namespace az::bulk
