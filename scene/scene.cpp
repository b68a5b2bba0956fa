/*
 * Plots random dots, then draws sweeps of short arcs round a moving centre until a key or the last
 * sweep ends the run. run_scene wraps the caller's context in a Scene, which holds only
 * references: progress lives in the SceneVariables. The order of the random draws shapes the
 * picture, so adding, dropping or swapping one changes what is drawn after it.
 */
#include "scene/scene.h"

#include "graphics/arc.h"
#include "scene/sweep_operations.h"

namespace arcdemo::scene {

namespace {

constexpr std::int16_t dot_colour = 8;  // dark grey
constexpr std::int16_t arc_colour = 4;  // red

class Scene {
 public:
  explicit Scene(SceneContext& context)
      : v_(context.variables),
        n_(context.numbers),
        random_(context.random),
        screen_(context.screen),
        run_time_(context.run_time),
        observer_(context.observer) {}

  [[noreturn]] void run() {
    // Naming the site before the call lets an error raised inside it report this place: a refused
    // mode switch reports 1C5A:0017.
    run_time_.enter_call(site::set_screen_mode);
    screen_.set_screen_mode(12);

    // Dot phase.
    for (v_.dot_index = 1.0F; !n_.greater(v_.dot_index, 100.0F);
         v_.dot_index = n_.sum(v_.dot_index, 1.0F)) {
      v_.dot_x = n_.floor_scaled_plus_of_next_random(random_, 640, 1);
      v_.dot_y = n_.floor_scaled_plus_of_next_random(random_, 480, 1);
      run_time_.enter_call(site::plot_point);
      screen_.plot_point(v_.dot_x, v_.dot_y, dot_colour);
    }
    if (observer_ != nullptr) observer_->dots_drawn();

    v_.step_x = 1.0F;
    v_.step_y = 1.0F;
    v_.centre_x = 250.0F;
    v_.centre_y = 250.0F;

    // Sweep phase.
    for (v_.sweep = 1.0F; !n_.greater(v_.sweep, 120.0F); v_.sweep = n_.sum(v_.sweep, 1.0F)) {
      // Asked again for each sweep, because the centre and the steps carry over from the one
      // before.
      if (proven_sweep(n_, v_)) {
        sweep(ProvenOperations{});
      } else {
        sweep(CheckedOperations{n_});
      }
      run_time_.enter_call(site::poll_key);
      const console::Text key = run_time_.poll_key();
      run_time_.enter_call(site::compare_text);
      if (run_time_.compare_text(key, console::empty_text) != console::TextOrder::equal) {
        run_time_.enter_call(site::end_program_on_key);
        run_time_.end_program();
      }
    }
    run_time_.enter_call(site::end_program_at_last);
    run_time_.end_program();
  }

 private:
  template <typename Operations>
  void sweep(Operations ops) {
    for (v_.angle = 0.0F; !ops.greater(v_.angle, angle_limit);
         v_.angle = ops.sum(v_.angle, angle_step)) {
      draw_one_arc(ops);
    }
  }

  // Every step is a working-precision expression stored to a Single; see
  // the Single operations of numeric/numbers.h.
  template <typename Operations>
  void draw_one_arc(Operations& ops) {
    // The centre moves before the arc is drawn, so from 250, 250 the first arc is centred on 251,
    // 251.
    v_.centre_x = ops.sum(v_.centre_x, v_.step_x);
    v_.centre_y = ops.sum(v_.centre_y, v_.step_y);
    // Nothing here reads this value, but the draw moves the generator on; without it the radius
    // would come from a different draw.
    v_.discarded_value = n_.floor_scaled_plus_of_next_random(random_, 15, 1);
    v_.radius = n_.floor_scaled_plus_of_next_random(random_, 200, 100);

    run_time_.enter_call(site::draw_arc);
    const Single end_angle = ops.sum(v_.angle, angle_step);
    graphics::draw_arc(screen_, v_.centre_x, v_.centre_y, v_.radius, arc_colour,
                       {.start_angle = v_.angle, .end_angle = end_angle, .aspect = {}});

    // The resets are not symmetric.
    if (ops.greater(v_.centre_x, 300.0F)) {
      // From 250 the 51st arc reaches 301, so x jumps to 200 and runs backwards; 101 arcs later it
      // is 99 and turns again at 100.
      v_.centre_x = 200.0F;
      v_.step_x = ops.negated(v_.step_x);
    }
    if (ops.less(v_.centre_x, 100.0F)) {
      v_.centre_x = 100.0F;
      v_.step_x = ops.negated(v_.step_x);
    }
    // The first arc's 251 is already above 200, so y jumps to 400 with step -1; the next arc, at
    // 399, resets it to 400 with step 1.
    if (ops.greater(v_.centre_y, 200.0F)) {
      v_.centre_y = 400.0F;
      v_.step_y = ops.negated(v_.step_y);
    }
    if (ops.less(v_.centre_y, 100.0F)) {
      v_.centre_y = 0.0F;
      v_.step_y = ops.negated(v_.step_y);
    }
  }

  SceneVariables& v_;
  numeric::Numbers& n_;
  numeric::RandomState& random_;
  graphics::Screen& screen_;
  console::RunTime& run_time_;
  SceneObserver* observer_;
};

}  // namespace

void run_scene(SceneContext& context) { Scene(context).run(); }

}  // namespace arcdemo::scene
