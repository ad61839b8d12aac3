#include "lists/ModelTable.h"

#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "data/RowGrowth.h"

namespace az::lists {

namespace {

enum class Kind { Text, Number, Date };

// A column's kind from the field's declared type; computed and lookup columns,
// which have none, from the first value that is not empty (a first row with an
// empty cell does not turn a number column into text).
Kind columnKind(const data::RecordSetModel &model, int column)
{
    if (const data::RecordSet *set = model.recordSet()) {
        const int fi = set->fieldIndex(model.columns().at(column).field);
        if (fi >= 0) {
            const data::FieldInfo &f = set->fields()[fi];
            if (f.isDate())
                return Kind::Date;
            if (f.isBool())
                return Kind::Text;
            if (f.isInteger() || f.isFloat())
                return Kind::Number;
            if (!f.declaredType.isEmpty())
                return Kind::Text;
        }
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        if (r == model.insertRow())
            continue;
        const QVariant v = model.data(model.index(r, column), Qt::EditRole);
        if (!v.isValid() || v.isNull())
            continue;
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                   ? Kind::Number
                   : Kind::Text;
    }
    return Kind::Text;
}

} // namespace

Table tableFromModel(const data::RecordSetModel &model, const QString &title)
{
    // An export holds every row, not only those a grid has shown so far.
    if (data::RecordSet *set = model.recordSet(); set && set->isOpen())
        data::readRestNow(*set);
    Table table;
    table.title = title;
    for (int c = 0; c < model.columnCount(); ++c) {
        table.headers << model.headerData(c, Qt::Horizontal).toString();
        const Kind kind = columnKind(model, c);
        table.numeric << (kind == Kind::Number);
        table.dates << (kind == Kind::Date);
        table.patterns << (kind == Kind::Number ? model.columns().at(c).numberPattern : QString());
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        if (r == model.insertRow())
            continue;  // a new row not yet posted is not part of the list
        QStringList row;
        QVariantList values;
        for (int c = 0; c < model.columnCount(); ++c) {
            row << model.displayText(r, c);
            values << model.data(model.index(r, c), Qt::EditRole);
        }
        table.rows << row;
        table.values << values;
    }
    return table;
}

} // namespace az::lists
