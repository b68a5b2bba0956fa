#include "platform/picture/picture_run.h"

#include <algorithm>
#include <string_view>

#include "console/pc_keyboard/pc_keys.h"
#include "numeric/hardware_engine.h"
#include "numeric/software_engine.h"
#include "platform/in_memory/headless_display.h"
#include "platform/in_memory/memory_host.h"
#include "platform/in_memory/scripted_keyboard.h"
#include "platform/picture/gif_writer.h"
#include "run/program.h"

namespace arcdemo::platform {
namespace {

// Looks at the picture after the dots and after each sweep up to the
// chosen one; it changes nothing the scene does.
class PictureTaker final : public scene::SceneObserver {
 public:
  PictureTaker(int sweeps, GifWriter* gif)
      : sweeps_(sweeps), gif_(gif), picture_(std::make_unique<graphics::FrameBuffer>()) {}
  void watch(const graphics::GraphicsState& state) { state_ = &state; }

  void dots_drawn() override { moment(0); }
  void at_poll(int poll) { moment(poll); }

  // The picture, once it has been taken; nullptr before.
  std::unique_ptr<graphics::FrameBuffer> take_picture() {
    return taken_ ? std::move(picture_) : nullptr;
  }

 private:
  void moment(int sweeps_drawn) {
    if (sweeps_drawn > sweeps_) return;
    if (gif_ != nullptr) gif_->add_frame(state_->frame_buffer);
    if (sweeps_drawn == sweeps_) {
      *picture_ = state_->frame_buffer;
      taken_ = true;
    }
  }

  const graphics::GraphicsState* state_ = nullptr;
  int sweeps_;
  GifWriter* gif_;
  // Made before the scene starts drawing, so that taking it allocates nothing.
  std::unique_ptr<graphics::FrameBuffer> picture_;
  bool taken_ = false;
};

// The run's report on one line: its lines with text, joined by spaces.
std::string one_line(std::string_view text) {
  std::string line;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    if (end > 0) line.append(line.empty() ? "" : " ").append(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return line;
}

}  // namespace

PictureResult take_picture(const PictureRequest& request) {
  const auto hardware = numeric::make_hardware_engine();
  const auto software = numeric::make_software_engine();
  if (request.arithmetic == ArithmeticChoice::hardware && !hardware) {
    return {nullptr, "this host has no double-extended arithmetic unit"};
  }

  // The GIF's destination is looked at before the run, so that one that
  // cannot be written costs no work; the file itself is written at the end.
  std::unique_ptr<OutputFile> gif_output;
  std::unique_ptr<GifWriter> gif;
  if (!request.gif_path.empty()) {
    gif_output = std::make_unique<OutputFile>(request.gif_path);
    gif = std::make_unique<GifWriter>(*gif_output, graphics::default_palette, request.gif_delay_ms,
                                      request.gif_scale);
    if (!gif->failure().empty()) return {nullptr, gif->failure()};
  }
  HeadlessDisplay display;
  ScriptedKeyboard keyboard;
  MemoryHost host;
  // The start-up chooses the arithmetic as the program does: NO87 in the
  // environment, else the hardware unit where there is one. The request's
  // choice overrides it.
  std::vector<std::string> environment = request.environment;
  console::MachineFacts machine;
  if (request.arithmetic == ArithmeticChoice::software) machine.coprocessor_listed = false;
  if (request.arithmetic == ArithmeticChoice::hardware) {
    std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("NO87="); });
  }
  host.set_environment(std::move(environment));
  host.set_machine_facts(machine);
  // Both hold a frame buffer: they live on the heap, made before the scene
  // starts drawing.
  auto taker = std::make_unique<PictureTaker>(request.sweeps, gif.get());
  auto program = std::make_unique<run::Program>(run::ProgramServices{
      {hardware.get(), software.get()}, display, keyboard, host.services(), taker.get()});
  taker->watch(program->graphics());
  // The run stops at the poll after the chosen sweep (after sweep 1 for the
  // dots alone); after sweep 120 it ends by itself.
  keyboard.press_at_poll(request.sweeps == 0 ? 1 : request.sweeps, console::enter_key);
  keyboard.on_poll([&taker](int poll) { taker->at_poll(poll); });

  program->start_program();
  PictureResult result{taker->take_picture(), {}};
  if (program->end().error_code != 0 || !result.picture) {
    // The run wrote its own report, which says why better than a number:
    // a failure at start-up has none.
    const std::string report = one_line(host.output());
    return {nullptr, "the run ended before the picture was taken" +
                         (report.empty() ? std::string{} : ": " + report)};
  }
  if (gif && !gif->finish()) return {nullptr, gif->failure()};
  return result;
}

}  // namespace arcdemo::platform
