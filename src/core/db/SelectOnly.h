#pragma once
// Prepares text typed by a person (the query screen, the batch tool's query
// command) as one read-only SELECT; anything else is refused with a Turkish message.
#include "db/Db.h"

namespace az::db {

Statement prepareSelectOnly(Db &db, const QString &sql);

} // namespace az::db
