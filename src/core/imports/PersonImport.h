#pragma once
// "Malik Oku (Excel)": persons from the first worksheet of a spreadsheet. Row 1
// is a heading; every further row is one person whose columns A to M hold the
// 2nd to the 14th column of KISI in the table's order (TC_KIMLIK_NO, AD, SOYAD,
// BABAAD, CINSIYET, UYRUK, NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH, TEL, ADRES,
// OLM_TRH). Each person is posted through Kisi, so the person rules run.
#include "imports/SheetFiles.h"

namespace az {
class Progress;
}
namespace az::data {
class DataModule;
}

namespace az::imports {

// The 13 KISI columns the sheet's columns A to M go to, in that order.
QStringList personSheetColumns(data::DataModule &dm);

// The sheet of a file by its extension: .xlsx and .csv are read here; .xls is
// first converted by the staging converter in a child process. Throws ListError.
Sheet readPersonSheet(const QString &path, Progress &progress);

struct PersonImportResult {
    bool done = false;
    int added = 0;
    QStringList skipped;  // "satır n: message" of rows the person rules refused (a recorded identity number)
};

// Adds the persons of the sheet as one step ("Malik Oku (Excel)"). A sheet
// without any row is refused; a value that does not fit its column stops the
// whole import with the row named and nothing added. Rows the person rules
// refuse are left out and listed in one message; blank rows are passed over.
PersonImportResult importPersons(data::DataModule &dm, const Sheet &sheet);

// The notice shown before the file is chosen.
QString personSheetNotice(const QString &sampleFolder);

} // namespace az::imports
