#pragma once
// Readers of the exchange documents. A document is checked whole before any
// of it is returned: the first fault raises ReadError with file, line and a
// German description, and nothing of the document is used.
//
// Refused: XML that is not well-formed or is truncated; another root element
// (with the message of the task count or of the transaction count); a
// domainobjectid, domainobjectclassid, taskid or DomainAttributeId that is no
// integer (domainobjectid and domainobjectclassid are required); a localid
// that is empty or longer than 50 characters; a task name longer than 75; a
// boolean attribute that is neither a boolean word nor a number; a GML2 whose
// first child is no readable geometry; a DateValue that is not
// year-month-day; dependent tables nested deeper than kMaxTableDepth; text the
// host cannot hold in Windows-1252.
//
// Elements are found by their names alone (namespaces are ignored);
// attributes by their names as written.
#include <string>
#include <string_view>

#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

// The task document (root VelanoIIExport) in a file, or in memory (`fileName`
// only names it in messages).
TaskDocument ReadTaskDocument(const std::string& path);
TaskDocument ParseTaskDocument(std::string_view xml, const std::string& fileName);

// The transaction document (root VelanoIIImport) of another project.
TransactionDocument ReadTransactionDocument(const std::string& path);
TransactionDocument ParseTransactionDocument(std::string_view xml, const std::string& fileName);

}  // namespace kx::jobbridge
