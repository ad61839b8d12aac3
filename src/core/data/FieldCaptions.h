#pragma once
// The Turkish caption of a column, as the screens label it ("Ada", "Yüzölçüm",
// "TC Kimlik No"), for messages that have to name a field. A caption given for
// one table wins over one given for the column in any table; a column nobody
// labelled is named by its own name.
#include <QString>

namespace az::data {

QString fieldCaption(const QString &table, const QString &column);

// The Turkish name of a data set ("Yerlesim" → "Yerleşim Bilgileri", "Malik" →
// "Malik"), for captions such as "Geri Al: Kayıt: Yerleşim Bilgileri". A set
// nobody named is called by its own name.
QString setCaption(const QString &setName);

} // namespace az::data
