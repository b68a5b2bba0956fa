// arcdemo in a web page: the demonstration on the page's canvas, its keys
// from the page, its standard output on the page's text screen. Each run
// reads the page's address; when it has ended, the page shows the text
// screen and its status until the user asks for another run.

#include <memory>
#include <string>

#include "numeric/software_engine.h"
#include "platform/web/canvas_display.h"
#include "platform/web/page.h"
#include "platform/web/page_host.h"
#include "platform/web/page_keyboard.h"
#include "platform/web/page_settings.h"
#include "platform/web/text_screen.h"
#include "run/program.h"
#include "scene/scene.h"

namespace {

using namespace arcdemo;
namespace web = platform::web;

int run_once() {
  web::PageSettings settings = web::page_settings(web::query_string());
  std::string notice;
  for (const auto& line : settings.warnings) {
    web::warn(line);
    notice += (notice.empty() ? "" : "\n") + line;
  }
  web::show_notice(notice);
  web::show_pace(settings.window.sweep_ms);
  web::set_largest_scale(settings.window.scale.value_or(0));

  web::CanvasDisplay display(settings.window.sweep_ms, scene::arcs_per_sweep);
  web::PageKeyboard keyboard(display);
  web::PageHost host(std::move(settings.environment));
  // WebAssembly has no x87: the software unit alone.
  const auto software = numeric::make_software_engine();
  const auto program = std::make_unique<run::Program>(
      run::ProgramServices{{nullptr, software.get()}, display, keyboard, host.services(), nullptr});

  web::show_text(web::text_screen_rows(host.streams.output()));
  web::set_run_on(true);
  const int status = program->start_program();
  web::set_run_on(false);
  web::show_text(web::text_screen_rows(host.streams.output(), status));
  web::show_end(status, keyboard.polls(), keyboard.key_taken());
  return status;
}

}  // namespace

int main() {
  for (;;) {
    run_once();
    web::wait_for_new_run();
  }
}
