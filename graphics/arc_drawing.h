#pragma once
// What arc drawing keeps for the run besides the graphics state: the path it
// takes and the fast path's look-ups. The look-ups are made with the record,
// before anything is drawn, so that drawing allocates nothing; only
// graphics' own sources see inside them (graphics/fast_path/).

#include <cstddef>

namespace arcdemo::graphics {

// fast: the direct path and the limits in double precision wherever they
// give the walk's result, the walk and the working precision elsewhere.
// walk: every arc through the working precision and the midpoint walk; the
// reference that the fast path is measured and tested against.
enum class ArcPath { fast, walk };

class FastArcPath;

class ArcDrawing {
 public:
  ArcDrawing();
  ~ArcDrawing();
  ArcDrawing(const ArcDrawing&) = delete;
  ArcDrawing& operator=(const ArcDrawing&) = delete;

  // Which way draw_arc goes, chosen before drawing; every path gives the
  // same pixels.
  void set_arc_path(ArcPath path) { path_ = path; }
  ArcPath arc_path() const { return path_; }

  // The fast path with its look-ups (graphics/fast_path/fast_arc_path.h).
  FastArcPath& fast_path() { return *fast_path_; }

 private:
  // Room for the look-ups, which arc_drawing.cpp checks they fit. They sit
  // in the record rather than in a block of their own: a block that size is
  // handed back to the system when freed, so a loop of runs would fault it
  // in afresh every run.
  static constexpr std::size_t fast_path_bytes = 232 * 1024;

  ArcPath path_ = ArcPath::fast;
  FastArcPath* fast_path_;  // made in fast_path_room_
  alignas(64) std::byte fast_path_room_[fast_path_bytes];
};

}  // namespace arcdemo::graphics
