#pragma once
// Which staging converter a source needs, told from its name: a folder or
// file of Paradox tables (.DB), of dBase tables (.DBF), or a Jet database.
#include <QString>

namespace az::foreign {

enum class SourceKind { Jet, Paradox, DBase, Unknown };

// A folder is Paradox when it holds a .DB file, else dBase when it holds a
// .DBF file; a file goes by its extension (.db, .dbf, anything else Jet).
SourceKind sourceKind(const QString &path);

} // namespace az::foreign
