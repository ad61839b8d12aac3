#pragma once
// "Proje Bilgilendirme": the project's figures, computed once from the database.
#include <QString>

namespace az::db {
class Db;
}

namespace az::lists {

struct ProjectStatistics {
    qint64 blocks = 0;            // distinct block numbers
    qint64 parcels = 0;           // distinct block/parcel pairs
    double area = 0;              // sum of the parcel areas
    qint64 minutesParcels = 0;    // parcels with a saved acquisition text (each once)
    double minutesArea = 0;       // their area
    double minutesFee = 0;        // their fee (TUTAR)
    qint64 owners = 0;            // distinct persons with an owner line
    qint64 caseFiles = 0;         // distinct lawsuit file numbers
    qint64 caseParcels = 0;       // distinct parcels with a lawsuit
    // Parcels by number of owner lines (1-5, 6-15, more than 15), deeded (TESPIT = 1)
    // and without deed (TESPIT another code); a parcel without TESPIT counts in neither.
    qint64 deeded[3] = {0, 0, 0};
    qint64 undeeded[3] = {0, 0, 0};
};

ProjectStatistics computeStatistics(db::Db &db);

// The texts the window shows.
QString statCount(qint64 n);                 // "0" when none
QString statArea(double v);                  // general format, "0" when not above 0
QString statFee(double v);                   // statArea + " YTL"
QString statPercent(double part, double whole);  // "% 12,5"; "%0" when whole is 0

// Caption and shown text of every figure, in window order, for the batch tool.
QList<QPair<QString, QString>> statisticsLines(const ProjectStatistics &s);

} // namespace az::lists
