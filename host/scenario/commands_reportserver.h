#pragma once
// The stand-in report server of the scenarios (commands_reportserver.cpp):
// the expectations on it, which the expect family lists among its own.
#include "host/scenario/command_table.h"

namespace kx::scenario {

// expect request PATH: the server received a request for PATH (path and query as sent).
void expectRequest(Runner& runner, const Words& words);
// expect requests N: it received N requests since it started.
void expectRequests(Runner& runner, const Words& words);
// expect page FILE html|text KENNUNG: the file holds, byte for byte, the page the server gives for the object.
void expectPage(Runner& runner, const Words& words);

}  // namespace kx::scenario
