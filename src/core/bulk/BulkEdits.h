#pragma once
// The bulk edits of the minutes office: land kind and locality per block, the
// bulk declaration, dry/irrigated marking per block. Each runs as one named
// step (one transaction, one entry in the undo list): it does all it says or
// nothing. Like every bulk statement they bypass the record rules, so locked
// parcels are changed as well.
#include <QString>
#include <QStringList>

#include <optional>

namespace az::data {
class DataModule;
}

namespace az::bulk {

// Every block number of the project once, ascending, as text.
QStringList blockList(data::DataModule &dm);

// "Güncelle" of "Adalara Toplu Mevkii ve Nitelik Girişi": writes the land kind
// and/or the locality code into every parcel of the given blocks after the
// question. No block or neither value: says so and changes nothing. Returns
// the number of parcels changed, or -1 when nothing was done.
int setKindLocality(data::DataModule &dm, const QStringList &blocks, std::optional<qint64> kind,
                    std::optional<qint64> locality);

// "Beyan Ekle" of "Toplu Beyan Girişi": adds the declaration text to every
// parcel of the land kind whose area is strictly below the typed limit; a
// parcel that already has the text is left alone, an empty declaration row
// (NULL first, else '') is reused. The limit is read as a number (Turkish or
// plain writing) and refused otherwise before anything is written. Returns the
// number of parcels that got the text, or -1 when nothing was done.
int addDeclaration(data::DataModule &dm, qint64 kind, const QString &maxArea, const QString &text);

// "Seçilenleri Kuru Yap": KURU true for every parcel of the blocks; an
// undocumented parcel (TESPIT 4) gets its whole area as dry undocumented area.
void markDry(data::DataModule &dm, const QStringList &blocks);
// "Seçilenleri Sulu Yap": every parcel of the blocks is irrigated, its whole
// area counted irrigated undocumented area and 2.5 times in the total.
void markIrrigated(data::DataModule &dm, const QStringList &blocks);

// Messages, for the screens and the tests.
QString kindLocalityQuestion();
QString declarationQuestion(const QString &kindName, const QString &maxArea, const QString &text);
QString declarationDone(const QString &kindName, const QString &maxArea, const QString &text);

} // namespace az::bulk
