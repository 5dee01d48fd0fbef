#pragma once
// The writer of the transaction document (root VelanoIIImport): the whole
// document is built and checked first, then saved, so that a failure leaves
// an existing file as it was.
#include <string>

#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

// The document text: UTF-8, indented, headed by the export comment with the
// current date and time. DeletedObject takes domainObjectId and localId of
// its DomainObject; UpdatedObject and AddedObject take every field but
// technicalDataChanged (always "true"). DocumentError, naming the task or
// the object, for: a task without a name or with a name longer than 75
// characters, a Kennung that is empty or longer than 50, text that is not
// representable in Windows-1252 or holds control characters, a geometry that
// is not XML, and dependent tables nested deeper than kMaxTableDepth.
std::string TransactionDocumentText(const TransactionDocument& document);

// Saves the document to the file (replaced only when complete). DocumentError
// as above, or when the file cannot be written.
void WriteTransactionDocument(const TransactionDocument& document, const std::string& path);

}  // namespace kx::jobbridge
