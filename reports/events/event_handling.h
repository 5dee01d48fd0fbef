#pragma once
// The generic event exports both report plug-ins offer (ReportLocal and
// ReportWeb): GeneralEventHandlingFunction, AttributeEventHandlingFunction,
// TableEventHandlingFunction, ButtonEventHandlingFunction and
// IteratorEventHandlingFunction. They are defined once, in this room's
// library kx_report_events; a plug-in that links it (whole, see
// CMakeLists.txt) gets all five and lists them in its EXPORTS through the
// CMake variable KX_REPORT_EVENT_EXPORTS.
//
// The one thing that differs between the plug-ins is the encoding of texts
// in export arguments (UTF-16 in ReportLocal, 8-bit in ReportWeb). Each
// plug-in defines it once in its exports file:
//
//   kx::ArgText kx::reports::ReportArgText() { return kx::ArgText::Utf16; }
#include <cstdint>

#include "foundation/hostapi/export.h"

namespace kx::reports {

// The encoding of texts in this plug-in's export arguments; defined by the
// plug-in that links the event exports.
ArgText ReportArgText();

// AttributeEventHandlingFunction's work: copies the zero-terminated text at
// source into the buffer at destination, which holds capacity characters
// before its terminating zero. At most capacity characters are copied, as
// they are (UTF-16 code units or bytes, no conversion); a cut never splits a
// UTF-16 surrogate pair. The copy ends with a zero. Nothing is written when
// the buffer is null or the capacity below 0; a null source gives an empty
// text. Source and buffer may be the same memory.
void CopyAttributeText(KxArg source, KxArg destination, KxArg capacity, ArgText encoding);

}  // namespace kx::reports
