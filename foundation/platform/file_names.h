#pragma once
// Names of files that come from data (identifiers, names stored in tables):
// a check that a stored name is a bare file name, and a conversion of an
// identifier into a file name that always stays inside its directory.
#include <string>
#include <string_view>

namespace kx::platform {

// Whether a name names an entry of one directory and nothing else: not empty,
// no separator ('/' or '\'), no drive colon, not "." or "..", no control
// character. Only such names may be joined to a directory.
bool isBareFileName(std::string_view name);

// An identifier made into a bare file name that Windows and POSIX both accept:
// separators, ':', the characters Windows forbids (* ? " < > |) and control
// characters become '_'; trailing dots and blanks become '_'; a Windows device
// name (CON, NUL, COM1 …) gets a leading '_'; a name longer than 200 bytes is
// cut at a character boundary. UTF-8 letters (umlauts) stay. An empty
// identifier gives an empty name: the caller chooses a substitute.
std::string safeFileName(std::string_view identifier);

}  // namespace kx::platform
