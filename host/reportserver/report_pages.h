#pragma once
// The pages the stand-in report server gives for the objects of a project:
// a small HTML page and a small text page per object, naming its identifier,
// its class, its KARTIXID and the values of its master record. Windows-1252
// with CR LF, as the back office's server sends them.
#include "host/model/project.h"
#include "host/reportserver/report_server.h"

namespace kx::reportserver {

// The pages of every object of the project, as it is now.
ServedObjects pagesOfProject(const host::Project& project);

}  // namespace kx::reportserver
