#pragma once
// The gzip wrapping of exchange documents (one member, the XML file).
// Nothing is written unless it is complete: the target appears whole through
// a temporary file in its directory, or not at all, and an existing file
// stays as it was after any failure (DocumentError with a German message).
#include <string>
#include <string_view>

namespace kx::jobbridge {

// Whether the file begins like a gzip file, whatever its name.
bool IsGzipFile(const std::string& path);
bool IsGzipData(std::string_view bytes);

// The content of gzip data, every member in turn, each checked against its
// CRC and length. `name` names the file in messages. DocumentError when the
// data are no gzip data, corrupt, truncated or fail the check.
std::string Gunzip(std::string_view bytes, const std::string& name);
// gzip data holding `content`, the member stored under `memberName`.
std::string Gzip(std::string_view content, std::string_view memberName);

// Compresses the file X into X with its extension replaced by ".gz" (an
// existing one is replaced), the member stored under X's file name; X stays.
// Returns the name of the gzip file.
std::string CompressToGz(const std::string& xmlPath);

// Decompresses the gzip file G into T in G's directory: G without its
// extension, then with the extension `extension` (tasks.xml.gz and tasks.gz
// both give tasks.xml; a G that already has that extension gives G plus the
// extension). The name stored in the gzip header is never used. Returns T.
std::string ExtractGz(const std::string& gzPath, std::string_view extension = ".xml");

}  // namespace kx::jobbridge
