#pragma once
// The check of a read document against the application definition, before
// anything of it is used: every dependent table is a table of the
// application definition and a child table of the table it is nested in, so
// a document can neither name a foreign table nor nest deeper than the
// table tree.
#include <string>
#include <vector>

#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

class TDataModuleVl2Taskmanager;

// Throws ReadError (file, line, fault) at the first dependent table that fails.
void CheckTableTree(TDataModuleVl2Taskmanager& module, const std::vector<const DomainObject*>& objects,
                    const std::string& file);

}  // namespace kx::jobbridge
