#pragma once
// Program-wide state that several subsystems read: the check items of the
// main menu, the report key of the list-report screen, the minutes screen's
// active-document mode and the mark left by the ArcGIS reader.
#include <QString>

namespace az::data {

struct ProgramState {
    bool blgUyar = true;        // "Belgesiz 100 Dönümü Geçince Uyar"
    bool belgesizMalik = true;  // "Belgesiz Listesini Malikten Oluştur"
    bool elYazi = false;        // hand-written minutes mode
    bool activeDocument = false;
    bool arcGisImported = false;
    QString reportKey;
    QString lastMinutesDate;    // the last minutes date typed in this run (ISO)
    QString parselSort;         // the minutes screen's current sort of Parsel
};

} // namespace az::data
