#pragma once
// The demonstration itself: 100 dark-grey dots, then 120 sweeps of 628 short
// red arcs around a moving centre, a key poll after every sweep.

#include "console/run_time.h"
#include "graphics/screen.h"
#include "numeric/numbers.h"
#include "numeric/random.h"

namespace arcdemo::scene {

using numeric::Single;

// The arcs of one sweep: the angle from 0 in steps of 0.01 while it is not
// above 6.28. Back ends that pace the drawing spread a sweep over them.
inline constexpr int arcs_per_sweep = 628;

// The scene's eleven variables; all start at 0.
struct SceneVariables {
  Single dot_index = 0;
  Single dot_x = 0;
  Single dot_y = 0;
  Single step_x = 0;
  Single step_y = 0;
  Single centre_x = 0;
  Single centre_y = 0;
  Single discarded_value = 0;
  Single radius = 0;
  Single angle = 0;
  Single sweep = 0;
};

// Lets a caller look at the picture at a moment the scene does not poll:
// the end of the dot phase. It changes nothing the scene does.
class SceneObserver {
 public:
  virtual void dots_drawn() = 0;

 protected:
  ~SceneObserver() = default;
};

struct SceneContext {
  SceneVariables& variables;
  numeric::Numbers& numbers;
  numeric::RandomState& random;
  graphics::Screen& screen;
  console::RunTime& run_time;
  SceneObserver* observer = nullptr;
};

// The fixed place of each of the scene's calls of a run-time step.
namespace site {
inline constexpr console::ErrorSite set_screen_mode{0x1C5A, 0x0017};
inline constexpr console::ErrorSite plot_point{0x1C5A, 0x008B};
inline constexpr console::ErrorSite draw_arc{0x1C5A, 0x01A6};
inline constexpr console::ErrorSite poll_key{0x1C5A, 0x0248};
inline constexpr console::ErrorSite compare_text{0x1C5A, 0x0253};
inline constexpr console::ErrorSite end_program_on_key{0x1C5A, 0x025E};
inline constexpr console::ErrorSite end_program_at_last{0x1C5A, 0x0287};
}  // namespace site

// Never returns: it leaves through end_program.
[[noreturn]] void run_scene(SceneContext& context);

}  // namespace arcdemo::scene
