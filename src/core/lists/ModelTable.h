#pragma once
// The rows of a grid model as an export table: the texts exactly as the grid shows them.
#include "lists/TableExport.h"

namespace az::data {
class RecordSetModel;
}

namespace az::lists {

Table tableFromModel(const data::RecordSetModel &model, const QString &title);

} // namespace az::lists
