#pragma once
// The whole helper family in one include.
#include "foundation/helpers/host_buffer.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/programs.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/helpers/text_values.h"
#include "foundation/tokens/paths.h"
