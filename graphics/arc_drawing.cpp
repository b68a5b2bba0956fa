/*
 * Constructs the fast path inside the record's own bytes and destroys it there.
 */
#include "graphics/arc_drawing.h"

#include <new>

#include "graphics/fast_path/fast_arc_path.h"

namespace arcdemo::graphics {

ArcDrawing::ArcDrawing() : fast_path_(new (fast_path_room_) FastArcPath()) {
  static_assert(sizeof(FastArcPath) <= fast_path_bytes, "fast_path_bytes must grow");
  static_assert(alignof(FastArcPath) <= 64);
}

// Placement new took no heap block, so only the destructor runs; delete would be invalid.
ArcDrawing::~ArcDrawing() { fast_path_->~FastArcPath(); }

}  // namespace arcdemo::graphics
