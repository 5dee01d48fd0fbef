/*
 * Defines the columns of the three transaction tables and judges an open table against them.
 * LayoutFault does the comparison column by column, and TransactionListLayoutOf runs it twice,
 * first with all ten TA_LIST columns and then with the first seven, to choose the table's
 * ListLayout.
 */
#include "jobbridge/datamodule/table_layouts.h"

namespace kx::jobbridge {

using dbase::Field;
using dbase::FieldType;

std::vector<Field> TransactionIdLayout() {
  return {Field::integer(column::TID), Field::character(column::NAME, kNameWidth),
          Field::character(column::OWNER, kNameWidth)};
}

// The order matters: TransactionListLayoutOf takes the first seven entries as the base layout, so
// a new column belongs at the end.
std::vector<Field> TransactionListLayout() {
  return {Field::integer(column::TID),
          Field::integer(column::KARTIXID),
          Field::integer(column::VGNR),
          Field::integer(column::SCHREIBEND),
          Field::character(column::KENNUNG, kKennungWidth),
          Field::character(column::CHANGED, kChangedWidth),
          Field::character(column::KENNUNGO, kKennungWidth),
          Field::character(column::DomObjID, kDomObjIdWidth),
          Field::integer(column::GeoChng),
          Field::integer(column::AttChng)};
}

std::vector<Field> KennungListLayout() {
  // KENNUNG is 75 wide here, but 50 in TA_LIST.
  return {Field::integer(column::TID), Field::character(column::KENNUNG, kNameWidth),
          Field::character(column::DomObjID, kDomObjIdWidth)};
}

namespace {

bool numeric(FieldType type) { return type == FieldType::Numeric || type == FieldType::Float; }

}  // namespace

// Compares names and kinds of type only; widths, column order and additional columns do not count
// as faults.
std::string LayoutFault(const dbase::Table& table, const std::vector<Field>& layout) {
  for (const Field& wanted : layout) {
    const int index = table.fieldIndex(wanted.name);
    if (index < 0) return "Die Spalte " + wanted.name + " fehlt.";
    const FieldType have = table.fields()[static_cast<size_t>(index)].type;
    const bool fits = numeric(wanted.type) ? numeric(have) : have == FieldType::Character;
    if (!fits) return "Die Spalte " + wanted.name + " hat einen unbekannten Typ.";
  }
  return {};
}

ListLayout TransactionListLayoutOf(const dbase::Table& table) {
  if (LayoutFault(table, TransactionListLayout()).empty()) return ListLayout::Full;
  // The seven columns of the transaction plug-in, without any of ours.
  auto base = TransactionListLayout();
  base.resize(7);
  // A table with the seven columns and DomObjID but without GeoChng fails both tests and is
  // Unknown.
  if (LayoutFault(table, base).empty() && !table.hasField(column::DomObjID)) return ListLayout::Base;
  return ListLayout::Unknown;
}

}  // namespace kx::jobbridge
