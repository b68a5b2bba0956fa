#pragma once
// Moved to platform/presentation/key_buffer.h; kept until platform/web/ includes it there.
#include "platform/presentation/key_buffer.h"  // IWYU pragma: export
