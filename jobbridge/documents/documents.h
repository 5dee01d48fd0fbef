#pragma once
// JobBridge's exchange documents, everything the imports and the export use:
// the document content as structures (model.h), the readers (reader.h) and
// the writer (writer.h), the value kinds (values.h), geometry and the host's
// feature collection (geometry.h), the gzip wrapping (gzip.h), the
// namespaces (namespaces.h), element names (xml_names.h) and the errors
// (errors.h).
#include "jobbridge/documents/errors.h"
#include "jobbridge/documents/geometry.h"
#include "jobbridge/documents/gzip.h"
#include "jobbridge/documents/model.h"
#include "jobbridge/documents/namespaces.h"
#include "jobbridge/documents/reader.h"
#include "jobbridge/documents/values.h"
#include "jobbridge/documents/writer.h"
#include "jobbridge/documents/xml_names.h"
