#pragma once
// The namespaces of the exchange documents and of the host's feature
// collection. Writer and reader use these same values.
namespace kx::jobbridge {

// Default namespace of every element of the transaction document but the geometry.
inline constexpr const char* kDocumentNamespace = "de.nordvik.kartix.schemas.velano2";
inline constexpr const char* kXmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kXmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kGml2Namespace = "http://www.opengis.net/gml";
inline constexpr const char* kGml32Namespace = "http://www.opengis.net/gml/3.2";
// Default namespace of the feature collection handed to the host.
inline constexpr const char* kHostFeatureNamespace = "http://www.nordvik.de/xml/schemas/KARTIXFeatures";

}  // namespace kx::jobbridge
