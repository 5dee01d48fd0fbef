#pragma once
// The ODBC API: unixODBC's headers on Linux, the Windows SDK's (which need
// <windows.h> first) in the Windows build. The calls are the same on both;
// text goes through the wide ("W") functions, whose SQLWCHAR is UTF-16 on both.
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

static_assert(sizeof(SQLWCHAR) == 2, "the ODBC wide API must use UTF-16");
